#include "widgets/PortListBox.h"

#include "app/Language.h"
#include "app/TextId.h"
#include "link/PortList.h"

#include <QComboBox>

namespace caliprog::gui {

void ShowPortChoice(QComboBox* list, const PortChoice& choice)
{
    list->clear();
    for (const QString& item : choice.items) {
        const bool virtualCaliper = item == QLatin1String(kVirtualCaliperItem);
        list->addItem(virtualCaliper ? Tx(TextId::VirtualCaliper) : item, item);
    }
    list->setCurrentIndex(choice.selected);
}

QString PortSettingOfItem(const QComboBox* list, int index)
{
    return PortSettingOf(list->itemData(index).toString());
}

}  // namespace caliprog::gui
