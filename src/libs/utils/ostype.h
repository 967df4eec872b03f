#pragma once

#include <QtCore/qnamespace.h>
#include <QtGlobal>

namespace Utils {

// The operating system whose rules a name-value dictionary follows: case of
// names, path-list separator and the syntax of variable references.
enum OsType : quint8 {
    OsTypeWindows = 0,
    OsTypeLinux = 1,
    OsTypeMac = 2,
    OsTypeOtherUnix = 3,
};

// The host the program runs on.
constexpr OsType hostOsType() { return OsTypeLinux; }

constexpr Qt::CaseSensitivity nameCaseSensitivity(OsType osType)
{
    return osType == OsTypeWindows || osType == OsTypeMac ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

constexpr char pathListSeparator(OsType osType)
{
    return osType == OsTypeWindows ? ';' : ':';
}

} // namespace Utils
