/*
 * Carries out what the assets panel and the commands Assets.Delete, Assets.Rename and
 * Assets.Import ask for, as reads of the project storage and transactions on the project model.
 * Two bindable ids, one for the context menu and one for the rename in progress, tell the panel
 * which asset is meant; the delete and rename actions keep their own copy of the first. A drop of
 * URLs and the commit of a name may wait until the project is free. Errors of a rename or a delete
 * end here as a script error, a log line or a message box.
 */
#include "assetsbackend.h"

#include "assetdragdata.h"
#include "assetimport.h"
#include "assetsmodel.h"

#include <coreplugin/actionmanager/commandbuilder.h>
#include <designercore/model/exceptions.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <projectmanagement/failurereason.h>
#include <sqlite/sqliteexception.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QCoreApplication>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QQmlEngine>
#include <QQuickWidget>

namespace Assets {

namespace {

Q_LOGGING_CATEGORY(backendLog, "zel.assets")

QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// Worded as every message of the project; class names mean nothing to a user.
QString failureText(const std::exception &error)
{
    return QString::fromStdString(ProjectManagement::failureReason(error));
}

// Writing removes a binding; an id that was none tells its observers even
// when it stays none.
template<typename Property>
void setId(Property &property, int value)
{
    // The old value is read first because setValue stays silent when the value is equal. Going
    // from 0 to 0 therefore needs the explicit notify, going from 7 to 0 is announced by setValue,
    // and 7 to 7 stays quiet.
    const int previous = property.value();
    property.setValue(value);
    if (previous == value && previous <= 0)
        property.notify();
}

} // namespace

AssetAction::AssetAction(AssetsBackend *backend)
    : m_backend(backend)
{
    // The virtual run() is reached only through the signal, once the derived action is complete;
    // it is pure here, so the constructor must not call it.
    connect(this, &QAction::triggered, this, [this] { run(); });
}

void DeleteAssetAction::run()
{
    backend()->deleteAssetAfterCheck(assetId());
}

void RenameAssetAction::run()
{
    backend()->startRenamingAsset(assetId().internalId());
}

// The delete and rename actions are members that receive this backend while it is still being
// built; AssetAction just stores the pointer. The import action concerns no single asset, so it
// goes straight to addAssets.
AssetsBackend::AssetsBackend(DesignerCore::ProjectModel *projectModel, AssetsModel *model)
    : m_projectModel(projectModel)
    , m_model(model)
    , m_contentReader(projectModel)
    , m_chooseFiles(&chooseImageFiles)
{
    connect(&m_importAction, &QAction::triggered, this, &AssetsBackend::addAssets);
}

AssetsBackend::~AssetsBackend() = default;

void AssetsBackend::registerCommands()
{
    Core::CommandBuilder(nullptr, "Assets.Delete")
        .adoptContextAction(&m_deleteAction)
        .setCommandDescription(translated("DeleteAssetAction", "Delete Asset"))
        .setText(translated("DeleteAssetAction", "Delete"));
    Core::CommandBuilder(nullptr, "Assets.Rename")
        .adoptContextAction(&m_renameAction)
        .setCommandDescription(translated("RenameAssetAction", "Rename Asset"))
        .setText(translated("RenameAssetAction", "Rename"));
    Core::CommandBuilder(nullptr, "Assets.Import")
        .adoptContextAction(&m_importAction)
        .setCommandDescription(translated("ImportAssetsAction", "Import Assets"))
        .setText(translated("ImportAssetsAction", "Import Assets"));
}

QAbstractItemModel *AssetsBackend::assetsModel() const
{
    return m_model;
}

void AssetsBackend::setRenamingAssetId(DesignerCore::AssetId id)
{
    setId(m_renamingAssetId, id.internalId());
}

QModelIndex AssetsBackend::sectionIndex(int row) const
{
    return m_model->index(row, 0);
}

void AssetsBackend::addAssets()
{
    // The command stays reachable from the menu; without a project it says why nothing happens.
    if (!m_projectModel->hasProject()) {
        QMessageBox box(QMessageBox::Information, translated("ImportAssetsAction", "Import Assets"),
                        translated("Assets::AssetsBackend", "Open a project to import assets into it."),
                        QMessageBox::Ok, dialogParent());
        box.exec();
        return;
    }
    const QStringList paths = m_chooseFiles(dialogParent(), translated("Assets::AssetsBackend", "Add Assets"));
    importImageFiles(*m_projectModel, m_fileAccess, dialogParent(), paths);
}

// Uses the same filter as importUrls, so the answer for a drag matches what a drop of the same
// URLs would import.
bool AssetsBackend::canImportUrls(const QList<QUrl> &urls) const
{
    return !localFilesOfUrls(m_fileAccess, urls).isEmpty();
}

// The paths are worked out now and copied into the callback, while the dialog parent is looked up
// only when the callback runs, because the panel may have gone by then.
void AssetsBackend::importUrls(const QList<QUrl> &urls)
{
    const QStringList paths = localFilesOfUrls(m_fileAccess, urls);
    if (paths.isEmpty())
        return;
    // The drop finishes before any dialog opens, and an agent's call that
    // holds the project before the import begins.
    DesignerCore::runOnceProjectIsFree(*m_projectModel, this, [this, paths] {
        importImageFiles(*m_projectModel, m_fileAccess, dialogParent(), paths);
    });
}

QVariantMap AssetsBackend::imageDragMimeData(int assetId) const
{
    return Assets::imageDragMimeData(DesignerCore::AssetId::create(assetId));
}

void AssetsBackend::toggleViewMode()
{
    m_gridView.setValue(!m_gridView.value());
}

// The property and both actions must name the same asset, so they are set together.
void AssetsBackend::setContextMenuAssetId(int assetId)
{
    setId(m_contextMenuAssetId, assetId);
    m_deleteAction.setAssetId(DesignerCore::AssetId::create(assetId));
    m_renameAction.setAssetId(DesignerCore::AssetId::create(assetId));
}

// Only the property is reset. The actions keep their id, so one that is triggered after the menu
// has closed still knows its asset.
void AssetsBackend::unsetContextMenuAssetId()
{
    setId(m_contextMenuAssetId, 0);
}

// Ids of 0 and below, and calls without a panel, are ignored. The rest is queued, so the caller,
// such as a menu action, returns before the focus moves.
void AssetsBackend::startRenamingAsset(int assetId)
{
    if (assetId <= 0 || !m_panelWidget)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, assetId] {
            // The panel is tested again because it may have been destroyed while the call was
            // queued. Focus moves before the id is published, so whatever QML opens in answer to
            // the id finds the quick widget focused already.
            if (m_panelWidget && m_panelWidget->quickWidget())
                m_panelWidget->quickWidget()->setFocus(Qt::OtherFocusReason);
            setId(m_renamingAssetId, assetId);
        },
        Qt::QueuedConnection);
}

