#pragma once

#include "app/SettingsStore.h"
#include "dialogs/Dialogs.h"

namespace caliprog::gui {

// The real dialogs. A file dialog starts in the folder last used for its
// kind of file, kept in the settings for the next run; else in the user's
// documents folder.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(SettingsStore& store) : store_(store) {}

    QString openFile(QWidget* parent, FileKind kind, const QString& title, const QString& filter,
                     const QString& fallbackFolder) override;
    QString saveFile(QWidget* parent, FileKind kind, const QString& title, const QString& filter,
                     const QString& proposedName) override;
    QMessageBox::StandardButton message(QWidget* parent, MessageIcon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        const QString& title) override;
    int choose(QWidget* parent, const QString& text, const QStringList& choices, const QString& title) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;

private:
    QString startFolder(FileKind kind);
    void remember(FileKind kind, const QString& chosenPath);

    SettingsStore& store_;
};

}  // namespace caliprog::gui
