/*
 * Prepares the process for the designer's panels. initialize first gathers the plugins this one
 * depends on, then registers the icon font and the QML types, installs the exception handler, and
 * sets the style and palette. The settings and the shared style come from the base plugin, so that
 * plugin has to be up before initialize runs. Designer exceptions passed to the handler later end
 * in showExceptionMessage. The constructor and destructor maintain the pointer that instance()
 * returns.
 */
#include "zizidozivezplugin.h"

#include "dravikstyle.h"
#include "tooltip.h"

#include <coreplugin/coreplugin.h>
#include <coreplugin/icore.h>
#include <designercore/model/exceptions.h>
#include <designercore/settings/designersettings.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <kyraaccount/kyraaccountplugin.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <uicomponents/colorpalettebackend.h>
#include <uicomponents/designerenumerations.h>
#include <uicomponents/designertheme.h>
#include <utils/theme/theme.h>
#include <zizidozivezbase/cachelocation.h>
#include <zizidozivezbase/zizidozivezbaseplugin.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QQmlEngine>

#include <memory>
#include <utility>

namespace ZizIdozivez {

namespace {

Q_LOGGING_CATEGORY(designerLog, "zel.zizidozivez")

ZizIdozivezPlugin *s_instance = nullptr;

// Searches the resolved dependencies and returns the first that casts to the account plugin. It
// throws when none does, so a caller never gets null.
KyraAccount::KyraAccountPlugin *accountPlugin(const ExtensionSystem::PluginSpec &spec)
{
    for (ExtensionSystem::IPlugin *plugin : ExtensionSystem::Internal::resolvedDependencyPlugins(spec)) {
        if (auto *account = qobject_cast<KyraAccount::KyraAccountPlugin *>(plugin))
            return account;
    }
    throw ExtensionSystem::PluginDependenciesError();
}

} // namespace

// Pointers to the plugins this one depends on. They are borrowed: deleting this object leaves the
// plugins alone.
class ZizIdozivezPluginPrivate
{
public:
    // If a lookup throws, nothing needs undoing, as the members are plain pointers. The last call
    // is qualified because the bare name would mean the member inside this class.
    explicit ZizIdozivezPluginPrivate(const ExtensionSystem::PluginSpec &spec)
        : corePlugin(ExtensionSystem::dependencyPlugin<Core::CorePlugin>(spec))
        , projectManagementPlugin(ExtensionSystem::dependencyPlugin<ProjectManagement::ProjectManagementPlugin>(spec))
        , basePlugin(ExtensionSystem::dependencyPlugin<ZizIdozivezBase::ZizIdozivezBasePlugin>(spec))
        , tileManagementPlugin(ExtensionSystem::dependencyPlugin<TileManagement::TileManagementPlugin>(spec))
        , accountPlugin(ZizIdozivez::accountPlugin(spec))
    {}

