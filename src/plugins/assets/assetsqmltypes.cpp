/*
 * Hands QML the back end stored on its engine, kept under C++ ownership, or null when the property
 * is missing.
 */
#include "assetsqmltypes.h"

namespace Assets {

AssetsBackend *AssetsBackendForeign::create(QQmlEngine *engine, QJSEngine *)
{
    auto *backend = engine ? engine->property("_assetsBackend").value<AssetsBackend *>() : nullptr;
    if (backend) {
        QJSEngine::setObjectOwnership(backend, QJSEngine::CppOwnership);
        backend->setScriptEngine(engine);
    }
    return backend;
}

} // namespace Assets
