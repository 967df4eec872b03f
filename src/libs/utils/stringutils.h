#pragma once

#include <QString>

namespace Utils {

// The argument as one word for a POSIX shell, single-quoted when it holds
// any character the shell treats specially.
QString quoteShellArgument(const QString &argument);

} // namespace Utils
