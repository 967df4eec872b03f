#pragma once

#include <QWidget>

#include <memory>

namespace ExtensionSystem {

class PluginSpec;
class PluginDetailsViewPrivate;

// A read-only form of all metadata of one plugin.
class PluginDetailsView : public QWidget
{
    Q_OBJECT

public:
    explicit PluginDetailsView(QWidget *parent = nullptr);
    ~PluginDetailsView() override;

    void update(PluginSpec *spec);

private:
    std::unique_ptr<PluginDetailsViewPrivate> d;
};

} // namespace ExtensionSystem
