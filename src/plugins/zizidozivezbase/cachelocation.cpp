/*
 * Joins a name to the cache directory as text: "qml" and "/qml" both give base + "/qml", and an
 * empty name gives the base.
 */
#include "cachelocation.h"

#include <QStandardPaths>

namespace ZizIdozivez {

QString cacheLocationPath(const QString &name)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (name.isEmpty() || name.startsWith('/'))
        return base + name;
    return base + '/' + name;
}

} // namespace ZizIdozivez