void AssetsBackend::cancelRenamingAsset()
{
    setId(m_renamingAssetId, 0);
}

// Needs an open project. The lookup is given the asset's own type and subtype, so a PNG and a JPEG
// can share a name. No match means free, and so does a match that is the asset itself; an unknown
// asset gets false.
bool AssetsBackend::nameIsFree(int assetId, const std::string &name) const
{
    const DesignerCore::ProjectStorageInterface &storage = *m_projectModel->projectStorage();
    const DesignerCore::AssetId id = DesignerCore::AssetId::create(assetId);
    const auto record = storage.fetchAsset(id);
    if (!record)
        return false;
    const std::string_view names[] = {name};
    const auto found = storage.fetchAssetsByDisplayNames(record->mimeType, record->mimeSubtype, names);
    return std::ranges::all_of(found, [&](const DesignerCore::AssetRecord &other) {
        return other.id.isValid() && other.id == id;
    });
}

bool AssetsBackend::assetNameIsAvailable(int assetId, const QString &displayName)
{
    // Surrounding blanks do not count: " Logo " is looked up as "Logo", and a name of blanks alone
    // is refused without asking the storage. commitAssetName trims the same way, so the checked
    // name is the written one.
    const std::string name = displayName.trimmed().toStdString();
    if (name.empty() || !m_projectModel->hasProject())
        return false;
    try {
        return nameIsFree(assetId, name);
    } catch (const std::exception &error) {
        raiseScriptError(QString::fromUtf8(error.what()));
        return false;
    }
}

