#pragma once

#include <QObject>

namespace InfinityCanvas {

Q_NAMESPACE
Q_CLASSINFO("QML.Element", "FloatingToolboxItemType")

// What the canvas is set to: the floating toolbox's choice and the tool
// commands' too. Frame to Image name what the create tool makes (its
// CreationKind, through creationTemplate()).
enum class FloatingToolboxItemType : int {
    Pointer = 0,
    Pan = 1,
    Frame = 2,
    Rectangle = 3,
    Ellipse = 4,
    Polygon = 5,
    Star = 6,
    Text = 7,
    TextInput = 8,
    TextEdit = 9,
    Image = 10,
};
Q_ENUM_NS(FloatingToolboxItemType)

} // namespace InfinityCanvas
