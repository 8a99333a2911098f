#pragma once

#include "dialogs/Dialogs.h"

namespace caliprog::gui {

// The real dialogs. File dialogs start in the folder last used, else in the
// user's documents folder.
class QtDialogs : public Dialogs {
public:
    QString openFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& fallbackFolder) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& proposedName) override;
    QMessageBox::StandardButton message(QWidget* parent, MessageIcon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        const QString& title) override;
    int choose(QWidget* parent, const QString& text, const QStringList& choices, const QString& title) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;

private:
    QString startFolder() const;
    void remember(const QString& chosenPath);

    QString lastFolder_;
};

}  // namespace caliprog::gui
