#pragma once

class QSaveFile;
class QString;

namespace caliprog {

// Commits a QSaveFile only when every byte written reached the disk. A disk
// that fills up can cut a write short without an error being reported;
// committing then would replace the earlier file with a cut copy. On
// failure the earlier file stays as it was.
bool CommitChecked(QSaveFile& file);

// Puts a copy of a file built elsewhere (a temporary folder) under target,
// the same way: all of it or nothing, the earlier file kept on failure.
bool SaveCopyOf(const QString& built, const QString& target);

}  // namespace caliprog
