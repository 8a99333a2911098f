/*
 * Asks for a program file in the dialog for tables. A chosen path goes to a modal upload dialog;
 * an empty path ends the command with no dialog.
 */
#include "SendProgram.h"
#include "FileFilters.h"

#include "AppContext.h"
#include "dialogs/Dialogs.h"
#include "app/Language.h"
#include "windows/UploadDialog.h"

namespace caliprog::gui {

QString AskProgramToSend(AppContext& context, QWidget* parent)
{
    return context.dialogs.openFile(parent, FileKind::Tables, Tx(TextId::LoadTable), ProgramFileFilter());
}

void SendProgramToCaliper(AppContext& context, QWidget* parent)
{
    const QString path = AskProgramToSend(context, parent);
    if (path.isEmpty())
        return;
    UploadDialog load(context, parent);
    load.setProgramPath(path);
    load.exec();
}

}  // namespace caliprog::gui
