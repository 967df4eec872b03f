/*
 * Lets tests describe a scene, send it to a running puppet process and read what comes back.
 * SceneBuilder collects instances, parents and values under ids looked up in the system storage,
 * and StageFixture sends messages and searches the received frames. Its searches work on indexes
 * into frames(): a test keeps a position, and nextBatch and sceneImages move it past what they
 * have consumed.
 */
#pragma once

#include "puppettesthelpers.h"

#include <qmlpuppetcommunication/testsupport/puppetharness.h>
#include <systemstorage/puppetsystemstorage.h>
#include <systemstorage/systemstorage.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <set>
#include <testsupport/treepaths.h>

namespace PuppetTesting {

inline std::int32_t builtInType(const char *module, const char *name)
{
    return std::int32_t(SystemStorage::typeId(SystemStorage::moduleId(module), name));
}

inline std::int32_t propertyOf(std::int32_t type, const char *name)
{
    return QmlPuppetCommunication::SystemStorage::findProperty(type, name);
}

// An unknown name gives a default-constructed id, so callers test isValid before using it.
inline Ids::EnumeratorId enumeratorOf(const char *module, const char *type, const char *name)
{
    const std::int32_t enumeration = builtInType(module, type);
    for (const std::uint64_t id : SystemStorage::type(enumeration).enumeratorIds) {
        if (SystemStorage::enumeratorName(id) == name)
            return Ids::EnumeratorId::create(qint64(id));
    }
    return {};
}

inline QmlPuppetCommunication::PropertyEntry entry(std::int32_t instance, std::int32_t nameId,
                                                   QmlPuppetCommunication::PropertyValue value)
{
    return {QmlPuppetCommunication::makePropertyKey(instance, nameId), std::move(value)};
}

// The ids the scenes of rectangles use.
struct RectangleIds
{
    // The members are initialized in this order, and the lookups below use rectangle, so it has to
    // stay above them.
    std::int32_t item = builtInType("QtQuick", "Item");
    std::int32_t rectangle = builtInType("QtQuick", "Rectangle");
    std::int32_t width = propertyOf(rectangle, "width");
    std::int32_t height = propertyOf(rectangle, "height");
    std::int32_t color = propertyOf(rectangle, "color");
    std::int32_t x = propertyOf(rectangle, "x");
    std::int32_t y = propertyOf(rectangle, "y");
};

// A scene of built-in objects: each object goes into its parent's default
// property, top-level ones onto the canvas.
struct SceneBuilder
{
    QmlPuppetCommunication::CreateScene scene;

    // A parent of 0 adds no reparent entry. add(2, type, 1) records instance 2 and its move from
    // no earlier place (0) to property 0 of instance 1, before no particular sibling (0).
    SceneBuilder &add(std::int32_t id, std::int32_t type, std::int32_t parent = 0, std::string typeName = {})
    {
        scene.instances.push_back({id, type, std::move(typeName)});
        if (parent > 0)
            scene.reparents.push_back({id, 0, QmlPuppetCommunication::makePropertyKey(parent, 0), 0});
        return *this;
    }

    // Values are kept in the order of the calls, and nothing checks that the instance was added.
    SceneBuilder &set(std::int32_t id, std::int32_t nameId, QmlPuppetCommunication::PropertyValue value)
    {
        scene.values.push_back(entry(id, nameId, std::move(value)));
        return *this;
    }
};

// One image batch as a puppet sent it.
struct ImageBatch
{
    std::vector<QmlPuppetCommunication::ImageRendered> images;

    // The first image of that id, or null. The pointer holds only until the images list changes.
    const QmlPuppetCommunication::ImageRendered *imageOf(std::int32_t id) const
    {
        for (const auto &image : images) {
            if (image.instanceId == id)
                return &image;
        }
        return nullptr;
    }
};

// A real orvexstage on a display of its own, driven through real rings.
class StageFixture : public ::testing::Test
{
protected:
    using Harness = QmlPuppetCommunication::Testing::PuppetHarness;

    void startStage(const QString &mode)
    {
        // A failed ASSERT leaves this helper alone, not the test that called it; a test that
        // cannot go on has to check for a fatal failure itself.
        ASSERT_TRUE(m_display.start()) << "Xvfb is needed for rendering";
        startProcess(mode);
    }

