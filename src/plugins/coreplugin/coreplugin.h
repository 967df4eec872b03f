#pragma once

#include "actionregistryinterface.h"

#include <extensionsystem/iplugin.h>

namespace Core {

class ICore;

// Builds the application frame: theme and palette, the action manager,
// ICore with its menus and default commands, and the global macro variables.
class CorePlugin final : public ExtensionSystem::IPlugin, public ActionRegistryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "core.json")
    Q_INTERFACES(ActionRegistryInterface)

public:
    CorePlugin();
    ~CorePlugin() override;

    void initialize(const QStringList &arguments) override;
    void extensionsInitialized() override;
    bool delayedInitialize() override;
    ShutdownFlag aboutToShutdown() override;
    QObject *remoteCommand(const QStringList &options, const QString &workingDirectory,
                           const QStringList &arguments) override;

    Command *registerAction(QAction *action, Utils::Id id, const Context &context) override;
    Command *command(Utils::Id id) const override;

public slots:
    void fileOpenRequest(const QString &fileName);

private:
    ICore *m_core = nullptr;
};

} // namespace Core
