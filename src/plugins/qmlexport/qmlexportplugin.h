#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

namespace QmlExport {

class QmlExportPluginPrivate;

// The commands "Export to QML..." and "Preview QML".
class QmlExportPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "qmlexport.json")

public:
    QmlExportPlugin();
    ~QmlExportPlugin() override;

    void initialize(const QStringList &arguments) override;

private:
    std::unique_ptr<QmlExportPluginPrivate> d;
};

} // namespace QmlExport
