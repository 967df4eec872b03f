#pragma once

#include "assetpreviews.h"
#include "imagefiles.h"

#include <designercore/model/modelids.h>

#include <utils/action.h>

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QUrl>
#include <QVariantMap>

#include <functional>

QT_BEGIN_NAMESPACE
class QAbstractItemModel;
class QJSEngine;
QT_END_NAMESPACE

namespace DesignerCore {
class ProjectModel;
}

namespace ZizIdozivez {
class ZizIdozivezQuickWidget;
}

namespace Assets {

class AssetsBackend;
class AssetsModel;

// An action about one asset, the one a context menu was last opened for.
class AssetAction : public Utils::Action
{
    Q_OBJECT

public:
    explicit AssetAction(AssetsBackend *backend);

    DesignerCore::AssetId assetId() const { return m_assetId; }
    void setAssetId(DesignerCore::AssetId id) { m_assetId = id; }

protected:
    virtual void run() = 0;
    AssetsBackend *backend() const { return m_backend; }

private:
    AssetsBackend *m_backend;
    DesignerCore::AssetId m_assetId;
};

class DeleteAssetAction final : public AssetAction
{
    Q_OBJECT
public:
    using AssetAction::AssetAction;

protected:
    void run() override;
};

class RenameAssetAction final : public AssetAction
{
    Q_OBJECT
public:
    using AssetAction::AssetAction;

protected:
    void run() override;
};

// What QML of the assets panel reaches as the singleton AssetsBackend.
// Asset ids cross to QML as plain integers; 0 and below mean none.
class AssetsBackend : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *assetsModel READ assetsModel CONSTANT)
    Q_PROPERTY(bool gridView READ gridView BINDABLE bindableGridView)
    Q_PROPERTY(int contextMenuAssetId READ contextMenuAssetIdValue BINDABLE bindableContextMenuAssetId)
    Q_PROPERTY(int renamingAssetId READ renamingAssetIdValue BINDABLE bindableRenamingAssetId)

public:
    AssetsBackend(DesignerCore::ProjectModel *projectModel, AssetsModel *model);
    ~AssetsBackend() override;

    // Registers "Assets.Delete", "Assets.Rename" and "Assets.Import" with
    // their actions; needs the action manager.
    void registerCommands();

    QAbstractItemModel *assetsModel() const;
    bool gridView() const { return m_gridView; }
    QBindable<bool> bindableGridView() { return &m_gridView; }
    int contextMenuAssetIdValue() const { return m_contextMenuAssetId; }
    QBindable<int> bindableContextMenuAssetId() { return &m_contextMenuAssetId; }
    int renamingAssetIdValue() const { return m_renamingAssetId; }
    QBindable<int> bindableRenamingAssetId() { return &m_renamingAssetId; }
    DesignerCore::AssetId renamingAssetId() const { return DesignerCore::AssetId::create(m_renamingAssetId); }
    void setRenamingAssetId(DesignerCore::AssetId id);

    Q_INVOKABLE QModelIndex sectionIndex(int row) const;
    Q_INVOKABLE void addAssets();
    Q_INVOKABLE bool canImportUrls(const QList<QUrl> &urls) const;
    Q_INVOKABLE void importUrls(const QList<QUrl> &urls);
    Q_INVOKABLE QVariantMap imageDragMimeData(int assetId) const;
    Q_INVOKABLE void toggleViewMode();
    Q_INVOKABLE void setContextMenuAssetId(int assetId);
    Q_INVOKABLE void unsetContextMenuAssetId();
    Q_INVOKABLE void startRenamingAsset(int assetId);
    Q_INVOKABLE void cancelRenamingAsset();
    Q_INVOKABLE bool commitAssetName(int assetId, const QString &displayName);
    Q_INVOKABLE bool assetNameIsAvailable(int assetId, const QString &displayName);

    // Refuses, with "Asset in Use", an asset that items still reference.
    void deleteAssetAfterCheck(DesignerCore::AssetId assetId);

    AssetsContentReader &contentReader() { return m_contentReader; }
    const ImageFileReader &fileAccess() const { return m_fileAccess; }
    DeleteAssetAction &deleteAction() { return m_deleteAction; }
    RenameAssetAction &renameAction() { return m_renameAction; }
    Utils::Action &importAction() { return m_importAction; }

    void setPanelWidget(ZizIdozivez::ZizIdozivezQuickWidget *widget);
    QWidget *dialogParent() const;
    // The engine that gets JavaScript errors when QML does not own this.
    void setScriptEngine(QJSEngine *engine) { m_scriptEngine = engine; }
    // The file dialog of "Add Assets"; tests put their own in its place.
    void setFileChooser(std::function<QStringList(QWidget *, const QString &)> chooser);

private:
    void raiseScriptError(const QString &message) const;
    // Both throw what the storage throws.
    bool nameIsFree(int assetId, const std::string &name) const;
    void renameAsset(int assetId, const std::string &name);

    DesignerCore::ProjectModel *m_projectModel;
    AssetsModel *m_model;
    AssetsContentReader m_contentReader;
    ImageFileReader m_fileAccess;
    DeleteAssetAction m_deleteAction{this};
    RenameAssetAction m_renameAction{this};
    Utils::Action m_importAction;
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> m_panelWidget;
    QPointer<QJSEngine> m_scriptEngine;
    std::function<QStringList(QWidget *, const QString &)> m_chooseFiles;
    Q_OBJECT_BINDABLE_PROPERTY(AssetsBackend, bool, m_gridView)
    Q_OBJECT_BINDABLE_PROPERTY(AssetsBackend, int, m_contextMenuAssetId)
    Q_OBJECT_BINDABLE_PROPERTY(AssetsBackend, int, m_renamingAssetId)
};

} // namespace Assets
