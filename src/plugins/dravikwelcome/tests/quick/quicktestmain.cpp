#include <utils/theme/theme.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQuickTest>

namespace {

// The design theme is the current theme before any QML runs; a temporary
// project folder gives the name checks real files and the previews real
// pictures.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        auto *theme = new Utils::Theme(QStringLiteral("design"));
        QSettings settings(QStringLiteral(ORVEX_THEMES_DIR "/design.theme"), QSettings::IniFormat);
        theme->readSettings(settings);
        Utils::setMavrenTheme(theme);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        const QDir dir(m_dir.path());
        for (const char *name : {"Alpha.orvex", "Beta.orvex", "notes.txt"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
        dir.mkdir(QStringLiteral("Folder.orvex"));
        // A broken picture and two real ones: one wider than any frame, one small.
        QFile broken(dir.filePath(QStringLiteral("broken.png")));
        if (broken.open(QIODevice::WriteOnly))
            broken.write("not a picture");
        QImage wide(400, 100, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        wide.save(dir.filePath(QStringLiteral("wide.png")));
        QImage small(20, 10, QImage::Format_ARGB32);
        small.fill(Qt::blue);
        small.save(dir.filePath(QStringLiteral("small.png")));

        engine->rootContext()->setContextProperty(QStringLiteral("fixtureDir"), m_dir.path());
        engine->rootContext()->setContextProperty(QStringLiteral("fixtureUrl"),
                                                  QUrl::fromLocalFile(m_dir.path() + QLatin1Char('/')));
        // Set by tools/screenshot-welcome-projects; the pictures test saves nothing without it.
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"),
                                                  qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"));
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(dravikwelcome_quicktests, Setup)

#include "quicktestmain.moc"
