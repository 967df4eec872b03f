#pragma once

#include "puppetpropertyvalue.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The messages between the main program and a puppet process. Every record
// travels as an array of its fields in declaration order, so the order of the
// members below is part of the wire format.
namespace QmlPuppetCommunication {

struct InstanceEntry
{
    std::int32_t instanceId = 0;
    std::int32_t typeId = 0;
    // The project's name for a type of the project's own (a component), so
    // a puppet that cannot build it can still say which one; empty otherwise.
    std::string typeName{};

    friend bool operator==(const InstanceEntry &, const InstanceEntry &) = default;
};

struct ReparentEntry
{
    std::int32_t instanceId = 0;
    PropertyKey oldParent = 0;
    PropertyKey newParent = 0;
    // The moved instance is ordered relative to this sibling when it is above 0.
    std::int32_t siblingInstanceId = 0;

    friend bool operator==(const ReparentEntry &, const ReparentEntry &) = default;
};

struct Information
{
    QPointF position;
    QSizeF size;
    QSizeF implicitSize;
    QRectF boundingRect;
    QRectF contentItemBoundingRect;
    QTransform parentTransform;
    QTransform transformToParentInstance;
    QTransform contentItemTransform;
    std::int32_t borderWidth = 0;
    bool hasContent = false;
    bool isMovable = false;
    bool isResizable = false;
    bool isInLayoutable = false;
    bool isAnchoredByChildren = false;
    bool isAnchoredBySibling = false;

    friend bool operator==(const Information &, const Information &) = default;
};

struct InstanceInformation
{
    std::int32_t instanceId = 0;
    Information information;

    friend bool operator==(const InstanceInformation &, const InstanceInformation &) = default;
};

// Main program to puppet.

struct CreateScene
{
    std::vector<InstanceEntry> instances;
    std::vector<ReparentEntry> reparents;
    std::vector<PropertyEntry> values;

    friend bool operator==(const CreateScene &, const CreateScene &) = default;
};

struct AddToScene
{
    std::vector<InstanceEntry> instances;
    std::vector<ReparentEntry> reparents;
    std::vector<PropertyEntry> values;

    friend bool operator==(const AddToScene &, const AddToScene &) = default;
};

struct ReparentInstances
{
    std::vector<ReparentEntry> reparents;

    friend bool operator==(const ReparentInstances &, const ReparentInstances &) = default;
};

struct ChangeValues
{
    std::vector<PropertyEntry> values;

    friend bool operator==(const ChangeValues &, const ChangeValues &) = default;
};

struct RemoveInstances
{
    std::vector<std::int32_t> instanceIds;

    friend bool operator==(const RemoveInstances &, const RemoveInstances &) = default;
};

struct RemoveProperties
{
    std::vector<PropertyKey> keys;

    friend bool operator==(const RemoveProperties &, const RemoveProperties &) = default;
};

struct AddImage
{
    std::int32_t imageId = 0;
    // An encoded image file in any format the image reader recognises.
    QByteArray bytes;

    friend bool operator==(const AddImage &, const AddImage &) = default;
};

struct RemoveImage
{
    std::int32_t imageId = 0;

    friend bool operator==(const RemoveImage &, const RemoveImage &) = default;
};

struct Synchronize
{
    friend bool operator==(const Synchronize &, const Synchronize &) = default;
};

// Puppet to main program.

struct InformationChanged
{
    std::vector<InstanceInformation> information;

    friend bool operator==(const InformationChanged &, const InformationChanged &) = default;
};

struct ValuesChanged
{
    std::vector<PropertyEntry> values;

    friend bool operator==(const ValuesChanged &, const ValuesChanged &) = default;
};

struct ImageRendered
{
    std::int32_t instanceId = 0;
    // Travels as width, height, format, bytes per line, device pixel ratio and
    // the pixel bytes.
    QImage image;

    friend bool operator==(const ImageRendered &, const ImageRendered &) = default;
};

struct ImageBatchStarted
{
    friend bool operator==(const ImageBatchStarted &, const ImageBatchStarted &) = default;
};

struct ImageBatchFinished
{
    friend bool operator==(const ImageBatchFinished &, const ImageBatchFinished &) = default;
};

struct ImageBatchCancelled
{
    friend bool operator==(const ImageBatchCancelled &, const ImageBatchCancelled &) = default;
};

struct PuppetAlive
{
    friend bool operator==(const PuppetAlive &, const PuppetAlive &) = default;
};

// Both ways.

struct EndPuppet
{
    friend bool operator==(const EndPuppet &, const EndPuppet &) = default;
};

// The index of each alternative is its wire index.
using PuppetMessage = std::variant<CreateScene,
                                   AddToScene,
                                   ReparentInstances,
                                   ChangeValues,
                                   RemoveInstances,
                                   RemoveProperties,
                                   AddImage,
                                   RemoveImage,
                                   Synchronize,
                                   InformationChanged,
                                   ValuesChanged,
                                   ImageRendered,
                                   ImageBatchStarted,
                                   ImageBatchFinished,
                                   ImageBatchCancelled,
                                   PuppetAlive,
                                   EndPuppet>;

// One message with its echo value; one ring entry holds one frame.
struct MessageFrame
{
    std::uint64_t echo = 0;
    PuppetMessage message;

    friend bool operator==(const MessageFrame &, const MessageFrame &) = default;
};

} // namespace QmlPuppetCommunication
