// The assets panel's two costs that grow with the project, each beside its
// baseline in the same run: 100 assets merged into a section of 10,000
// against resetting the model to all 10,100, and a 6000 × 4000 JPEG decoded
// for a card of 200 × 129 against decoding it whole. The ratios are printed
// at the end.

#include <assets/assetpreviews.h>
#include <assets/assetsmodel.h>

#include <benchmarksupport/ratioreporter.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <format>
#include <vector>

namespace {

using Assets::AssetNode;

constexpr int sectionSize = 10000;
constexpr int addedCount = 100;

AssetNode node(int id)
{
    AssetNode asset;
    asset.setDisplay(QString::fromStdString(std::format("Image {}", id)));
    asset.setAssetType("PNG");
    asset.setPreviewSource(QString::fromStdString(std::format("image://assets/{}", id)));
    asset.setAssetId(DesignerCore::AssetId::create(id));
    return asset;
}

// The ids run from first in steps of step: (2, 10000, 2) gives 2 to 20,000. They are sorted
// afterwards with the model's own comparison, which need not follow the ids.
std::vector<AssetNode> sortedNodes(int first, int count, int step)
{
    std::vector<AssetNode> nodes;
    for (int index = 0; index < count; ++index)
        nodes.push_back(node(first + index * step));
    std::ranges::sort(nodes, Assets::assetNodeLessThan);
    return nodes;
}

// Takes the children by value: a caller that passes a named vector keeps its own and pays for a
// copy, so the timed benchmarks call this while the clock is paused.
std::vector<AssetNode> section(std::vector<AssetNode> children)
{
    std::vector<AssetNode> roots;
    roots.push_back(AssetNode::section("Images", std::move(children)));
    return roots;
}

// Even ids fill the section; the odd ones added fall between them.
void addHundredToTenThousand(benchmark::State &state)
{
    const std::vector<AssetNode> existing = sortedNodes(2, sectionSize, 2);
    // The step is 2 * 10,000 / 100 = 200, which gives the ids 3, 203 and so on up to 19,803. They
    // spread over the whole range and, being odd, never repeat an existing id.
    const std::vector<AssetNode> added = sortedNodes(3, addedCount, 2 * sectionSize / addedCount);
    Assets::AssetsModel model(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the section back to 10,000 assets. Without it each pass would insert into a section
        // that had grown by another 100.
        model.setRootNodes(section(existing));
        // The insertion consumes its batch, so each pass gets a copy, made while the clock is
        // paused.
        std::vector<AssetNode> batch = added;
        state.ResumeTiming();
        model.insertSorted(std::move(batch));
        benchmark::DoNotOptimize(model.rowCount(model.index(0, 0)));
    }
}
BENCHMARK(addHundredToTenThousand)->Unit(benchmark::kMicrosecond);

void resetToTenThousandHundred(benchmark::State &state)
{
    std::vector<AssetNode> all = sortedNodes(2, sectionSize, 2);
    for (AssetNode &asset : sortedNodes(3, addedCount, 2 * sectionSize / addedCount))
        all.push_back(std::move(asset));
    // The added assets were put at the end, so the whole list is sorted again. It holds the same
    // 10,100 assets that the insertion ends with.
    std::ranges::sort(all, Assets::assetNodeLessThan);
    Assets::AssetsModel model(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        // Copied outside the timing and then moved into the model, so the reset is timed without
        // the copy.
        std::vector<AssetNode> roots = section(all);
        state.ResumeTiming();
        model.setRootNodes(std::move(roots));
        benchmark::DoNotOptimize(model.rowCount(model.index(0, 0)));
    }
}
BENCHMARK(resetToTenThousandHundred)->Unit(benchmark::kMicrosecond);

const QByteArray &largeJpeg()
{
    static const QByteArray bytes = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            // Format_RGB32 keeps 32 bits for each pixel, which is what lets a scan line be written
            // as QRgb values. The pixel at x 300, y 10 becomes red 44, green 10, blue 54.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        return jpeg;
    }();
    return bytes;
}

void previewJpeg(benchmark::State &state)
{
    const QByteArray &bytes = largeJpeg();
    for (auto _ : state) {
        // A new response for each pass, created with the size of the card, so that every pass
        // starts again from the JPEG bytes.
        Assets::AssetsImageResponse response(QSize(200, 129));
        response.setImageData(bytes);
        benchmark::DoNotOptimize(response.textureFactory());
    }
}
BENCHMARK(previewJpeg)->Unit(benchmark::kMillisecond);

void decodeJpegWhole(benchmark::State &state)
{
    const QByteArray &bytes = largeJpeg();
    for (auto _ : state) {
        // QBuffer takes a pointer to a non-const array, so it gets a copy, which shares its data
        // with the original.
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The whole image takes 6000 * 4000 * 4 = 96,000,000 bytes, about 92 MiB, which is within
        // this limit. The setting is static and holds for every reader in the process from here
        // on.
        reader.setAllocationLimit(256);
        benchmark::DoNotOptimize(reader.read().width());
    }
}
BENCHMARK(decodeJpegWhole)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto insert = reporter.ratio("addHundredToTenThousand", "resetToTenThousandHundred");
    const auto preview = reporter.ratio("previewJpeg", "decodeJpegWhole");
    // If either ratio is missing, neither is printed and the program ends with 1.
    if (!insert || !preview)
        return 1;
    // Values below 1 mean that the insertion or the preview costs less than its baseline.
    std::printf("100 assets into 10,000, insertion / reset of all 10,100: %.3f\n", *insert);
    std::printf("6000 x 4000 JPEG, preview at 200 x 129 / whole decode: %.3f\n", *preview);
    return 0;
}
