#pragma once

#include "app/DialogFolders.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace caliprog::gui {

enum class MessageIcon { None, Information, Exclamation, Critical, Question };

// Every file, print and message dialog of the windows goes through this
// service, so that tests can answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The chosen path, or an empty text when cancelled. The dialog starts in
    // the folder last used for the kind of file, or in fallbackFolder when
    // that holds no file the filter matches.
    virtual QString openFile(QWidget* parent, FileKind kind, const QString& title, const QString& filter,
                             const QString& fallbackFolder = {}) = 0;
    // proposedName may be a bare file name (placed in the folder last used
    // for the kind of file) or a path.
    virtual QString saveFile(QWidget* parent, FileKind kind, const QString& title, const QString& filter,
                             const QString& proposedName) = 0;
    virtual QMessageBox::StandardButton message(
        QWidget* parent, MessageIcon icon, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        const QString& title = QStringLiteral("Velkor Caliprog")) = 0;
    // A question answered by one of the choices (button captions, their
    // keys given here) or by Cancel: the index of the choice, or -1.
    virtual int choose(QWidget* parent, const QString& text, const QStringList& choices,
                       const QString& title = QStringLiteral("Velkor Caliprog")) = 0;
    // Lets the user choose a printer and the number of copies; false when
    // cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

// A save dialog whose answer is a whole name: one without a stem or without
// an extension comes back to the dialog made whole, so that the dialog
// itself asks before it replaces a file of that name. Empty when cancelled.
QString AskWholeSaveName(Dialogs& dialogs, QWidget* parent, FileKind kind, const QString& title,
                         const QString& filter, QString proposed, const QString& extension,
                         const QStringList& alsoKnown = {});

}  // namespace caliprog::gui
