#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

class QFile;
class QSaveFile;

namespace caliprog {

// A file that could not be written: which, and the system's reason.
struct FileWriteFailure {
    QString path;
    QString reason;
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
bool SaveCopyOf(const QString& built, const QString& target, const std::function<bool()>& keep = {});

// Writes bytes under target the same way.
bool SaveBytes(const QString& target, QByteArrayView bytes, const std::function<bool()>& keep = {});

// Puts a file built by another writer (a library that writes by path)
// beside target in its place: synced to disk, then renamed over target in
// one step. On failure the built file is removed and the earlier file kept.
bool PutBuiltFileInPlace(const QString& built, const QString& target);

// A scratch file open for reading and writing in folder (beside the file
// being built, so no other disk need have room): an unnamed one where the
// system has them, which a kill leaves nothing of; elsewhere a hidden file
// removed when it is closed. Nothing when it cannot be made.
std::unique_ptr<QFile> OpenScratchFile(const QString& folder);

}  // namespace caliprog
