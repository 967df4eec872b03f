#include <utils/theme/theme.h>

#include <QFile>
#include <QRawFont>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QtQuickTest>

namespace {

// Whether a font file maps a code point, without the fallback fonts that a
// family lookup would add.
class FontProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE bool inFontFile(const QString &path, int codePoint) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QRawFont font(file.readAll(), 16);
        return font.isValid() && font.supportsCharacter(char32_t(codePoint));
    }
};

// The design theme is the current theme before any QML runs.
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
        engine->rootContext()->setContextProperty(QStringLiteral("fontProbe"), new FontProbe(engine));
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(qmlcontrols_quicktests, Setup)

#include "quicktestmain.moc"
