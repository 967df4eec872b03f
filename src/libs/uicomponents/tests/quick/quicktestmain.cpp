#include <testsupport/designtheme.h>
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
        TestSupport::useDesignTheme(QStringLiteral(ORVEX_THEMES_DIR));
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(uicomponents_quicktests, Setup)

#include "quicktestmain.moc"
