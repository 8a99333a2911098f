#include "widgets/PortListBox.h"

#include "app/Language.h"
#include "app/TextId.h"
#include "link/PortList.h"

#include <QComboBox>

namespace caliprog::gui {

void ShowPortChoice(QComboBox* list, const PortChoice& choice)
{
    list->clear();
    for (const QString& item : choice.items)
        list->addItem(item, item);
    TranslatePortItems(list);
    list->setCurrentIndex(choice.selected);
}

void TranslatePortItems(QComboBox* list)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->itemData(i).toString() == QLatin1String(kVirtualCaliperItem))
            list->setItemText(i, Tx(TextId::VirtualCaliper));
}

QString PortSettingOfItem(const QComboBox* list, int index)
{
    return PortSettingOf(list->itemData(index).toString());
}

}  // namespace caliprog::gui
