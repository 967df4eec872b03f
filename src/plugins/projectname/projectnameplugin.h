/*
 * Declares a plugin that gives callers a name controller and a widget, with its state held behind
 * a private class.
 */
#pragma once

#include <extensionsystem/iplugin.h>

#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace ProjectName {

class ProjectNameController;
class ProjectNamePluginPrivate;

// The tile "ProjectName": the open project's name, editable in place.
class ProjectNamePlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "projectname.json")

public:
    ProjectNamePlugin();
    ~ProjectNamePlugin() override;

    void initialize() override;
    void extensionsInitialized() override;

    ProjectNameController *controller() const;
    QWidget *widget() const;

private:
    // The private class is incomplete here, so the destructor must be defined where its full
    // definition is visible.
    std::unique_ptr<ProjectNamePluginPrivate> d;
};

} // namespace ProjectName
