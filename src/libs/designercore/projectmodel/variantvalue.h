#pragma once

#include <designercore/model/propertyvalue.h>

class QVariant;

namespace DesignerCore {

class ProjectStorageInterface;

// A value handed over by QML or the property inspector, as the property
// takes it: numbers follow the declared int or double, a number array into a
// list of doubles becomes that list. A QJSValue is unwrapped first. Throws
// std::invalid_argument for a url and for types no property holds.
PropertyValue propertyValueFromVariant(PropertyId property,
                                       const QVariant &value,
                                       const ProjectStorageInterface &storage);

} // namespace DesignerCore
