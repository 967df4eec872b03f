// The variables panel's QML on the real models; the panel's window is a
// recording stand-in.
#include <testsupport/designtheme.h>
#include <variables/variablesmodel.h>

#include <uicomponents/designertheme.h>
#include <utils/theme/theme.h>

#include <testsupport/quicktestsetup.h>

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <testsupport/treepaths.h>

namespace {

// Counts the calls QML makes to the two invokables, and notifies through one shared signal so that
// bindings on either count refresh. Resetting the models leaves the counts alone, so they carry
// over from one test to the next unless QML writes to the properties, which MEMBER allows.
class PanelWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int moves MEMBER m_moves NOTIFY changed)
    Q_PROPERTY(int closes MEMBER m_closes NOTIFY changed)

public:
    Q_INVOKABLE void startSystemMove()
    {
        ++m_moves;
        emit changed();
    }
    Q_INVOKABLE void closePanel()
    {
        ++m_closes;
        emit changed();
    }

signals:
    void changed();

private:
    int m_moves = 0;
    int m_closes = 0;
};

class Setup : public QObject
{
    Q_OBJECT

public:
    // A fresh, empty pair of models for each test.
    Q_INVOKABLE void resetModels()
    {
        // Rows go one at a time through the model's own removal, so the proxy and any view hear of
        // each one; row 0 exists as long as the loop runs.
        while (m_model.rowCount() > 0)
            m_model.removeVariable(m_model.index(0, 0).data(VariablesModel::VariableIdRole).toString());
        m_proxy.setFilterText({});
    }

    Q_INVOKABLE QString screenshotDir() const { return qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); }

public slots:
    void applicationAvailable()
    {
        TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
        m_proxy.setSourceModel(&m_model);
    }

    // The engine does not take ownership of context properties: the models and the window stay
    // members of this object. They are set here so that the names resolve when the test's QML is
    // loaded.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        ZizIdozivez::registerThemeImageProvider(engine);
        engine->rootContext()->setContextProperty("_variablesModel", &m_model);
        engine->rootContext()->setContextProperty("_variablesProxyModel", &m_proxy);
        engine->rootContext()->setContextProperty("_variablesPanel", &m_window);
        engine->rootContext()->setContextProperty("panelSetup", this);
    }

private:
    VariablesModel m_model;
    VariablesProxyModel m_proxy;
    PanelWindow m_window;
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::quickTestMain<Setup>(argc, argv, "variables_quicktests", QUICK_TEST_SOURCE_DIR);
}

#include "variablesquicktests.moc"
