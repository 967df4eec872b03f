// Scrolling the assets panel's grid one viewport per step through 10,000
// assets beside the same through 100, in one run: the panel makes only the
// cards in view, so a step should cost about the same. The ratio is printed
// at the end (goal near 1).

#include <assets/assetsbackend.h>
#include <assets/assetsmodel.h>

#include <benchmarksupport/ratioreporter.h>
#include <extensionsystem/testsupport/pluginhost.h>
#include <utils/theme/theme.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <cstdio>
#include <format>
#include <memory>
#include <vector>
#include <testsupport/treepaths.h>

Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_QML_PLUGIN(ActionManagementQmlModulePlugin)

namespace {

using Assets::AssetNode;

// The panel in grid mode over a section of the given size, 300 x 400 as
// the program shows it at first.
class Panel
{
public:
    explicit Panel(int count)
    {
        std::vector<AssetNode> children;
        for (int id = 1; id <= count; ++id) {
            AssetNode asset;
            asset.setDisplay(QString::fromStdString(std::format("Image {}", id)));
            asset.setAssetType("PNG");
            asset.setAssetId(DesignerCore::AssetId::create(id));
            children.push_back(std::move(asset));
        }
        std::ranges::sort(children, Assets::assetNodeLessThan);
        std::vector<AssetNode> roots;
        roots.push_back(AssetNode::section("Images", std::move(children)));
        model.setRootNodes(std::move(roots));
        backend.toggleViewMode();

        view.engine()->setProperty("_assetsBackend", QVariant::fromValue(&backend));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(300, 400);
        view.loadFromModule("ZizIdozivez.Assets", "Main");
        view.show();
        QQuickTest::qWaitForPolish(&view);
        sectionView = findSectionView(view.rootObject());
    }

    // One viewport further down, back to the top at the end.
    void step()
    {
        const qreal height = sectionView->height();
        const qreal end = sectionView->property("contentHeight").toReal() - height;
        const qreal next = sectionView->property("contentY").toReal() + height;
        sectionView->setProperty("contentY", next > end ? 0.0 : next);
        QQuickTest::qWaitForPolish(&view);
    }

    bool ready() const { return view.status() == QQuickView::Ready && sectionView; }

private:
    static QQuickItem *findSectionView(QQuickItem *item)
    {
        if (!item)
            return nullptr;
        if (item->property("cardMaxWidth").isValid())
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findSectionView(child))
                return found;
        }
        return nullptr;
    }

    Assets::AssetsModel model{nullptr};
    Assets::AssetsBackend backend{nullptr, &model};
    QQuickView view;
    QQuickItem *sectionView = nullptr;
};

void scroll(benchmark::State &state, int count)
{
    Panel panel(count);
    if (!panel.ready()) {
        state.SkipWithError("the panel did not load");
        return;
    }
    for (auto _ : state)
        panel.step();
}

void scrollTenThousand(benchmark::State &state)
{
    scroll(state, 10000);
}
BENCHMARK(scrollTenThousand)->Unit(benchmark::kMicrosecond);

void scrollHundred(benchmark::State &state)
{
    scroll(state, 100);
}
BENCHMARK(scrollHundred)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    auto *theme = new Utils::Theme(QStringLiteral("design"));
    QSettings settings(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR "/design.theme")), QSettings::IniFormat);
    theme->readSettings(settings);
    Utils::setMavrenTheme(theme);
    // The context menu's items need Core's action manager.
    QTemporaryDir directory;
    auto plugins = TestSupport::startProgramPlugins(directory.path(), TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ratio = reporter.ratio("scrollTenThousand", "scrollHundred");
    if (!ratio)
        return 1;
    std::printf("grid scrolled one viewport per step, 10,000 / 100 assets: %.3f\n", *ratio);
    return 0;
}
