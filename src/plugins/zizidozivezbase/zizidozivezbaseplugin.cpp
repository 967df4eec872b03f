#include "zizidozivezbaseplugin.h"

#include "dravikquickutils.h"

#include <coreplugin/coreplugin.h>
#include <designercore/settings/designersettings.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <qmlmodelintegration/scripterrors.h>
#include <qmlpuppetcommunication/engineguards.h>
#include <uicomponents/designertheme.h>

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

#include <memory>
#include <utility>

namespace ZizIdozivezBase {

class ZizIdozivezBasePluginPrivate
{
public:
    explicit ZizIdozivezBasePluginPrivate(Core::CorePlugin *core)
        : corePlugin(core)
        , settings(ExtensionSystem::PluginManager::settings())
        , engine(std::make_unique<QQmlEngine>())
    {}

    Core::CorePlugin *corePlugin;
    ZizIdozivez::DesignerSettings settings;
    ZizIdozivez::DravikStyle *style = nullptr;
    // Declared last: goes first, before the settings.
    std::unique_ptr<QQmlEngine> engine;
};

namespace {

ZizIdozivezBasePlugin *s_instance = nullptr;

void addBuildTreeImportPath(QQmlEngine &engine)
{
    const QFileInfo directory(QStringLiteral(ORVEX_QML_MODULES_DIR));
    if (!directory.isDir())
        return;
    QString path = directory.canonicalFilePath();
    if (path.isEmpty())
        path = directory.absoluteFilePath();
    if (!engine.importPathList().contains(path))
        engine.addImportPath(path);
}

} // namespace

ZizIdozivezBasePlugin::ZizIdozivezBasePlugin()
{
    s_instance = this;
}

ZizIdozivezBasePlugin::~ZizIdozivezBasePlugin()
{
    delete d;
}

void ZizIdozivezBasePlugin::initialize(const QStringList &)
{
    qmlRegisterSingletonType<ZizIdozivez::DravikQuickUtils>("DravikQuickUtils", 1, 0, "Utils",
                                                            [](QQmlEngine *, QJSEngine *) -> QObject * {
                                                                return new ZizIdozivez::DravikQuickUtils;
                                                            });
    qmlRegisterType<ZizIdozivez::DravikIntValidator>("DravikQuickUtils", 1, 0, "IntValidator");
    qmlRegisterType<ZizIdozivez::DravikDoubleValidator>("DravikQuickUtils", 1, 0, "DoubleValidator");

    const ExtensionSystem::PluginSpec *spec = &ExtensionSystem::specOf(this);
    auto *core = ExtensionSystem::dependencyPlugin<Core::CorePlugin>(*spec);

    auto data = std::make_unique<ZizIdozivezBasePluginPrivate>(core);
    // A private object of an earlier call goes once the new one is in place.
    const std::unique_ptr<ZizIdozivezBasePluginPrivate> previous(std::exchange(d, data.release()));

    addBuildTreeImportPath(*d->engine);
    // The panels show what a design holds, a text's markup in the rich-text
    // editor among it; no picture it names is fetched from elsewhere.
    QmlPuppetCommunication::restrictToLocalFiles(*d->engine);
    UIComponents::Theme::setConstantsEngine(d->engine.get());
    // The interface fonts load here, before any panel's window exists: each
    // font added later marks every Qt Quick window for a full text relayout
    // and glyph cache rebuild on its next frame, the main window's first.
    d->engine->singletonInstance<QObject *>(QStringLiteral("ZizIdozivez.Fonts"), QStringLiteral("FontInterface"));
    // Failed model writes called from the panels' scripts are reported there.
    QmlModelIntegration::registerEngine(d->engine.get());
}

ZizIdozivezBasePlugin *ZizIdozivezBasePlugin::instance()
{
    return s_instance;
}

QQmlEngine *ZizIdozivezBasePlugin::qmlEngine()
{
    return s_instance && s_instance->d ? s_instance->d->engine.get() : nullptr;
}

ZizIdozivez::DesignerSettings &ZizIdozivezBasePlugin::settings()
{
    return s_instance->d->settings;
}

ZizIdozivez::DravikStyle *ZizIdozivezBasePlugin::style()
{
    return s_instance && s_instance->d ? s_instance->d->style : nullptr;
}

void ZizIdozivezBasePlugin::setStyle(ZizIdozivez::DravikStyle *style)
{
    if (s_instance && s_instance->d && !s_instance->d->style)
        s_instance->d->style = style;
}

} // namespace ZizIdozivezBase
