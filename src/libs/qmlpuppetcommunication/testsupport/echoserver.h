#pragma once

#include <qmlpuppetcommunication/nodeinstanceclientproxy.h>

#include <QByteArray>
#include <QImage>

namespace QmlPuppetCommunication::Testing {

// An AddImage payload that carries raw ARGB32 pixels instead of an image
// file, so that large images need no encoding on either side.
QByteArray rawImageBytes(const QImage &image);
// Refers to the bytes without copying them: keep them while the image lives.
QImage imageFromRawBytes(const QByteArray &bytes);

// RemoveImage with this id makes the echo server hold up the puppet's
// receive loop until the main program waits for space in the command ring.
inline constexpr std::int32_t stallImageId = -1;
// RemoveImage of this id throws out of the server.
inline constexpr std::int32_t throwingImageId = -2;

// A node-instance server that answers each command with what it received:
//   CreateScene, AddToScene: InformationChanged with one record per instance
//     (position = instance id, type id), then ValuesChanged with the values;
//   ReparentInstances: InformationChanged (border width = sibling id);
//   ChangeValues: ValuesChanged with the same values;
//   RemoveInstances: an image batch with a null image per instance;
//   RemoveProperties: ValuesChanged with an empty value per key;
//   Synchronize: an empty ValuesChanged (the endpoint adds PuppetAlive);
//   AddImage: ImageRendered with the decoded image;
//   RemoveImage: ImageBatchCancelled, or for stallImageId the stall above, or
//   for throwingImageId a std::runtime_error "server failure"
//     and then ValuesChanged {0: whether the wait was seen}.
class EchoServer final : public NodeInstanceServerInterface
{
public:
    // `commandRingHeader` is the command ring's header, mapped read-only.
    EchoServer(NodeInstanceClientInterface *client, const RingHeader *commandRingHeader);

    void createScene(const CreateScene &command) override;
    void addToScene(const AddToScene &command) override;
    void reparentInstances(const ReparentInstances &command) override;
    void changeValues(const ChangeValues &command) override;
    void removeInstances(const RemoveInstances &command) override;
    void removeProperties(const RemoveProperties &command) override;
    void synchronize(const Synchronize &command) override;
    void addImage(const AddImage &command) override;
    void removeImage(const RemoveImage &command) override;

private:
    void answerScene(const std::vector<InstanceEntry> &instances, const std::vector<PropertyEntry> &values);

    NodeInstanceClientInterface *m_client;
    const RingHeader *m_commandRingHeader;
};

// The puppet program of the tests: the library's endpoint serving an echo
// server. Takes the puppet's usual four arguments.
int runEchoPuppet(int argc, char **argv);

} // namespace QmlPuppetCommunication::Testing
