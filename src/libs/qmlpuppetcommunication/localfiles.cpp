#include "localfiles.h"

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

QString withoutPicturesWaitedOn(const QString &text)
{
    if (!text.contains(u"<img", Qt::CaseInsensitive))
        return text;
    static const QRegularExpression picture(QStringLiteral(R"re(<img\b[^>]*?\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<qsizetype, qsizetype>> emptied;
    for (auto match = picture.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const int group = found.capturedStart(1) >= 0 ? 1 : found.capturedStart(2) >= 0 ? 2 : 3;
        const QString address = found.captured(group);
        const QUrl url(address);
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.scheme().isEmpty() ? address : QString();
        if (!path.isEmpty() && isWaitedOnWhenOpened(QFile::encodeName(path)))
            emptied.emplace_back(found.capturedStart(group), found.capturedLength(group));
    }
    QString result = text;
    for (auto at = emptied.rbegin(); at != emptied.rend(); ++at)
        result.remove(at->first, at->second);
    return result;
}

} // namespace QmlPuppetCommunication