    // Another orvexstage on the same display, in place of the one before.
    void startProcess(const QString &mode)
    {
        // The received frames go with the old harness, so indexes a test kept from before no
        // longer apply, and the echo numbers start over.
        m_harness.reset();
        m_echo = 0;
        Harness::Options options;
        options.program = TestSupport::buildPath(QStringLiteral(ORVEXSTAGE_PROGRAM));
        options.mode = mode;
        options.answerCapacity = std::size_t(64) << 20;
        m_harness = std::make_unique<Harness>(options);
        // A process takes its environment when it starts, so the display has to be set before
        // start.
        m_harness->process().setProcessEnvironment(m_display.environment());
        ASSERT_TRUE(m_harness->start()) << m_harness->errorString().toStdString();
    }

    // The counter rises before sending, so the first message after a start carries echo 1 and
    // m_echo is the number of the last one sent.
    void send(const QmlPuppetCommunication::PuppetMessage &message) { m_harness->send(message, ++m_echo); }

    std::vector<QmlPuppetCommunication::MessageFrame> &frames() { return m_harness->frames(); }

    // The first frame from `from` on that holds a message of that kind.
    template<typename Message>
    std::optional<std::size_t> find(std::size_t from) const
    {
        const auto &all = m_harness->frames();
        for (std::size_t index = from; index < all.size(); ++index) {
            if (std::holds_alternative<Message>(all[index].message))
                return index;
        }
        return std::nullopt;
    }

    template<typename Message>
    std::optional<std::size_t> waitFor(std::size_t from, std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        // Each attempt overwrites the result, so after a timeout it is empty. Frames that had
        // already arrived at or after the given index count too.
        std::optional<std::size_t> found;
        Harness::waitFor([&] { return (found = find<Message>(from)).has_value(); }, timeout);
        return found;
    }

    // Waits for the next whole image batch from `from` on; `from` moves past it.
    std::optional<ImageBatch> nextBatch(std::size_t &from, std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        // Each of the two waits has the whole timeout, so a call can take twice as long. On
        // failure the caller's position stays where it was.
        const auto started = waitFor<QmlPuppetCommunication::ImageBatchStarted>(from, timeout);
        if (!started)
            return std::nullopt;
        const auto finished = waitFor<QmlPuppetCommunication::ImageBatchFinished>(*started, timeout);
        if (!finished)
            return std::nullopt;
        ImageBatch batch;
        // With the start at 4 and the finish at 9, frames 5 to 8 have to be images and the
        // position becomes 10. Another kind of message fails the test without ending the loop.
        for (std::size_t index = *started + 1; index < *finished; ++index) {
            const auto *image = std::get_if<QmlPuppetCommunication::ImageRendered>(&frames()[index].message);
            EXPECT_NE(image, nullptr) << "only images inside a batch, got " << frames()[index].message.index();
            if (image)
                batch.images.push_back(*image);
        }
        from = *finished + 1;
        return batch;
    }

    // The images of a scene of `count` instances, which come in batches of
    // a part of the scene each; `from` moves past the last of them.
    std::optional<ImageBatch> sceneImages(std::size_t &from, std::size_t count)
    {
        ImageBatch all;
        std::set<std::int32_t> seen;
        // Counts different ids, not images: for a count of 3, batches with 1, 2 and then 2, 3 are
        // enough and give four images. A count of 0 returns at once.
        while (seen.size() < count) {
            const std::optional<ImageBatch> batch = nextBatch(from);
            if (!batch)
                return std::nullopt;
            for (const auto &image : batch->images) {
                seen.insert(image.instanceId);
                all.images.push_back(image);
            }
        }
        return all;
    }

    // Round trip: everything sent before was handled when the echo returns.
    bool synchronized()
    {
        // Taken before sending, so that answers to earlier messages are not searched.
        const std::size_t from = frames().size();
        send(QmlPuppetCommunication::Synchronize{});
        const std::uint64_t echo = m_echo;
        return Harness::waitFor([&] {
            for (std::size_t index = from; index < frames().size(); ++index) {
                // The echo has to match too, as a PuppetAlive may answer another message.
                if (std::holds_alternative<QmlPuppetCommunication::PuppetAlive>(frames()[index].message)
                    && frames()[index].echo == echo)
                    return true;
            }
            return false;
        });
    }

    // Declared before the harness and so destroyed after it, which keeps the display there while
    // the harness is taken down.
    Display m_display;
    std::unique_ptr<Harness> m_harness;
    std::uint64_t m_echo = 0;
};

} // namespace PuppetTesting
