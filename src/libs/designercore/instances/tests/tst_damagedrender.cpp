// A hand-edited project file opened with both render processes running: a
// value of the wrong type leaves the rest of the page rendered and neither
// process ends.
#include <designercore/testsupport/instancestesthelpers.h>
#include <designercore/testsupport/puppetroad.h>

#include <designercore/projectmodel/projectmodeltransaction.h>

#include <systemstorage/builtinids.h>
#include <designercore/testsupport/damagedprojects.h>
#include <testsupport/messagecapture.h>

#include <QImage>
#include <QProcess>

#include <format>
#include <limits>
#include <map>
#include <vector>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

class DamagedRender : public PuppetRoad
{
protected:
    void TearDown() override
    {
        PuppetRoad::TearDown();
        m_model.removeObserver(&m_rendered);
    }

    QImage image(NodeId node) const
    {
        const auto found = m_rendered.images.find(node.internalId());
        return found == m_rendered.images.end() ? QImage{} : found->second;
    }

    Rendered m_rendered;
};

TEST_F(DamagedRender, AWrongTypedValueRendersTheRestOfThePageAndNeitherRenderProcessEnds)
{
    int crashes = 0;
    m_manager->setCrashCallback([&] { ++crashes; });
    std::vector<qint64> processes;
    for (const Instances::PuppetConnection &connection : m_manager->connections())
        processes.push_back(connection.process ? connection.process->processId() : 0);
    ASSERT_EQ(processes.size(), 2u);
    ASSERT_TRUE(std::ranges::none_of(processes, [](qint64 id) { return id == 0; }));

    // The table's file with the card's width stored as text; by hand as well
    // the card made a shape, the kind whose size a wrong value once sent into
    // endless recursion in the render process, and its height made infinite,
    // a number of the right type that no item can take.
    TestSupport::DamagedProjects files(std::filesystem::path(m_dir.filePath(QStringLiteral("made")).toStdString()));
    QByteArray wrongTyped;
    for (const TestSupport::ProjectFileCase &c : files.opening()) {
        if (c.name == "wrong-typed value")
            wrongTyped = c.bytes;
    }
    ASSERT_FALSE(wrongTyped.isEmpty());
    const TypeId shape{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick.Shapes"), "Shape"))};
    ASSERT_TRUE(shape.isValid());
    const PropertyId height(files.ids().card, declaration(shape, "height"));
    const std::filesystem::path path(m_dir.filePath(QStringLiteral("Project.orvex")).toStdString());
    m_model.detachProject();
    m_handler.setStore(nullptr);
    m_notifier.setStorage(nullptr);
    m_currentStorage = nullptr;
    m_resources.reset();
    for (const char *suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix);
    ASSERT_TRUE(TestSupport::DamagedProjects::write(path, wrongTyped));
    {
        Sqlite::DatabaseSettings settings;
        settings.path = Utils::InlinePathString(path.string());
        settings.journalMode = Sqlite::JournalMode::Wal;
        settings.lockingMode = Sqlite::LockingMode::Normal;
        Sqlite::Database database(settings);
        Sqlite::DatabaseLockGuard lock{database};
        database.execute(std::format("UPDATE objects SET type_id = {} WHERE id = {}", shape.internalId(),
                                     files.ids().card.internalId()));
        database.execute(std::format("UPDATE properties SET kind = 2, value = 9e999 WHERE id = {}",
                                     static_cast<long long>(height.internalId())));
    }

    TestSupport::MessageCapture capture;
    m_model.addObserver(&m_rendered);
    reopen();
    // Read, and sent to the render processes, as the nearest height in range.
    ASSERT_EQ(m_resources->storage().fetchPropertyValue(height), PropertyValue(65535.0));

    // The card's title renders.
    const NodeId title = files.ids().title;
    ASSERT_TRUE(waitFor([&] { return !image(title).isNull(); }));
    EXPECT_EQ(capture.messages().filter(QStringLiteral("wrong type")).size(), 1) << capture.messages().join('\n').toStdString();

    // Both processes still take edits: the card's new opacity is reported
    // back, the title's new text comes as a new image.
    const QImage before = image(title);
    const PropertyId opacity(files.ids().card, declaration(shape, "opacity"));
    {
        ProjectModelTransaction transaction{m_model, "Edit"};
        m_model.setProperty(opacity, 0.5);
        m_model.setProperty(PropertyId(title, declaration(BuiltinIds::Type::Text, "text")),
                            Utils::ShortString("Hello again, a longer title"));
    }
    ASSERT_TRUE(waitFor([&] {
        const auto found = m_rendered.values.find(opacity.internalId());
        return found != m_rendered.values.end()
               && found->second == QmlPuppetCommunication::PropertyValue{std::in_place_type<double>, 0.5}
               && image(title).size() != before.size();
    }));

    EXPECT_EQ(crashes, 0);
    EXPECT_FALSE(m_manager->isDown());
    std::vector<qint64> after;
    for (const Instances::PuppetConnection &connection : m_manager->connections()) {
        ASSERT_TRUE(connection.process);
        EXPECT_EQ(connection.process->state(), QProcess::Running) << connection.name.toStdString();
        after.push_back(connection.process->processId());
    }
    EXPECT_EQ(after, processes);
}

} // namespace
