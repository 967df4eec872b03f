/*
 * Holds the one ApplicationInfo object, created on first use and handed out by reference, so
 * writes are seen by all callers.
 */
#include "applicationinfo.h"

namespace Utils {

ApplicationInfo &applicationInfo()
{
    static ApplicationInfo info;
    return info;
}

} // namespace Utils