    Core::CorePlugin *corePlugin;
    ProjectManagement::ProjectManagementPlugin *projectManagementPlugin;
    ZizIdozivezBase::ZizIdozivezBasePlugin *basePlugin;
    TileManagement::TileManagementPlugin *tileManagementPlugin;
    KyraAccount::KyraAccountPlugin *accountPlugin;
};

void showExceptionMessage(std::string_view title, std::string_view text)
{
    // Views need not end in a null character, so the size is passed along with the data.
    const QString boxTitle = title.empty() ? QCoreApplication::translate("Zel::ZizIdozivez", "Error")
                                           : QString::fromUtf8(title.data(), qsizetype(title.size()));
    auto *box = new QMessageBox(QMessageBox::Warning, boxTitle,
                                QString::fromUtf8(text.data(), qsizetype(text.size())), QMessageBox::Ok,
                                Core::ICore::parentWidgetForDialogs(),
                                Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Keeps Qt from reading markup in an exception's text as rich text.
    box->setTextFormat(Qt::PlainText);
    // The function returns while the box is still open, so the box deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Has to come before show to take effect; the box then blocks input to other windows but not
    // the caller.
    box->setModal(true);
    box->show();
}

ZizIdozivezPlugin::ZizIdozivezPlugin()
{
    s_instance = this;
}

ZizIdozivezPlugin::~ZizIdozivezPlugin()
{
    delete d;
    s_instance = nullptr;
}

// Null before the plugin is constructed and after it is destroyed.
ZizIdozivezPlugin *ZizIdozivezPlugin::instance()
{
    return s_instance;
}

void ZizIdozivezPlugin::initialize(const QStringList &)
{
    // cacheLocationPath only builds the path, so the directory is created here; mkpath also
    // succeeds when it already exists.
    QDir().mkpath(cacheLocationPath());

    const ExtensionSystem::PluginSpec *spec = &ExtensionSystem::specOf(this);
    auto data = std::make_unique<ZizIdozivezPluginPrivate>(*spec);
    // The new data is complete before d changes, so a throwing lookup leaves d as it was. On a
    // repeated call the old data is freed when this function ends.
    const std::unique_ptr<ZizIdozivezPluginPrivate> previous(std::exchange(d, data.release()));

    const QString fontPath = UIComponents::Theme::qmlSourcePath() + "/DravikTheme/icons.ttf";
    // A negative id means the font was not loaded. Start-up goes on with a warning, whose wording
    // tst_program.cpp searches for.
    if (QFontDatabase::addApplicationFont(fontPath) < 0)
        qCWarning(designerLog) << "Could not add font " << fontPath << "to font database";

    qmlRegisterType<Tooltip>("ZizIdozivezTypes", 2, 0, "Tooltip");
    qRegisterMetaType<Tooltip *>();
    qRegisterMetaType<QQmlListProperty<Tooltip>>();

    // Once per process; each engine gets its own back end on first use, with
    // the dialog parent as it is now.
    static bool paletteRegistered = false;
    if (!paletteRegistered) {
        paletteRegistered = true;
        // The lambda may run long after this call; if the widget is gone by then, the QPointer
        // yields null instead of a dangling pointer.
        QPointer<QWidget> dialogParent = Core::ICore::parentWidgetForDialogs();
        qmlRegisterSingletonType<UIComponents::ColorPaletteBackend>(
            "VelmoraColorPalette", 1, 0, "ColorPaletteBackend", [dialogParent](QQmlEngine *, QJSEngine *) {
                return new UIComponents::ColorPaletteBackend(&ZizIdozivezBase::ZizIdozivezBasePlugin::settings(),
                                                             dialogParent.data());
            });
    }

    // QML can read the enum values but not create the type; an attempt reports the given text.
    qmlRegisterUncreatableType<UIComponents::DesignerEnumerations>("DesignerEnumerations", 2, 0, "toolBarAction",
                                                                   QStringLiteral("Enum type"));

    const bool warnException = ZizIdozivezBase::ZizIdozivezBasePlugin::settings()
                                   .value(DesignerSettingsKey::WarnException, false)
                                   .toBool();
    // The setting is inverted: when it is absent, warnException is false and details output is on.
    DesignerCore::Exception::setDetailsOutput(!warnException);
    DesignerCore::Exception::setMessageHandler(&showExceptionMessage);

    // A style already held by the base plugin is reused, so only the first call wraps the
    // application's current style.
    DravikStyle *style = ZizIdozivezBase::ZizIdozivezBasePlugin::style();
    if (!style) {
        style = new DravikStyle(QApplication::style());
        ZizIdozivezBase::ZizIdozivezBasePlugin::setStyle(style);
    }
    QApplication::setStyle(style);

    // Applied after setStyle, since changing the style can bring in that style's own palette.
    // Without a theme the palette is left alone.
    if (const Utils::Theme *theme = Utils::mavrenTheme())
        QApplication::setPalette(theme->palette());
}

} // namespace ZizIdozivez
