#pragma once

#include "app/BuildInfo.h"

#include <QString>

// The application's version (from the project, through the generated
// header); transfers and program files carry major.minor.
namespace caliprog {

// "2.5.3"
inline QString VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

// "2.5", as written into program files and compared with transfers.
inline QString MajorMinorText()
{
    return QStringLiteral("%1.%2").arg(kVersionMajor).arg(kVersionMinor);
}

}  // namespace caliprog
