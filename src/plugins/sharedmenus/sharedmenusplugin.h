#pragma once

#include "thememodel.h"

#include <extensionsystem/iplugin.h>

#include <memory>

namespace SharedMenus {

// The menus that the tool bar and the welcome page share, and their theme
// model.
class SharedMenusPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "sharedmenus.json")

public:
    SharedMenusPlugin();
    ~SharedMenusPlugin() override;

    void initialize() override;
    ThemeModel *themeModel() const { return m_themeModel.get(); }

private:
    std::unique_ptr<ThemeModel> m_themeModel;
};

} // namespace SharedMenus
