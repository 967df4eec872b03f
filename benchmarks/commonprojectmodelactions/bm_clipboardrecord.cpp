/*
 * Compares encoding and decoding a clipboard record of 1,000 objects with a plain memcpy of the
 * encoded bytes. The benchmarks share one list of objects; the decode and copy runs encode it
 * before their timed loops, so both work on the same bytes. The reporter gathers the times while
 * the benchmarks run, and main then prints both ratios against the copy. Leaving one of the
 * benchmarks out by a filter makes a ratio missing and the exit code 1.
 */
#include <benchmarksupport/ratioreporter.h>

#include <commonprojectmodelactions/clipboardrecord.h>
#include <systemstorage/builtinids.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using DesignerCore::ObjectCreationRequest;

// 1,000 objects with 10 properties of mixed kinds each.
const std::vector<ObjectCreationRequest> &objects()
{
    // Built on the first call only; later calls return a reference to the same list.
    static const std::vector<ObjectCreationRequest> records = [] {
        std::vector<ObjectCreationRequest> result;
        for (int i = 0; i < 1000; ++i) {
            ObjectCreationRequest object;
            object.typeId = BuiltinIds::Type::Rectangle;
            object.localObjectId = DesignerCore::LocalObjectId(i + 1);
            object.displayName = Utils::ShortString("Rectangle");
            for (int p = 0; p < 10; ++p) {
                DesignerCore::PropertyValue value;
                // Ten properties over five kinds give each kind twice: p = 3 and p = 8 are both
                // colours, with declaration ids 703 and 708.
                switch (p % 5) {
                case 0: value = double(i) + 0.5; break;
                case 1: value = (long long)(i * p); break;
                case 2: value = QPointF(i, p); break;
                // The modulo keeps red within QColor's 0 to 255: object 300 gets 44.
                case 3: value = QColor(i % 256, p, 3); break;
                default: value = Utils::ShortString("text"); break;
                }
                object.properties.push_back({DesignerCore::PropertyDeclarationId(700 + p), value});
            }
            result.push_back(std::move(object));
        }
        return result;
    }();
    return records;
}

void BM_EncodeClipboardRecord(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CommonProjectModelActions::encodeClipboardObjects(objects()));
}
BENCHMARK(BM_EncodeClipboardRecord);

void BM_DecodeClipboardRecord(benchmark::State &state)
{
    const QByteArray bytes = CommonProjectModelActions::encodeClipboardObjects(objects());
    for (auto _ : state)
        benchmark::DoNotOptimize(CommonProjectModelActions::decodeClipboardObjects(bytes));
}
BENCHMARK(BM_DecodeClipboardRecord);

void BM_CopyClipboardBytes(benchmark::State &state)
{
    const QByteArray bytes = CommonProjectModelActions::encodeClipboardObjects(objects());
    std::vector<char> target(std::size_t(bytes.size()));
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.constData(), target.size());
        // The compiler must assume that the buffer is read, or it could drop the memcpy as having
        // no effect.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyClipboardBytes);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    BenchmarkSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names are the reporter's lookup keys and must match the registered functions exactly.
    reporter.printRatio("encode 1000 objects beside a plain copy", "BM_EncodeClipboardRecord", "BM_CopyClipboardBytes");
    reporter.printRatio("decode 1000 objects beside a plain copy", "BM_DecodeClipboardRecord", "BM_CopyClipboardBytes");
    benchmark::Shutdown();
    return reporter.exitCode();
}
