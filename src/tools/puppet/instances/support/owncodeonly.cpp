#include "owncodeonly.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QResource>
#include <QUrl>

#include <algorithm>

namespace ZizIdozivez {

namespace {

// Never a file: the project file engine handler leaves this prefix alone.
const QUrl refused(QStringLiteral("qrc:/stageplugin/refused"));

class OwnCodeOnly final : public QObject, public QQmlAbstractUrlInterceptor
{
public:
    explicit OwnCodeOnly(QQmlEngine &engine)
        : QObject(&engine)
    {
        // The folders as the engine starts with them, before any design.
        QStringList places = engine.importPathList();
        places << QLibraryInfo::path(QLibraryInfo::QmlImportsPath) << QCoreApplication::applicationDirPath();
        for (const QString &place : std::as_const(places)) {
            if (place.isEmpty() || place.startsWith(u':') || place.startsWith(QLatin1String("qrc:")))
                continue;
            QString folder = QDir::cleanPath(QDir(place).absolutePath());
            if (!folder.endsWith(u'/'))
                folder += u'/';
            if (!m_folders.contains(folder))
                m_folders << folder;
        }
    }

    QUrl intercept(const QUrl &url, DataType type) override
    {
        // Addresses of pictures, fonts and the like are the count's and the
        // file guard's to look at.
        if (type == UrlString || isOwn(url))
            return url;
        return refused;
    }

private:
    bool isOwn(const QUrl &url) const
    {
        if (url.isEmpty())
            return true;
        // Only what is built into the program, not a name mapped elsewhere.
        if (url.scheme() == QLatin1String("qrc"))
            return QResource(u':' + url.path()).isValid();
        if (!url.isLocalFile())
            return false;
        const QString path = QDir::cleanPath(url.toLocalFile());
        return std::ranges::any_of(m_folders, [&](const QString &folder) { return path.startsWith(folder); });
    }

    QStringList m_folders;
};

} // namespace

void runOnlyOwnCode(QQmlEngine &engine)
{
    engine.addUrlInterceptor(new OwnCodeOnly(engine));
}

} // namespace ZizIdozivez
