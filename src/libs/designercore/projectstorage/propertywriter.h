#pragma once

#include "projectstoragedata.h"

// The write of property values shared by setProperty and object creation:
// the declaration and type checks, the binding checks, and the one protocol
// that stores a (kind, value) pair. Everything runs inside the caller's
// write transaction and throws before the row is touched.

namespace DesignerCore {

// The most links a chain of bindings may have, from the first bound
// property to the one that holds the value. Every write and every new
// property in a chain reads along it, so a chain without end would make
// each of them slower than the one before.
constexpr int LongestBindingChain = 100;

// Writes the value with every check; a binding goes through the binding
// checks. Returns whether the stored row changed.
bool writePropertyValue(ProjectStorage::Data &data, PropertyId property, const PropertyValueView &value);

// The properties bound to `written`, down every chain of bindings, take
// the value: throws ValueOutOfRange, naming the first that would not take
// it written directly and its range.
void checkBoundProperties(ProjectStorage::Data &data, PropertyId written, const PropertyValueView &value);

// Whether a value read from the file fits the property's declared type, by
// the checks a write makes; a declaration that cannot be found accepts it.
bool valueFitsDeclaration(ProjectStorage::Data &data, PropertyId property, const PropertyValueView &value);

// Whether the writer would take the binding of the property to the target
// (a file from elsewhere may hold one it refuses); a declaration that cannot
// be found takes it.
bool bindingFits(ProjectStorage::Data &data, PropertyId bound, PropertyId target);

// Makes the property hold the object, which is being created with the given
// type: the declaration must accept an object of that type. Any earlier
// value, also an object the property held, is replaced.
void writeObjectValue(ProjectStorage::Data &data, PropertyId property, ObjectId object, TypeId objectType);

} // namespace DesignerCore
