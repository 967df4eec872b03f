// The frame decoder on any bytes: a peer that sends what it likes.

#include "../tests/testvalues.h"

#include <qmlpuppetcommunication/messageencoding.h>

#include <fuzz/fuzzsupport.h>

#include <QGuiApplication>

#include <vector>

using namespace QmlPuppetCommunication;

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_frame";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv); // images in frames need it
    FuzzSupport::silenceMessages();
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

// One frame of every message, as the encoder writes it.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    ensureApplication();
    int index = 0;
    for (const PuppetMessage &message : TestValues::allMessages()) {
        std::vector<char> buffer(estimateSize(message) + frameReserve);
        const auto length = encodeFrame(std::uint64_t(index + 1), message, buffer);
        if (!length)
            std::abort();
        FuzzSupport::writeSeed(directory, QStringLiteral("message-%1").arg(index++, 2, 10, QLatin1Char('0')),
                               QByteArray(buffer.data(), qsizetype(*length)));
    }
}
