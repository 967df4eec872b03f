/*
 * Hands QML the back end stored on its engine, or null, marked so the JavaScript garbage collector
 * leaves it alone.
 */
#include "componentsqmltypes.h"

namespace Components {

ComponentsBackend *ComponentsBackendForeign::create(QQmlEngine *engine, QJSEngine *)
{
    auto *backend = engine ? engine->property("_componentsBackend").value<ComponentsBackend *>() : nullptr;
    if (backend)
        QJSEngine::setObjectOwnership(backend, QJSEngine::CppOwnership);
    return backend;
}

} // namespace Components