void AssetsBackend::renameAsset(int assetId, const std::string &name)
{
    const DesignerCore::AssetId id = DesignerCore::AssetId::create(assetId);
    const auto record = m_projectModel->projectStorage()->fetchAsset(id);
    // A vanished asset or an unchanged name leaves before the transaction opens, so neither adds a
    // step to the project.
    if (!record || std::string_view(record->displayName) == name)
        return;
    DesignerCore::ProjectModelTransaction transaction{*m_projectModel, "Rename asset"};
    m_projectModel->setAssetDisplayName(id, name);
}

// Returns false with the rename still in progress when the name is refused. True means written, or
// accepted for a later write that can still be skipped or fail, which is then only logged.
bool AssetsBackend::commitAssetName(int assetId, const QString &displayName)
{
    if (!assetNameIsAvailable(assetId, displayName))
        return false;
    // The rename ends before anything is written, so it stays ended even if the write below fails.
    setId(m_renamingAssetId, 0);
    const std::string name = displayName.trimmed().toStdString();
    // The field commits at its focus loss, which comes inside an agent's
    // call when another window takes the focus then: the name waits for it.
    const bool later = DesignerCore::writeOnceProjectIsFree(*m_projectModel, this, [this, assetId, name] {
        try {
            // The call may have given the name to another asset meanwhile.
            if (nameIsFree(assetId, name))
                renameAsset(assetId, name);
            else
                qCWarning(backendLog) << "renaming asset" << assetId << "skipped: its name was taken meanwhile";
        } catch (const std::exception &error) {
            qCWarning(backendLog) << "renaming asset" << assetId << "failed:" << error.what();
        }
    });
    // True means that the callback does the renaming; otherwise nothing has been written yet and
    // it happens right here, where an error can still reach the calling script.
    if (later)
        return true;
    try {
        renameAsset(assetId, name);
    } catch (const std::exception &error) {
        // Rolled back; an error that reached the event loop would end the
        // program.
        raiseScriptError(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

void AssetsBackend::deleteAssetAfterCheck(DesignerCore::AssetId assetId)
{
    if (!m_projectModel->hasProject())
        return;
    try {
        // The transaction lives inside the try block, so unwinding has closed it before a handler
        // opens its message box and runs a nested event loop.
        DesignerCore::ProjectModelTransaction transaction{*m_projectModel, "Delete asset"};
        m_projectModel->removeAsset(assetId);
    } catch (const DesignerCore::AssetInUse &) {
        QMessageBox box(QMessageBox::Warning, translated("Assets::AssetsBackend", "Asset in Use"),
                        translated("Assets::AssetsBackend",
                           "This asset cannot be deleted because items in the project still reference it. "
                           "Remove those references first."),
                        QMessageBox::Ok, dialogParent());
        box.setDefaultButton(QMessageBox::NoButton);
        box.exec();
    } catch (const std::exception &error) {
        // Rolled back; a command must not let it reach the event loop, and
        // the user must learn that the asset is still there.
        qCWarning(backendLog) << "deleting asset" << assetId.internalId() << "failed:" << error.what();
        // A step the file could not take has been shown with its reason.
        if (m_projectModel->saveFailureWasReported(error))
            return;
        QMessageBox box(QMessageBox::Warning, translated("Assets::AssetsBackend", "Asset Not Deleted"),
                        translated("Assets::AssetsBackend", "The asset could not be deleted: %1")
                            .arg(failureText(error)),
                        QMessageBox::Ok, dialogParent());
        // The reason may contain characters such as "<", which the box could otherwise take for
        // markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

void AssetsBackend::setPanelWidget(ZizIdozivez::ZizIdozivezQuickWidget *widget)
{
    m_panelWidget = widget;
}

// Null when no panel was set or it has been destroyed; the dialogs then open without a parent.
QWidget *AssetsBackend::dialogParent() const
{
    return m_panelWidget.data();
}

void AssetsBackend::setFileChooser(std::function<QStringList(QWidget *, const QString &)> chooser)
{
    m_chooseFiles = std::move(chooser);
}

// The message is logged in any case; without an engine that is all that happens. throwError only
// marks the error in the engine and does not leave the C++ function, so callers still have to
// return a value.
void AssetsBackend::raiseScriptError(const QString &message) const
{
    qCWarning(backendLog) << message;
    QJSEngine *engine = qjsEngine(this);
    if (!engine)
        engine = m_scriptEngine.data();
    if (engine)
        engine->throwError(message);
}

} // namespace Assets
