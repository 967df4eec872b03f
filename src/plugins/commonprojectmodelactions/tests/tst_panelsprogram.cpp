// The assets panel among the program's plugins: what other plugins offer it
// (paste) and what they share with it (the picture provider of one engine).
#include <coreplugin/testsupport/coretestsupport.h>

#include <assets/assetsmodel.h>
#include <assets/assetsplugin.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <coreplugin/icontext.h>
#include <coreplugin/icore.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/testsupport/inprocessprogram.h>
#include <testsupport/eventloop.h>
#include <testsupport/wholeprogram.h>
#include <testsupport/imagebytes.h>
#include <zizidozivez/testsupport/frameplugins.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickTextureFactory>
#include <QtPlugin>

// A static plugin takes part only where it is imported by name: the macro registers its instance
// with Qt at start-up and gives the linker a reference to it.
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_PLUGIN(AssetsPlugin)
Q_IMPORT_PLUGIN(PropertyInspectorPlugin)
Q_IMPORT_PLUGIN(CommonProjectModelActionsPlugin)

namespace {

using namespace DesignerCore;

// Each test gets its own running program with the project "Panels" open. Tests act through the
// model, the panel widget or a command, then look at the results in the assets model, the engine's
// image provider and the project file.
class AssetsPanelProgram : public ProjectManagementTest::InProcessProgram<>
{
protected:
    // The order matters: the base class sets up the program, the plugins start, and only then can
    // they be fetched by name. The assertion on both pointers leaves before either is
    // dereferenced.
    void SetUp() override
    {
        InProcessProgram::SetUp();
        startPlugins();
        m_management = startedPlugin<ProjectManagement::ProjectManagementPlugin>("projectmanagement");
        m_assets = startedPlugin<Assets::AssetsPlugin>("assets");
        ASSERT_TRUE(m_management && m_assets);
        m_project = m_management->projectManager().createProject("Panels");
        ASSERT_TRUE(model().hasProject());
    }

    ProjectModel &model() const { return m_management->projectModel(); }

    QString projectFile() const { return QString::fromStdString(m_project.path.string()); }

    // Reads the steps from the project file itself, so a test sees what was stored. Sorting by id
    // puts the latest step last, which is why callers look at back(). The query's text holds one
    // row per line, so "A\nB\n" gives {A, B}; an empty description is skipped and would not count.
    std::vector<QString> historyRows() const
    {
        const QString rows = TestSupport::sqliteQuery(projectFile(), "SELECT description FROM history ORDER BY id");
        std::vector<QString> result;
        for (const QString &row : rows.split('\n', Qt::SkipEmptyParts))
            result.push_back(row);
        return result;
    }

    // The picture the panel's engine gives for the card's preview source;
    // a null image when the provider gives none.
    QImage preview(const QString &source)
    {
        // The cast is unchecked and relies on the panel being this quick widget. The provider is
        // looked up anew at each call, so a test notices if the engine loses it between two
        // previews.
        QQmlEngine *engine = static_cast<ZizIdozivez::ZizIdozivezQuickWidget *>(m_assets->panelWidget())->engine();
        auto *provider = dynamic_cast<QQuickAsyncImageProvider *>(engine->imageProvider(QStringLiteral("assets")));
        if (!provider)
            return {};
        const QString id = source.mid(QStringLiteral("image://assets/").size());
        // The caller owns the response, and it reports completion through a signal, so the event
        // loop has to run until the flag is set or 30 seconds pass.
        std::unique_ptr<QQuickImageResponse> response(provider->requestImageResponse(id, QSize(64, 64)));
        bool finished = false;
        QObject::connect(response.get(), &QQuickImageResponse::finished, [&] { finished = true; });
        if (!TestSupport::waitUntil([&] { return finished; }, 30000))
            return {};
        // The factory also belongs to the caller and may be null when loading failed. The returned
        // QImage shares its data by reference count and outlives the factory.
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        return factory ? factory->image() : QImage();
    }

    // Walks the tree with an explicit stack and returns an empty string if no index has a source,
    // so tests can poll it while an import is running. A parent's rows are read in order, but the
    // last one pushed is opened first: with folders A and B at the root, B's content is searched
    // before A's.
    QString previewSourceOfFirstAsset() const
    {
        const Assets::AssetsModel *assets = m_assets->model();
        std::vector<QModelIndex> pending{QModelIndex()};
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            for (int row = 0; row < assets->rowCount(parent); ++row) {
                const QModelIndex index = assets->index(row, 0, parent);
                const QString source = index.data(Assets::AssetsModel::PreviewSourceRole).toString();
                if (!source.isEmpty())
                    return source;
                pending.push_back(index);
            }
        }
        return {};
    }

    Assets::AssetsPlugin *m_assets = nullptr;
    ProjectManagement::ProjectEntry m_project;
};

TEST_F(AssetsPanelProgram, PasteWithThePanelFocusedImportsTheClipboardImageAsOneStep)
{
    QWidget *panel = m_assets->panelWidget();
    ASSERT_TRUE(panel);
    Core::Context current;
    // Connected before the panel is shown and focused, so that the context change this causes
    // cannot be missed.
    QObject::connect(Core::ICore::instance(), &Core::ICore::contextChanged,
                     [&](const Core::Context &context) { current = context; });
    panel->window()->show();
    panel->show();
    panel->window()->activateWindow();
    panel->setFocus();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return current.contains(Utils::Id(Assets::PanelContext)); }, 30000))
        << "the panel's context never became current";
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    // Counted before the paste, so steps recorded while the project was set up do not matter; only
    // the difference of one is checked.
    const std::size_t stepsBefore = historyRows().size();

    Core::Command *paste = Core::ActionManager::command(Utils::Id("Core.Paste"));
    ASSERT_TRUE(paste);
    ASSERT_TRUE(paste->isActive()) << "no paste for the assets panel's context";
    paste->action()->trigger();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !previewSourceOfFirstAsset().isEmpty(); }, 30000));
    const std::vector<QString> steps = historyRows();
    ASSERT_EQ(steps.size(), stepsBefore + 1);
    EXPECT_TRUE(steps.back().contains("Paste images")) << steps.back().toStdString();
}

TEST_F(AssetsPanelProgram, AssetCardsKeepTheirPreviewsAfterLeavingEveryPage)
{
    const QByteArray png = TestSupport::imageFileBytes(QSize(20, 10), Qt::blue);
    const PageId page = model().activePage();
    ASSERT_TRUE(page.isValid());
    {
        // The block ends the transaction before the wait below starts. The asset's bytes are a
        // view into png, which therefore has to live through the call.
        ProjectModelTransaction transaction{model(), "Add"};
        model().addAsset({"image", "png", std::as_bytes(std::span(png.constData(), std::size_t(png.size()))),
                          "logo.png"});
    }
    QString source;
    // The condition also assigns source, so the value that ended the wait is the one requested in
    // all three previews.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !(source = previewSourceOfFirstAsset()).isEmpty(); }, 30000));
    EXPECT_FALSE(preview(source).isNull()) << "on a page";

    {
        ProjectModelTransaction transaction{model(), "Leave"};
        // A default NodeId is invalid and leaves the model without an active page; the assertion
        // after the block makes sure of that before the preview is tried.
        model().setActivePage(NodeId{});
    }
    ASSERT_FALSE(model().activePage().isValid());
    EXPECT_FALSE(preview(source).isNull()) << "with no page active";

    {
        ProjectModelTransaction transaction{model(), "Back"};
        model().setActivePage(page);
    }
    EXPECT_FALSE(preview(source).isNull()) << "back on the page";
}

} // namespace
