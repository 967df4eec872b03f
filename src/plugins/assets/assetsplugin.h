#pragma once

#include <extensionsystem/iplugin.h>

#include <QString>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace DesignerCore {
class ProjectModel;
}

namespace Assets {

class AssetsBackend;
class AssetsModel;
class AssetsPluginPrivate;

// A registered tile; dropping it unregisters the tile.
using TileRegistration = std::shared_ptr<void>;
// Places a panel widget into the main window as a tile: widget, unique id,
// title, option value. The tile registry installs one; until then the panel
// stays unplaced.
using TileRegistrar = std::function<TileRegistration(QWidget *, const QString &, const QString &, int)>;
void setTileRegistrar(TileRegistrar registrar);

// Puts the assets panel into the main window and offers the import to the
// canvas, pasting and the property inspector.
class AssetsPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "assets.json")

public:
    AssetsPlugin();
    ~AssetsPlugin() override;

    void initialize(const QStringList &arguments) override;
    ShutdownFlag aboutToShutdown() override;

    // Throws ExtensionSystem::PluginDependenciesError when not loaded.
    static AssetsPlugin *instance();

    AssetsBackend *backend() const;
    AssetsModel *model() const;
    QWidget *panelWidget() const;

private:
    std::unique_ptr<AssetsPluginPrivate> d;
};

} // namespace Assets
