/*
 * Plays the puppet process for tests: it answers commands through the client interface with
 * replies that carry back what arrived, often in fields that normally mean something else.
 * runEchoPuppet maps the command ring's header, hands it to the puppet, whose factory passes it to
 * the server, and then runs the event loop. The header is only read here, and only the stall in
 * removeImage needs it.
 */
#include "echoserver.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <sys/mman.h>

#include <cstring>
#include <thread>

namespace QmlPuppetCommunication::Testing {

namespace {

constexpr char rawImageMagic[] = "RAWIMAGE";
// Eight bytes of magic and two 32-bit sizes, 16 in all. The magic array also has a terminator,
// which is not written.
constexpr qsizetype rawHeaderSize = 8 + 2 * sizeof(std::int32_t);

class EchoPuppet final : public ZizIdozivez::NodeInstanceClientProxy
{
public:
    explicit EchoPuppet(const RingHeader *commandRingHeader)
    {
        // The server keeps this raw pointer, so the mapping has to outlive it.
        setUp([commandRingHeader](ZizIdozivez::PuppetMode, NodeInstanceClientInterface *client) {
            return std::make_unique<EchoServer>(client, commandRingHeader);
        });
    }
};

} // namespace

// ARGB32 takes four bytes a pixel, so rows have no padding: 2 by 3 pixels give 16 + 24 = 40 bytes.
// Numbers are in the machine's own byte order.
QByteArray rawImageBytes(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const std::int32_t size[] = {image.width(), image.height()};
    QByteArray bytes;
    bytes.reserve(rawHeaderSize + image.sizeInBytes());
    bytes.append(rawImageMagic, 8);
    bytes.append(reinterpret_cast<const char *>(size), sizeof size);
    bytes.append(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    return bytes;
}

// The image returned does not copy the pixels: it points into the given bytes, which must stay
// alive and unchanged as long as it is used.
QImage imageFromRawBytes(const QByteArray &bytes)
{
    if (!bytes.startsWith(rawImageMagic) || bytes.size() < rawHeaderSize)
        return {};
    std::int32_t size[2];
    std::memcpy(size, bytes.constData() + 8, sizeof size);
    // Dividing avoids the overflow that multiplying two untested sizes could cause. For 2 by 3
    // pixels, 24 / 4 / 2 is 3 rows, just enough.
    if (size[0] <= 0 || size[1] <= 0 || (bytes.size() - rawHeaderSize) / 4 / size[0] < size[1])
        return {};
    return QImage(reinterpret_cast<const uchar *>(bytes.constData() + rawHeaderSize), size[0], size[1],
                  QImage::Format_ARGB32);
}

EchoServer::EchoServer(NodeInstanceClientInterface *client, const RingHeader *commandRingHeader)
    : m_client(client)
    , m_commandRingHeader(commandRingHeader)
{}

// Each position carries the instance id as x and the type id as y. Information goes out before the
// values.
void EchoServer::answerScene(const std::vector<InstanceEntry> &instances, const std::vector<PropertyEntry> &values)
{
    InformationChanged information;
    for (const InstanceEntry &instance : instances) {
        Information record;
        record.position = QPointF(instance.instanceId, instance.typeId);
        information.information.push_back({instance.instanceId, record});
    }
    m_client->informationChanged(information);
    m_client->valuesChanged({values});
}

void EchoServer::createScene(const CreateScene &command)
{
    answerScene(command.instances, command.values);
}

void EchoServer::addToScene(const AddToScene &command)
{
    answerScene(command.instances, command.values);
}

// The border width carries the sibling's id back.
void EchoServer::reparentInstances(const ReparentInstances &command)
{
    InformationChanged information;
    for (const ReparentEntry &entry : command.reparents) {
        Information record;
        record.borderWidth = entry.siblingInstanceId;
        information.information.push_back({entry.instanceId, record});
    }
    m_client->informationChanged(information);
}

void EchoServer::changeValues(const ChangeValues &command)
{
    m_client->valuesChanged({command.values});
}

// One null image for each id, in the order received, between the start and the end of a batch.
void EchoServer::removeInstances(const RemoveInstances &command)
{
    m_client->imageBatchStarted();
    for (const std::int32_t instanceId : command.instanceIds)
        m_client->imageRendered(instanceId, QImage());
    m_client->imageBatchFinished();
}

// An empty value for each key shows which ones arrived.
void EchoServer::removeProperties(const RemoveProperties &command)
{
    ValuesChanged values;
    for (const PropertyKey key : command.keys)
        values.values.push_back({key, std::monostate{}});
    m_client->valuesChanged(values);
}

void EchoServer::synchronize(const Synchronize &)
{
    m_client->valuesChanged({});
}

void EchoServer::addImage(const AddImage &command)
{
    // Raw bytes are tried first; anything without their header goes to Qt's decoders, and the
    // image stays null if those fail too.
    QImage image = imageFromRawBytes(command.bytes);
    if (image.isNull())
        image = QImage::fromData(command.bytes);
    m_client->imageRendered(command.imageId, image);
}

// The image id selects the behaviour: one throws, one stalls, and the others cancel the batch.
void EchoServer::removeImage(const RemoveImage &command)
{
    if (command.imageId == throwingImageId)
        throw std::runtime_error("server failure");
    if (command.imageId != stallImageId) {
        m_client->imageBatchCancelled();
        return;
    }
    bool sawWaitingWriter = false;
    // Bounds the stall, so a writer that never waits gives the answer false instead of a hang.
    // Without a header the loop is skipped and the answer is false at once.
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    while (m_commandRingHeader && !deadline.hasExpired()) {
        if (m_commandRingHeader->writerWaiting.load() != 0) {
            sawWaitingWriter = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ValuesChanged answer;
    answer.values.push_back(PropertyEntry{0, sawWaitingWriter});
    m_client->valuesChanged(answer);
}

int runEchoPuppet(int argc, char **argv)
{
    QCoreApplication application(argc, argv);

    // The command ring's header, for watching the main program's writer.
    const RingHeader *commandRingHeader = nullptr;
    bool ok = false;
    // A missing or non-numeric argument leaves ok false and the header null.
    const int commandDescriptor = application.arguments().value(3).toInt(&ok);
    if (ok) {
        // Shared, so the writer's changes show up here; read-only, as this side just watches. The
        // mapping stays until the process ends.
        void *header = ::mmap(nullptr, pageSize(), PROT_READ, MAP_SHARED, commandDescriptor, 0);
        if (header != MAP_FAILED)
            commandRingHeader = static_cast<const RingHeader *>(header);
    }

    auto puppet = std::make_unique<EchoPuppet>(commandRingHeader);
    const int exitCode = application.exec();
    // Ends the puppet while the application object still exists.
    puppet.reset();
    return exitCode;
}

} // namespace QmlPuppetCommunication::Testing
