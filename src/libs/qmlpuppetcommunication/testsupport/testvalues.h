/*
 * Supplies sample data to protocol tests, built up in layers: pixel patterns, property entries and
 * instance information are combined by allMessages() into a list of messages. The values are fixed
 * and deterministic, so two calls give equal contents and a test can compare what it sent with a
 * freshly built copy. The fixture at the end provides the application object that Qt's sockets and
 * processes need.
 */
#pragma once

#include <qmlpuppetcommunication/messages.h>

#include <testsupport/imagebytes.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

// Sample values for the protocol's tests: every alternative and every
// message, with contents that tell fields apart.
namespace TestValues {

using namespace QmlPuppetCommunication;

// Fills the image with pixels that depend on their position, so shifted or swapped lines show up.
inline QImage patternImage(int width, int height, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        // The depth test keeps these 32-bit writes away from formats with other pixel sizes. The
        // product wraps at 32 bits and the shift clears the top byte, which then becomes opaque
        // alpha: (0, 0) gives 0xff000000 and (1, 0) gives 0xff538453.
        for (int x = 0; x < width && image.depth() == 32; ++x)
            line[x] = 0xff000000u | quint32(x * 7 + y * 131) * 2654435761u >> 8;
    }
    // Differs from the default of 1, so a ratio lost on the way can be noticed.
    image.setDevicePixelRatio(2);
    return image;
}

inline std::vector<PropertyEntry> entriesOfEveryAlternative()
{
    // Each entry has its own key. Several values catch narrow handling: 1 << 40 does not fit 32
    // bits, "grüße" has five letters but seven UTF-8 bytes, and the URL holds a space and a
    // non-ASCII letter.
    return {
        {makePropertyKey(1, 1), std::monostate{}},
        {makePropertyKey(1, 2), Int64Record{-5}},
        {makePropertyKey(1, 3), std::int64_t(1) << 40},
        {makePropertyKey(1, 4), 3.25},
        {makePropertyKey(1, 5), std::string("grüße")},
        {makePropertyKey(1, 6), Ids::EnumeratorId(Ids::BasicId<Ids::Kind::Type>(612), 3)},
        {makePropertyKey(1, 7), QColor(10, 20, 30, 40)},
        {makePropertyKey(1, 8), QPointF(1.5, -2.5)},
        {makePropertyKey(1, 9), QRectF(1, 2, 3, 4)},
        {makePropertyKey(1, 10), QSizeF(5, 6)},
        {makePropertyKey(1, 11), QUrl("https://example.org/a b?q=ä")},
        {makePropertyKey(1, 12), QList<double>{1, 2, 3}},
        {makePropertyKey(1, 13), Ids::AssetId(44)},
        {makePropertyKey(1, 14), Ids::ObjectId(0x2000001)},
        {makePropertyKey(1, 15), true},
    };
}

// The seed changes the position, width, parent translation and border width: seed 2 gives position
// (2, -2) and width 12.
inline Information sampleInformation(int seed)
{
    Information information;
    information.position = QPointF(seed, -seed);
    information.size = QSizeF(10 + seed, 20);
    information.implicitSize = QSizeF(-1, -1);
    information.boundingRect = QRectF(0, 0, 10, 20);
    information.contentItemBoundingRect = QRectF(1, 1, 8, 18);
    information.parentTransform = QTransform::fromTranslate(seed, 2);
    information.transformToParentInstance = QTransform().rotate(30);
    // Nine different elements, so that a swapped or dropped one is visible.
    information.contentItemTransform = QTransform(1, 2, 3, 4, 5, 6, 7, 8, 9);
    information.borderWidth = seed;
    information.hasContent = true;
    information.isResizable = true;
    information.isAnchoredBySibling = true;
    return information;
}

inline QByteArray pngBytes(const QImage &image)
{
    return TestSupport::imageFileBytes(image);
}

inline std::vector<PuppetMessage> allMessages()
{
    // Only the third instance carries a name.
    const std::vector<InstanceEntry> instances{{1, 612}, {2, 5}, {3, 0x2000001, "Card"}};
    const std::vector<ReparentEntry> reparents{{2, makePropertyKey(1, 40), makePropertyKey(3, 41), 4}};
    const std::vector<PropertyEntry> values = entriesOfEveryAlternative();
    // AddToScene covers the sparse case: no reparenting and a single value, the 3.25 at index 3.
    // AddImage carries encoded file bytes, whereas ImageRendered carries the image itself.
    return {
        CreateScene{instances, reparents, values},
        AddToScene{instances, {}, {values[3]}},
        ReparentInstances{reparents},
        ChangeValues{values},
        RemoveInstances{{1, 2, -3}},
        RemoveProperties{{makePropertyKey(7, 34), -1}},
        AddImage{9, pngBytes(patternImage(3, 2))},
        RemoveImage{9},
        Synchronize{},
        InformationChanged{{{1, sampleInformation(1)}, {2, sampleInformation(2)}}},
        ValuesChanged{values},
        ImageRendered{5, patternImage(7, 3)},
        ImageBatchStarted{},
        ImageBatchFinished{},
        ImageBatchCancelled{},
        PuppetAlive{},
        EndPuppet{},
    };
}

// A test that needs the application object, for sockets and processes.
class ApplicationTest : public testing::Test
{
private:
    // QCoreApplication keeps referring to argc and argv, so these members must be declared before
    // it and outlive it. The name's six bytes include the terminator.
    int m_argc = 1;
    char m_name[6] = "tests";
    char *m_argv[2] = {m_name, nullptr};
    QCoreApplication m_application{m_argc, m_argv};
};

} // namespace TestValues
