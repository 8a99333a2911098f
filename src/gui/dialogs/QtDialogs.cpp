/*
 * Carries out the dialogs service with Qt's own dialogs. The file dialogs start in the folder last
 * stored for their kind of file through store_, and they store the folder of each chosen path. The
 * save dialog also keeps its default suffix in step with the file type the user picks. Messages
 * map MessageIcon onto QMessageBox icons. choose gives one button per choice plus Cancel, and
 * choosePrinter runs the print dialog on the given printer.
 */
#include "dialogs/QtDialogs.h"

#include "app/DialogFolders.h"
#include "app/Language.h"
#include "widgets/Mnemonics.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace caliprog::gui {

QString QtDialogs::startFolder(FileKind kind)
{
    return StartFolder(store_.lastFolder(FileKindName(kind)));
}

void QtDialogs::remember(FileKind kind, const QString& chosenPath)
{
    // The installed ready tables are no place to start the next dialog in.
    if (!chosenPath.isEmpty() && !IsInstalledDataPath(chosenPath))
        store_.setLastFolder(FileKindName(kind), QFileInfo(chosenPath).absolutePath());
}

QString QtDialogs::openFile(QWidget* parent, FileKind kind, const QString& title, const QString& filter,
                            const QString& fallbackFolder)
{
    // OpenDialogFolder chooses between the remembered folder and fallbackFolder using the filter.
    const QString folder = OpenDialogFolder(startFolder(kind), filter, fallbackFolder);
    const QString path = QFileDialog::getOpenFileName(parent, title, folder, filter);
    remember(kind, path);
    return path;
}

QString QtDialogs::saveFile(QWidget* parent, FileKind kind, const QString& title, const QString& filter,
                            const QString& proposedName)
{
    // An absolute path is used as it stands; a bare name such as "stand.xls" is placed in the
    // folder last used for the kind of file.
    const QString proposed = QFileInfo(proposedName).isAbsolute()
                                 ? proposedName
                                 : QDir(startFolder(kind)).filePath(proposedName);
    QFileDialog dialog(parent, title, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the extension itself, before it asks about replacing:
    // that of the file type chosen.
    const auto suffixOf = [](const QString& type) {
        const QStringList patterns = FilterPatterns(type);
        // If the first pattern is "*.xls" the suffix is "xls"; when there are no patterns, or the
        // first does not start with "*.", the suffix is empty.
        return !patterns.isEmpty() && patterns.first().startsWith(QLatin1String("*.")) ? patterns.first().mid(2)
                                                                                      : QString();
    };
    // The first type in the ";;"-separated filter is the one selected when the dialog opens, so
    // its suffix applies until the user picks another type.
    dialog.setDefaultSuffix(suffixOf(filter.section(QStringLiteral(";;"), 0, 0)));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixOf](const QString& type) { dialog.setDefaultSuffix(suffixOf(type)); });
    // A rejected dialog, or one with no selection, returns empty and stores no folder.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().first();
    remember(kind, path);
    return path;
}

QMessageBox::StandardButton QtDialogs::message(QWidget* parent, MessageIcon icon,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               const QString& title)
{
    // The switch covers all five MessageIcon values; NoIcon is only the starting value.
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None: boxIcon = QMessageBox::NoIcon; break;
    case MessageIcon::Information: boxIcon = QMessageBox::Information; break;
    case MessageIcon::Exclamation: boxIcon = QMessageBox::Warning; break;
    case MessageIcon::Critical: boxIcon = QMessageBox::Critical; break;
    case MessageIcon::Question: boxIcon = QMessageBox::Question; break;
    }
    QMessageBox box(boxIcon, title, text, buttons, parent);
    // exec() returns the StandardButton that closed the box, so the cast gives the button the
    // caller tests for.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int QtDialogs::choose(QWidget* parent, const QString& text, const QStringList& choices, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    // Cancel is keyed with the choices, so that no two share a letter.
    QString taken;
    // Cancel is appended last, so keyed.last() is its caption and keyed's first entries line up
    // with choices by index.
    const QStringList keyed = WithMnemonics(choices + QStringList{Tx(TextId::Cancel)}, taken);
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i)
        buttons << box.addButton(keyed.at(i), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(keyed.last(), QMessageBox::RejectRole);
    box.setEscapeButton(cancel);
    box.exec();
    // Clicking Cancel or pressing Escape picks the cancel button, which is not in buttons, so
    // indexOf gives -1; the second choice gives 1.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

bool QtDialogs::choosePrinter(QWidget* parent, QPrinter& printer)
{
    // The dialog writes the chosen printer and its copy count into printer only when accepted.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace caliprog::gui
