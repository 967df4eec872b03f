/*
 * Edits states and property changes while one state may be in force on the scene. The host
 * remembers that active state, and switching a state on or off records it there before Qt applies
 * or reverts it. A write to a property change goes into the stored change and also reaches the
 * target when the change belongs to the active state. A new binding, or a move of the active
 * state, is bracketed by switching the state off and on. The update and reset methods of a state
 * return whether the state took the change.
 */
#include "statenodeinstances.h"

#include "itemnodeinstance.h"
#include "instances/base/nodeinstancehost.h"

#include <private/qquickdesignersupportpropertychanges_p.h>
#include <private/qquickdesignersupportstates_p.h>
#include <private/qquickstate_p.h>

namespace ZizIdozivez::Internal {

void PropertyChangesObjectNodeInstance::reparent(const Pointer &oldParent, const QByteArray &oldParentProperty,
                                                 const Pointer &newParent, const QByteArray &newParentProperty)
{
    QObject *ownObject = object();
    // Detaching has to see the state the object sits in before the move, and attaching the one it
    // sits in afterwards, so the base class moves it in between.
    if (ownObject)
        QQuickDesignerSupportPropertyChanges::detachFromState(ownObject);
    ObjectNodeInstance::reparent(oldParent, oldParentProperty, newParent, newParentProperty);
    if (ownObject)
        QQuickDesignerSupportPropertyChanges::attachToState(ownObject);
}

void PropertyChangesObjectNodeInstance::setPropertyVariant(const QByteArray &name, const QVariant &value)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;
    // Properties of the PropertyChanges object itself, such as target, are written like those of
    // other objects; the remaining names describe a change to the target.
    if (QQuickDesignerSupportPropertyChanges::isNormalProperty(name)) {
        ObjectNodeInstance::setPropertyVariant(name, value);
        return;
    }
    QQuickDesignerSupportPropertyChanges::changeValue(ownObject, name, value);
    QObject *target = QQuickDesignerSupportPropertyChanges::targetObject(ownObject);
    NodeInstanceHost *server = host();
    if (!target || !server)
        return;
    const Pointer state = server->activeState();
    // The target shows the new value at once only if this change belongs to the active state.
    // Otherwise the value just stays stored until that state is switched on.
    if (state && state->object() == QQuickDesignerSupportPropertyChanges::stateObject(ownObject)) {
        if (const Pointer targetInstance = server->instanceForObject(target); targetInstance && targetInstance->isValid())
            targetInstance->setPropertyVariant(name, value);
    }
}

void PropertyChangesObjectNodeInstance::setPropertyBinding(const QByteArray &name, const QString &expression)
{
    QObject *ownObject = object();
    if (!ownObject)
        return;
    if (QQuickDesignerSupportPropertyChanges::isNormalProperty(name)) {
        ObjectNodeInstance::setPropertyBinding(name, expression);
        return;
    }
    // The pointer is kept locally because deactivateState() clears the host's active state, and
    // the same state has to be switched on again below. The new expression takes effect through
    // that renewed activation.
    NodeInstanceHost *server = host();
    Pointer state = server ? server->activeState() : Pointer();
    const bool wasActive = state && state->object() == QQuickDesignerSupportPropertyChanges::stateObject(ownObject);
    if (wasActive)
        state->deactivateState();
    QQuickDesignerSupportPropertyChanges::changeExpression(ownObject, name, expression);
    if (wasActive)
        state->activateState();
}

// Reads the value stored in the change, not what the target currently shows; without an object the
// result is an invalid QVariant.
QVariant PropertyChangesObjectNodeInstance::property(std::int32_t propertyId) const
{
    QObject *ownObject = object();
    return ownObject ? QQuickDesignerSupportPropertyChanges::getProperty(ownObject, propertyName(propertyId))
                     : QVariant();
}

void PropertyChangesObjectNodeInstance::resetProperty(const QByteArray &name)
{
    if (QObject *ownObject = object())
        QQuickDesignerSupportPropertyChanges::removeProperty(ownObject, name);
}

void StateObjectNodeInstance::reparent(const Pointer &oldParent, const QByteArray &oldParentProperty,
                                       const Pointer &newParent, const QByteArray &newParentProperty)
{
    // Read before the move, since deactivateState() empties the host's record of the active state.
    NodeInstanceHost *server = host();
    const Pointer active = server ? server->activeState() : Pointer();
    // The active state itself is switched off while its group can still
    // undo it; switched on again, it must have landed in a group, as a
    // state taken out of every group has none to switch.
    const bool movesActive = active && active.get() == this;
    if (movesActive)
        deactivateState();
    ObjectNodeInstance::reparent(oldParent, oldParentProperty, newParent, newParentProperty);
    // When another state is the active one it is asked to activate too; activateState() returns
    // early if that state is still in force.
    if (active && active->isValid() && (!movesActive || belongsToGroup()))
        active->activateState();
}

bool StateObjectNodeInstance::belongsToGroup() const
{
    const auto *state = qobject_cast<const QQuickState *>(object());
    return state && state->stateGroup();
}

// A "when" condition would let the state group switch to this state by itself, while here states
// are switched by activateState() and deactivateState(); it is dropped for values and bindings
// alike.
void StateObjectNodeInstance::setPropertyVariant(const QByteArray &name, const QVariant &value)
{
    if (name != "when")
        ObjectNodeInstance::setPropertyVariant(name, value);
}

void StateObjectNodeInstance::setPropertyBinding(const QByteArray &name, const QString &expression)
{
    if (name != "when")
        ObjectNodeInstance::setPropertyBinding(name, expression);
}

void StateObjectNodeInstance::activateState()
{
    QObject *state = object();
    NodeInstanceHost *server = host();
    // Repeated calls end here, so a state in force is not applied a second time.
    if (!state || !server || QQuickDesignerSupportStates::isStateActive(state, context()))
        return;
    const Pointer self = server->instanceForObject(state);
    if (!self || !self->isValid())
        return;
    server->setActiveState(self);
    // Applying a state may change objects throughout the scene, so the groups are watched before
    // Qt writes the first value.
    server->watchAllGroups();
    QQuickDesignerSupportStates::activateState(state, context());
    markContentDirty(server->canvasRootItem());
}

void StateObjectNodeInstance::deactivateState()
{
    QObject *state = object();
    NodeInstanceHost *server = host();
    if (!state || !server || !QQuickDesignerSupportStates::isStateActive(state, context()))
        return;
    // The record is emptied before Qt restores the values, so writes during the restoring find no
    // active state.
    server->setActiveState({});
    server->watchAllGroups();
    QQuickDesignerSupportStates::deactivateState(state);
}

// False means the state holds no entry for this property or something is missing; the caller then
// writes to the target itself.
bool StateObjectNodeInstance::updateStateVariant(const Pointer &target, const QByteArray &name, const QVariant &value)
{
    QObject *state = object();
    return state && target && target->object()
           && QQuickDesignerSupportStates::changeValueInRevertList(state, target->object(), name, value);
}

bool StateObjectNodeInstance::updateStateBinding(const Pointer &target, const QByteArray &name,
                                                 const QString &expression)
{
    QObject *state = object();
    return state && target && target->object()
           && QQuickDesignerSupportStates::updateStateBinding(state, target->object(), name, expression);
}

bool StateObjectNodeInstance::resetStateProperty(const Pointer &target, const QByteArray &name,
                                                 const QVariant &resetValue)
{
    QObject *state = object();
    return state && target && target->object()
           && QQuickDesignerSupportStates::resetStateProperty(state, target->object(), name, resetValue);
}

} // namespace ZizIdozivez::Internal
