#pragma once

#include <designercore/model/modelids.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace DesignerCore {
class ProjectStorageInterface;
}

namespace QmlModelIntegration {

// The type of one object of the project. The type access is the model's
// reference to the open project's storage; it only tells values of
// different projects apart.
class ObjectTypeValue
{
    Q_GADGET
    QML_VALUE_TYPE(objectType)
    Q_PROPERTY(bool isValid READ isValid CONSTANT FINAL)

public:
    using TypeAccess = DesignerCore::ProjectStorageInterface *const *;

    ObjectTypeValue() = default;
    ObjectTypeValue(Ids::TypeId typeId, TypeAccess typeAccess) noexcept
        : m_typeId(typeId)
        , m_typeAccess(typeAccess)
    {}

    bool isValid() const noexcept { return m_typeId.isValid(); }
    Ids::TypeId typeId() const noexcept { return m_typeId; }

    // Invalid values never compare equal, not even to themselves.
    friend bool operator==(const ObjectTypeValue &first, const ObjectTypeValue &second) noexcept
    {
        return first.m_typeId.isValid() && first.m_typeId == second.m_typeId
               && first.m_typeAccess == second.m_typeAccess;
    }

private:
    Ids::TypeId m_typeId;
    TypeAccess m_typeAccess = nullptr;
};

} // namespace QmlModelIntegration
