#pragma once

#include "componentsbackend.h"

#include <QQmlEngine>

namespace Components {

// The singleton ComponentsBackend is the plugin's back end, found through the
// engine's "_componentsBackend" property; the engine never owns it.
struct ComponentsBackendForeign
{
    Q_GADGET
    QML_FOREIGN(Components::ComponentsBackend)
    QML_NAMED_ELEMENT(ComponentsBackend)
    QML_SINGLETON

public:
    static ComponentsBackend *create(QQmlEngine *engine, QJSEngine *scriptEngine);
};

} // namespace Components
