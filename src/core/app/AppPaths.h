#pragma once

#include <QString>

namespace caliprog {

// The one place that knows where files live.
namespace AppPaths {

// Read-only data installed with the programs (word files, cubic.val,
// templates, logo, manuals): share/caliprog/ beside bin/, in a build tree
// as in an installation.
QString DataDir();
QString DataFile(const QString& name);
// The ready tables installed with the programs.
QString ReadyTablesDir();

// The user's writable folder (working files, the user's cubic.val,
// transfers/). Created when missing; empty when it cannot be created.
QString UserDataDir();
QString UserDataFile(const QString& name);
// Where the user's folder is meant to be, whether or not it exists.
QString UserDataLocation();
// True when files can be created in the user's folder and in transfers/.
bool UserDataWritable();
// Where every received transfer is kept.
QString TransfersDir();

// Overrides, for tests and scripted runs; an empty text restores the default.
void SetDataDir(const QString& dir);
void SetUserDataDir(const QString& dir);

}  // namespace AppPaths

}  // namespace caliprog
