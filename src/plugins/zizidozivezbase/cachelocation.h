#pragma once

#include <QString>

namespace ZizIdozivez {

// The writable cache location followed by the name ('/' put in front of a
// name that lacks one); touches no file.
QString cacheLocationPath(const QString &name = {});

} // namespace ZizIdozivez
