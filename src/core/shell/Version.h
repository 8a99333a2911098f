#pragma once

#include <QString>

// The application's version; transfers and program files carry major.minor.
namespace caliprog {

inline constexpr int kVersionMajor = CALIPROG_VERSION_MAJOR;
inline constexpr int kVersionMinor = CALIPROG_VERSION_MINOR;
inline constexpr int kVersionRevision = CALIPROG_VERSION_PATCH;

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
