#pragma once

class QSaveFile;

namespace caliprog {

// Commits a QSaveFile only when every byte written reached the disk. A disk
// that fills up can cut a write short without an error being reported;
// committing then would replace the earlier file with a cut copy. On
// failure the earlier file stays as it was.
bool CommitChecked(QSaveFile& file);

}  // namespace caliprog
