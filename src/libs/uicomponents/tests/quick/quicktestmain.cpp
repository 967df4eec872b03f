#include <utils/theme/theme.h>

#include <QSettings>
#include <QtQuickTest>

namespace {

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
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(uicomponents_quicktests, Setup)

#include "quicktestmain.moc"
