// The assets panel's QML on the real back end over a project holding a
// PNG, a JPEG, an SVG and a WebP asset.
#include <testsupport/designtheme.h>
#include "assetstesthelpers.h"

#include <assets/assetpreviews.h>

#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/testsupport/pluginhost.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>
#include <utils/theme/theme.h>

#include <testsupport/quicktestsetup.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <testsupport/treepaths.h>

Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_QML_PLUGIN(ActionManagementQmlModulePlugin)

namespace {

class Setup : public QObject
{
    Q_OBJECT

public:
    Setup() = default;

    // Renaming normally starts through the panel widget; the tests have no
    // widget, so they set the asset directly.
    Q_INVOKABLE void setRenaming(int assetId)
    {
        m_fixture->backend.setRenamingAssetId(DesignerCore::AssetId::create(assetId));
    }
    Q_INVOKABLE QString storedName(int assetId)
    {
        const auto record = m_fixture->model.projectStorage()->fetchAsset(DesignerCore::AssetId::create(assetId));
        return record ? QString::fromUtf8(record->displayName.data(), qsizetype(record->displayName.size())) : QString();
    }
    // Popups are no visual children, so QML tests cannot walk to them.
    Q_INVOKABLE bool closeMenu(QObject *view) const
    {
        for (QObject *object : view->findChildren<QObject *>()) {
            if (object->property("menuId").toString() == "Assets.ContextMenu")
                return QMetaObject::invokeMethod(object, "close");
        }
        return false;
    }
    // Where tools/screenshot assets-panel wants its pictures; empty in CI.
    Q_INVOKABLE QString screenshotDir() const { return qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); }
    Q_INVOKABLE QStringList history()
    {
        QStringList rows;
        for (const std::string &row : m_fixture->history())
            rows.append(QString::fromStdString(row).section(' ', 1));
        return rows;
    }
    Q_INVOKABLE int assetIdAt(int row) const
    {
        const auto &model = m_fixture->assetsModel;
        return model.index(row, 0, model.index(0, 0)).data(Assets::AssetsModel::AssetIdRole).toInt();
    }

public slots:
    void applicationAvailable()
    {
        const QString themes = TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR));
        TestSupport::useDesignTheme(themes);

        // The context menu's items need the action manager of Core.
        m_pluginManager = TestSupport::startProgramPlugins(m_dir.path(), themes);

        DesignerCore::registerIdMetaTypes();
        m_fixture = std::make_unique<Fixture>();
        using AssetsTest::imageBytes;
        m_fixture->addAsset("logo", imageBytes("PNG", {400, 200}, Qt::blue), "png");
        m_fixture->addAsset("photo", imageBytes("JPEG", {100, 100}, Qt::green), "jpeg");
        m_fixture->addAsset("icon", AssetsTest::svgBytes(40, 20), "svg+xml");
        m_fixture->addAsset("picture", imageBytes("WEBP", {60, 120}, Qt::yellow), "webp");
        m_fixture->backend.registerCommands();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        auto &reader = m_fixture->backend.contentReader();
        reader.setAttached(true);
        engine->addImageProvider("assets", new Assets::AssetsImageProvider(&reader));
        engine->rootContext()->setContextProperty("panelSetup", this);
        engine->setProperty("_assetsBackend", QVariant::fromValue(&m_fixture->backend));
    }

    void cleanupTestCase()
    {
        m_fixture.reset();
        m_pluginManager.reset();
    }

private:
    struct Fixture : AssetsTest::AssetsFixture
    {
        using AssetsTest::AssetsFixture::addAsset;
        using AssetsTest::AssetsFixture::assetsModel;
        using AssetsTest::AssetsFixture::backend;
        using AssetsTest::AssetsFixture::model;
        using AssetsTest::AssetsFixture::history;
        void TestBody() override {}
    };

    QTemporaryDir m_dir;
    std::unique_ptr<ExtensionSystem::PluginManager> m_pluginManager;
    std::unique_ptr<Fixture> m_fixture;
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::quickTestMain<Setup>(argc, argv, "assets_panel_quicktests", QUICK_TEST_SOURCE_DIR);
}

#include "panelquicktests.moc"
