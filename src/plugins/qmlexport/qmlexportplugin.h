#pragma once

#include <extensionsystem/iplugin.h>

namespace QmlExport {

class QmlExportPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "qmlexport.json")
};

} // namespace QmlExport
