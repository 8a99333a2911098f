/*
 * Fills and refreshes the port drop-down. Each item's data holds the raw entry from the
 * PortChoice, while its shown text may be translated, as for the virtual caliper item. Lookups and
 * translation therefore go through the data, not the text.
 */
#include "widgets/PortListBox.h"

#include "app/AppSettings.h"
#include "app/Language.h"
#include "app/TextId.h"
#include "link/PortList.h"

#include <QComboBox>

namespace caliprog::gui {

void PortListBox::showPopup()
{
    // Emitted before the list appears, so a receiver that refills it does so first.
    emit opening();
    QComboBox::showPopup();
}

void ShowPortChoice(QComboBox* list, const PortChoice& choice)
{
    list->clear();
    for (const QString& item : choice.items)
        list->addItem(item, item);
    // addItem set each text equal to its data; only the virtual caliper item is then given a
    // translated text.
    TranslatePortItems(list);
    list->setCurrentIndex(choice.selected);
}

void TranslatePortItems(QComboBox* list)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->itemData(i).toString() == QLatin1String(kVirtualCaliperItem))
            list->setItemText(i, Tx(TextId::VirtualCaliper));
}

void RefreshPortChoice(QComboBox* list, AppSettings& settings)
{
    // The current choice is remembered by its port setting before the rebuild and found again by
    // setting, not by index. A match is also stored in settings.port; with no match, the selection
    // FillPortList made stays.
    const QString chosen = list->currentIndex() >= 0 ? PortSettingOfItem(list, list->currentIndex()) : QString();
    ShowPortChoice(list, FillPortList(SystemPorts(), settings));
    if (chosen.isEmpty())
        return;
    for (int i = 0; i < list->count(); ++i) {
        if (PortSettingOfItem(list, i) == chosen) {
            list->setCurrentIndex(i);
            settings.port = chosen;
            return;
        }
    }
}

QString PortSettingOfItem(const QComboBox* list, int index)
{
    return PortSettingOf(list->itemData(index).toString());
}

}  // namespace caliprog::gui
