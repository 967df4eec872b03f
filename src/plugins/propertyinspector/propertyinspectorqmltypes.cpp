/*
 * Gives QML the back end stored on its engine, or null without an engine or a stored pointer; C++
 * keeps the ownership.
 */
#include "propertyinspectorqmltypes.h"

namespace PropertyInspector {

PropertyInspectorBackend *PropertyInspectorBackendForeign::create(QQmlEngine *engine, QJSEngine *)
{
    auto *backend = engine ? engine->property("propertyInspectorBackend").value<PropertyInspectorBackend *>() : nullptr;
    if (backend)
        QJSEngine::setObjectOwnership(backend, QJSEngine::CppOwnership);
    return backend;
}

} // namespace PropertyInspector
