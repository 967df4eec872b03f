#pragma once

#include <extensionsystem/iplugin.h>

namespace ZizIdozivez {

class ZizIdozivezPluginPrivate;

// Sets up what the designer's panels rely on; shows no panel itself.
class ZizIdozivezPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "zizidozivez.json")

public:
    ZizIdozivezPlugin();
    ~ZizIdozivezPlugin() override;

    void initialize(const QStringList &arguments) override;

    static ZizIdozivezPlugin *instance();

private:
    ZizIdozivezPluginPrivate *d = nullptr;
};

// Shows a caught designer exception in a warning box that does not block.
void showExceptionMessage(std::string_view title, std::string_view text);

} // namespace ZizIdozivez
