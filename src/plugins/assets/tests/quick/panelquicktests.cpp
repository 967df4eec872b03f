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

// The panel's back end over the four assets, with the program's plugins
// (the context menu's items need the action manager of Core).
class Fixture : public QObject
{
    Q_OBJECT

public:
    Fixture()
    {
        DesignerCore::registerIdMetaTypes();
        m_assets = std::make_unique<PanelAssets>();
        using AssetsTest::imageBytes;
        m_assets->addAsset("logo", imageBytes("PNG", {400, 200}, Qt::blue), "png");
        m_assets->addAsset("photo", imageBytes("JPEG", {100, 100}, Qt::green), "jpeg");
        m_assets->addAsset("icon", AssetsTest::svgBytes(40, 20), "svg+xml");
        m_assets->addAsset("picture", imageBytes("WEBP", {60, 120}, Qt::yellow), "webp");
        m_assets->backend.registerCommands();
    }

    void showIn(QQmlEngine *engine)
    {
        auto &reader = m_assets->backend.contentReader();
        reader.setAttached(true);
        engine->addImageProvider("assets", new Assets::AssetsImageProvider(&reader));
        engine->setProperty("_assetsBackend", QVariant::fromValue(&m_assets->backend));
    }

    // Renaming normally starts through the panel widget; the tests have no
    // widget, so they set the asset directly.
    Q_INVOKABLE void setRenaming(int assetId)
    {
        m_assets->backend.setRenamingAssetId(DesignerCore::AssetId::create(assetId));
    }
    Q_INVOKABLE QString storedName(int assetId)
    {
        const auto record = m_assets->model.projectStorage()->fetchAsset(DesignerCore::AssetId::create(assetId));
        return record ? QString::fromUtf8(record->displayName.data(), qsizetype(record->displayName.size())) : QString();
    }
    // A name as another program may have written it into the file.
    Q_INVOKABLE void storeName(int assetId, const QString &name)
    {
        DesignerCore::ProjectModelTransaction transaction{m_assets->model, "name"};
        m_assets->model.setAssetDisplayName(DesignerCore::AssetId::create(assetId), name.toStdString());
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
    Q_INVOKABLE QStringList history()
    {
        QStringList rows;
        for (const std::string &row : m_assets->history())
            rows.append(QString::fromStdString(row).section(' ', 1));
        return rows;
    }
    Q_INVOKABLE int assetIdAt(int row) const
    {
        const auto &model = m_assets->assetsModel;
        return model.index(row, 0, model.index(0, 0)).data(Assets::AssetsModel::AssetIdRole).toInt();
    }

private:
    struct PanelAssets : AssetsTest::AssetsFixture
    {
        using AssetsTest::AssetsFixture::addAsset;
        using AssetsTest::AssetsFixture::assetsModel;
        using AssetsTest::AssetsFixture::backend;
        using AssetsTest::AssetsFixture::model;
        using AssetsTest::AssetsFixture::history;
        void TestBody() override {}
    };

    TestSupport::ProgramPlugins m_plugins{
        TestSupport::ProgramPlugins::underTheDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)))};
    std::unique_ptr<PanelAssets> m_assets;
};

} // namespace

int main(int argc, char **argv)
{
    // Where tools/screenshot assets-panel wants its pictures; empty in CI.
    return TestSupport::quickFixtureTestMain<Fixture>(
        argc, argv, "assets_panel_quicktests", QUICK_TEST_SOURCE_DIR,
        {.engineAvailable = [](QQmlEngine *engine, Fixture &fixture) { fixture.showIn(engine); }, .screenshotDir = true});
}

#include "panelquicktests.moc"
