#pragma once

#include <extensionsystem/iplugin.h>

QT_BEGIN_NAMESPACE
class QQmlEngine;
QT_END_NAMESPACE

namespace ZizIdozivez {
class DesignerSettings;
class DravikStyle;
} // namespace ZizIdozivez

namespace ZizIdozivezBase {

class ZizIdozivezBasePluginPrivate;

// Owns the one QML engine that every QML panel runs on, the designer
// settings and the slot of the application widget style.
class ZizIdozivezBasePlugin final : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tarnwick.ZizIdozivezPlugin" FILE "zizidozivezbase.json")

public:
    ZizIdozivezBasePlugin();
    ~ZizIdozivezBasePlugin() override;

    void initialize(const QStringList &arguments) override;

    static ZizIdozivezBasePlugin *instance();
    static QQmlEngine *qmlEngine();
    static ZizIdozivez::DesignerSettings &settings();

    // The application style, null until the designer plugin creates it.
    static ZizIdozivez::DravikStyle *style();
    static void setStyle(ZizIdozivez::DravikStyle *style);

private:
    ZizIdozivezBasePluginPrivate *d = nullptr;
};

} // namespace ZizIdozivezBase
