/*
 * Forwards to Utils, which holds the text shortening and its limit.
 */
#include "showntext.h"

#include <utils/stringutils.h>

QString ShownText::oneLine(const QString &text)
{
    return Utils::shownOnOneLine(text);
}

int ShownText::longestLine()
{
    return int(Utils::LongestShownLine);
}
