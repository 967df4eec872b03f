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

// The action context of the panel, active while it has focus; other plugins
// register their commands for it.
inline constexpr char PanelContext[] = "Assets::Panel";

class AssetsBackend;
class AssetsModel;
class AssetsPluginPrivate;

// A placed panel; dropping it takes the panel out again.
using TileRegistration = std::shared_ptr<void>;
// Places the panel where the program runs without the tiled main window
// (widget, unique id, title, option value); otherwise the panel stays
// unplaced.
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
