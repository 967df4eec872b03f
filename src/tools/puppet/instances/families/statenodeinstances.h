/*
 * Declares the instances behind states and the change objects inside them. Anchor changes ignore
 * edits, property changes forward theirs to the stored change and possibly to the live target, and
 * states can be switched on and off. While a state is active, edits to ordinary objects are
 * offered to it first through its update and reset methods.
 */
#pragma once

#include "instances/base/objectnodeinstance.h"

namespace ZizIdozivez::Internal {

// Moves, writes and resets have no effect here, and a read gives an invalid QVariant, so an edit
// aimed at such an object leaves it as it was.
class AnchorChangesObjectNodeInstance : public ObjectNodeInstance
{
public:
    using ObjectNodeInstance::ObjectNodeInstance;
    void reparent(const Pointer &, const QByteArray &, const Pointer &, const QByteArray &) override {}
    void setPropertyVariant(const QByteArray &, const QVariant &) override {}
    void setPropertyBinding(const QByteArray &, const QString &) override {}
    QVariant property(std::int32_t) const override { return {}; }
    void resetProperty(const QByteArray &) override {}
};

class PropertyChangesObjectNodeInstance : public ObjectNodeInstance
{
public:
    using ObjectNodeInstance::ObjectNodeInstance;
    bool isPropertyChange() const override { return true; }
    void reparent(const Pointer &oldParent, const QByteArray &oldParentProperty, const Pointer &newParent,
                  const QByteArray &newParentProperty) override;
    void setPropertyVariant(const QByteArray &name, const QVariant &value) override;
    void setPropertyBinding(const QByteArray &name, const QString &expression) override;
    QVariant property(std::int32_t propertyId) const override;
    void resetProperty(const QByteArray &name) override;
};

class StateObjectNodeInstance : public ObjectNodeInstance
{
public:
    using ObjectNodeInstance::ObjectNodeInstance;
    void reparent(const Pointer &oldParent, const QByteArray &oldParentProperty, const Pointer &newParent,
                  const QByteArray &newParentProperty) override;
    void setPropertyVariant(const QByteArray &name, const QVariant &value) override;
    void setPropertyBinding(const QByteArray &name, const QString &expression) override;
    void activateState() override;
    void deactivateState() override;
    bool updateStateVariant(const Pointer &target, const QByteArray &name, const QVariant &value) override;
    bool updateStateBinding(const Pointer &target, const QByteArray &name, const QString &expression) override;
    bool resetStateProperty(const Pointer &target, const QByteArray &name, const QVariant &resetValue) override;

private:
    // True only for a QQuickState that has a state group; a state moved out of its group must not
    // be activated again.
    bool belongsToGroup() const;
};

} // namespace ZizIdozivez::Internal
