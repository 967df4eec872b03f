// The frame decoder on any bytes: a peer that sends what it likes.

#include <qmlpuppetcommunication/testsupport/testvalues.h>

#include <qmlpuppetcommunication/messageencoding.h>
#include <systemstorage/builtinids.h>

#include <fuzz/fuzzsupport.h>

#include <QGuiApplication>

#include <limits>
#include <vector>

using namespace QmlPuppetCommunication;

namespace {

void ensureApplication()
{
    FuzzSupport::offscreenApplication<QGuiApplication>("fuzz_frame"); // images in frames need it
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto frame = decodeFrame(std::span(reinterpret_cast<const char *>(data), size));
    if (frame) {
        // Whatever decodes goes through the encoder as well, under the sanitizers.
        std::vector<char> buffer(estimateSize(frame->message) + frameReserve);
        (void) encodeFrame(*frame, buffer);
    }
    return 0;
}

namespace {

QByteArray frameOf(std::uint64_t echo, const PuppetMessage &message)
{
    std::vector<char> buffer(estimateSize(message) + frameReserve);
    const auto length = encodeFrame(echo, message, buffer);
    if (!length)
        std::abort();
    return QByteArray(buffer.data(), qsizetype(*length));
}

} // namespace

// One frame of every message, as the encoder writes it; the damaged kinds of
// the frame that hands a scene over; what a hand-edited project file sends
// on: text and no number for numbers, ids at the ends of their range.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    ensureApplication();
    const std::vector<PuppetMessage> messages = TestValues::allMessages();
    int index = 0;
    for (const PuppetMessage &message : messages) {
        FuzzSupport::writeSeed(directory, QStringLiteral("message-%1").arg(index, 2, 10, QLatin1Char('0')),
                               frameOf(std::uint64_t(index + 1), message));
        ++index;
    }
    FuzzSupport::writeDamagedSeeds(directory, frameOf(1, messages.front()), frameHeaderSize);
    constexpr std::int32_t width = 4;
    const std::vector<InstanceEntry> instances{{1, BuiltinIds::Type::Rectangle}, {2, BuiltinIds::Type::Rectangle}};
    FuzzSupport::writeSeed(directory, "wrong-typed-value",
                           frameOf(1, CreateScene{instances, {},
                                                  {{makePropertyKey(1, width), std::string("zzz")},
                                                   {makePropertyKey(2, width), std::numeric_limits<double>::quiet_NaN()}}}));
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    FuzzSupport::writeSeed(directory, "id-out-of-range",
                           frameOf(std::numeric_limits<std::uint64_t>::max(),
                                   ChangeValues{{{makePropertyKey(highest, highest), std::int64_t(1) << 40},
                                                 {makePropertyKey(lowest, -1), Ids::ObjectId(highest)}}}));
}
