#include "shell/SafeSave.h"

#include <QSaveFile>

namespace caliprog {

bool CommitChecked(QSaveFile& file)
{
    const bool complete = file.flush() && file.error() == QFileDevice::NoError
                          && file.size() == file.pos();
    if (!complete) {
        file.cancelWriting();
        file.commit();  // removes the temporary file, keeps the earlier one
        return false;
    }
    return file.commit();
}

}  // namespace caliprog
