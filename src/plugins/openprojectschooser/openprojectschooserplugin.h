#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace OpenProjectsChooser {

class OpenProjectsChooserPluginPrivate;

// Puts the strip of open projects at the top of the main window.
class OpenProjectsChooserPlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "openprojectschooser.json")

public:
    OpenProjectsChooserPlugin();
    ~OpenProjectsChooserPlugin() override;

    void initialize() override;
    void extensionsInitialized() override;

    QWidget *chooserWidget() const;

private:
    std::unique_ptr<OpenProjectsChooserPluginPrivate> d;
};

} // namespace OpenProjectsChooser
