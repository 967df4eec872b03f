/*
 * Stores the property half of a batch entry, skipping equal assignments.
 */
#include "propertysetvalue.h"

namespace QmlModelIntegration {

void PropertySetValue::setProperty(const ProjectPropertyValue &property)
{
    if (!(m_property == property))
        m_property = property;
}

} // namespace QmlModelIntegration
