#include <testsupport/designtheme.h>
#include <utils/theme/theme.h>

#include <QSettings>
#include <QtQuickTest>
#include <testsupport/treepaths.h>
#include <testsupport/quicktestsetup.h>

namespace {

// The design theme is the current theme before any QML runs.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
    }
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::quickSetupTestMain<Setup>(argc, argv, "uicomponents_quicktests", QUICK_TEST_SOURCE_DIR);
}

#include "quicktestmain.moc"
