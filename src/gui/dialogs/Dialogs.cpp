/*
 * Repeats the save dialog, each time proposing the completed name, until the name chosen needs no
 * completion.
 */
#include "dialogs/Dialogs.h"

#include "transfer/OutputNames.h"

namespace caliprog::gui {

QString AskWholeSaveName(Dialogs& dialogs, QWidget* parent, FileKind kind, const QString& title,
                         const QString& filter, QString proposed, const QString& extension,
                         const QStringList& alsoKnown)
{
    for (;;) {
        const QString chosen = dialogs.saveFile(parent, kind, title, filter, proposed);
        const QString completed = CompletedSaveName(chosen, proposed, extension, alsoKnown);
        // An answer that completion leaves unchanged is returned. Any other answer goes back to
        // the dialog, so the dialog itself asks about replacing the completed file.
        if (completed == chosen)
            return chosen;
        proposed = completed;
    }
}

}  // namespace caliprog::gui
