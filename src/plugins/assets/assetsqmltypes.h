#pragma once

#include "assetsbackend.h"

#include <QQmlEngine>

namespace Assets {

// The singleton AssetsBackend is the plugin's back end, found through the
// engine's "_assetsBackend" property; the engine never owns it.
struct AssetsBackendForeign
{
    Q_GADGET
    QML_FOREIGN(Assets::AssetsBackend)
    QML_NAMED_ELEMENT(AssetsBackend)
    QML_SINGLETON

public:
    static AssetsBackend *create(QQmlEngine *engine, QJSEngine *scriptEngine);
};

} // namespace Assets
