#pragma once

#include <qmlpuppetcommunication/messages.h>
#include <qmlpuppetcommunication/puppetpropertyvalue.h>

namespace DesignerCore {

// What the rendering process reports, in the puppet protocol's own types: a
// property value (0 no value, 1 binding, 2 integer, 3 number, 4 text, 5
// enumerator, 6 colour, 7 point, 8 rectangle, 9 size, 10 url, 11 list of
// numbers, 12 asset, 13 object, 14 flag) and the fixed-size geometry and
// state record of one instance, which the cache keeps as the bytes it has in
// memory.
using InstancePropertyValue = QmlPuppetCommunication::PropertyValue;
using InstanceInformation = QmlPuppetCommunication::Information;

} // namespace DesignerCore
