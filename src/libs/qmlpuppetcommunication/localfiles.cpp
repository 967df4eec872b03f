#include "localfiles.h"

#include "svgdrawing.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <sys/stat.h>

#include <vector>

namespace QmlPuppetCommunication {

bool isWaitedOnWhenOpened(const QByteArray &path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

bool namesPictureLeftOut(const QUrl &address, const QUrl &base)
{
    const QUrl resolved = address.isRelative() && !base.isEmpty() ? base.resolved(address) : address;
    const QString path = resolved.isLocalFile()            ? resolved.toLocalFile()
                         : resolved.scheme().isEmpty() ? resolved.path()
                                                       : QString();
    if (path.isEmpty())
        return false;
    const QByteArray file = QFile::encodeName(path);
    return isWaitedOnWhenOpened(file) || !isLocalPictureBounded(file);
}

QString withoutPicturesWaitedOn(const QString &text)
{
    if (!text.contains(u'<'))
        return text;
    // A tag, and inside it the addresses a picture is named by: an image's
    // source, a background, and a style's url().
    static const QRegularExpression tag(QStringLiteral(R"(<[^>]*>)"));
    static const QRegularExpression address(
        QStringLiteral(R"re(\b(?:src|background)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>'"]+))|url\(\s*['"]?([^'")\s]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<qsizetype, qsizetype>> emptied;
    for (auto tags = tag.globalMatch(text); tags.hasNext();) {
        const QRegularExpressionMatch found = tags.next();
        for (auto names = address.globalMatchView(found.capturedView(0)); names.hasNext();) {
            const QRegularExpressionMatch name = names.next();
            int group = 1;
            while (group < 4 && name.capturedStart(group) < 0)
                ++group;
            const QString named = name.captured(group);
            if (namesPictureLeftOut(QUrl(named)))
                emptied.emplace_back(found.capturedStart(0) + name.capturedStart(group), name.capturedLength(group));
        }
    }
    QString result = text;
    for (auto at = emptied.rbegin(); at != emptied.rend(); ++at)
        result.remove(at->first, at->second);
    return result;
}

} // namespace QmlPuppetCommunication
