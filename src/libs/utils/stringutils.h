#pragma once

#include <QString>

namespace Utils {

// The argument as one word for a POSIX shell, single-quoted when it holds
// any character the shell treats specially.
QString quoteShellArgument(const QString &argument);

// No line of a panel or the canvas shows more characters of a name or a
// text than this.
inline constexpr qsizetype LongestShownLine = 1024;

// A text from a project, an agent or another program as one line shows it:
// its first LongestShownLine characters and an ellipsis where it goes on
// (a character of two halves kept whole), each line break a space. Qt
// measures and shapes the whole of a text at each layout and paint, so a
// megabyte name would cost the views a tenth of a second at each, and it
// draws each line of a name below the last, over the rows beside it. What
// is edited and stored stays whole.
QString shownOnOneLine(const QString &text);

} // namespace Utils
