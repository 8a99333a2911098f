#pragma once

#include "app/Result.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFile;
class QFileDevice;
class QIODevice;
class QSaveFile;

namespace caliprog {

// A file that could not be written: which, and the system's reason.
struct FileWriteFailure {
    QString path;
    QString reason;     // empty when the system gave none (a write cut short)
    bool noRoom = false;  // the disk, or the file size limit, had no room left
};

// The failure a file reports after a write, an open or a commit went wrong.
FileWriteFailure WriteFailureOf(const QString& path, const QFileDevice& file);
// A failure with the system's words for it.
FileWriteFailure WriteFailureWithReason(const QString& path, const QString& reason);

// Writes all of data into an open file, past any buffer of its own. QFile
// drops the system's reason when a write fails after part of it went
// through (a disk that fills up); this keeps it. Empty when all is written;
// the reason, or an empty text for a write cut short without one.
std::optional<QString> WriteWhole(QFileDevice& file, QByteArrayView data);

// Whether a save writes straight into its target instead of renaming a
// finished file over it: a device, a pipe or an open descriptor
// (/dev/stdout, /dev/fd/N) exists to take the bytes; a file renamed over it
// would replace it (or fail, where its folder takes no new files).
bool WritesIntoTarget(const QString& target);

// One save to a target. A file is written beside it and put in place whole
// by commit() (the earlier file stays on failure and on a cancel); a target
// that WritesIntoTarget() is written into as the bytes come, which cannot
// be taken back. Cancels what is not committed when it goes.
class SafeSaveFile {
public:
    explicit SafeSaveFile(const QString& target);
    ~SafeSaveFile();
    SafeSaveFile(const SafeSaveFile&) = delete;
    SafeSaveFile& operator=(const SafeSaveFile&) = delete;

    bool open();
    QIODevice& device();
    // keep, when given, is asked once every byte is written: false puts
    // nothing in place (a save cancelled meanwhile).
    Result<void, FileWriteFailure> commit(const std::function<bool()>& keep = {});
    // Gives the save up; the failure says why, when the device gave a reason.
    FileWriteFailure cancel();

private:
    class Writer;

    QString target_;
    std::unique_ptr<QSaveFile> file_;  // for a file: put in place by commit()
    int streamHandle_ = -1;            // for a target written into
    std::unique_ptr<Writer> writer_;
    QString openFailure_;
    bool done_ = false;
};

// Commits a QSaveFile only when every byte written reached the disk. A disk
// that fills up can cut a write short without an error being reported;
// committing then would replace the earlier file with a cut copy. On
// failure the earlier file stays as it was. keep, when given, is asked last,
// once every byte is written: false (a save cancelled meanwhile) commits
// nothing either, and leaves no temporary file.
bool CommitChecked(QSaveFile& file, const std::function<bool()>& keep = {});

// Puts a copy of a file built elsewhere (a temporary folder) under target,
// the same way: all of it or nothing, the earlier file kept on failure.
Result<void, FileWriteFailure> SaveCopyOf(const QString& built, const QString& target,
                                          const std::function<bool()>& keep = {});

// Writes bytes under target the same way.
Result<void, FileWriteFailure> SaveBytes(const QString& target, QByteArrayView bytes,
                                         const std::function<bool()>& keep = {});

// Puts a file built by another writer (a library that writes by path)
// beside target in its place: synced to disk, then renamed over target in
// one step. On failure the built file is removed and the earlier file kept.
bool PutBuiltFileInPlace(const QString& built, const QString& target);

// A scratch file open for reading and writing in folder (beside the file
// being built, so no other disk need have room): an unnamed one where the
// system has them, which a kill leaves nothing of; elsewhere a hidden file
// removed when it is closed. Nothing when it cannot be made.
std::unique_ptr<QFile> OpenScratchFile(const QString& folder);
// The folder for the scratch files of a save to target: beside it, or the
// temporary folder when the target is written into directly.
QString ScratchFolderFor(const QString& target);

}  // namespace caliprog
