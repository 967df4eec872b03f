#pragma once

#include "vocabulary/canvasvocabulary.h"

#include <designercore/model/projectmodelobserver.h>

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace DesignerCore { class ProjectModel; }

namespace InfinityCanvas {

class InfinityCanvasScene;

// Keeps the scene equal to the active page of the project model. It never
// writes to the model.
class CanvasModelObserver final : public DesignerCore::ProjectModelObserver
{
public:
    CanvasModelObserver(DesignerCore::ProjectModel *model, InfinityCanvasScene *scene);

    void setWidget(QWidget *widget);
    // Actions enabled exactly while the active page has a selection.
    void addSelectionAction(QAction *action);
    void setToolContext(const ToolContextHolder *toolContext) { m_toolContext = toolContext; }
    // Closes the canvas context menu when the model is about to change.
    void setCloseContextMenu(std::function<void()> closeContextMenu) { m_closeContextMenu = std::move(closeContextMenu); }

    void pageCreated(DesignerCore::PageId page) override;
    void nodesCreated(std::span<const DesignerCore::NodeId> nodes) override;
    void componentsChanged(std::span<const DesignerCore::ComponentId> components) override;
    void nodesAboutToBeRemoved(const DesignerCore::NodeRemoval &removal) override;
    void nodesRemoved(const DesignerCore::NodeRemoval &removal) override;
    void nodeKindChanged(DesignerCore::NodeId node, DesignerCore::NodeKind kind) override;
    void nodesMoved(std::span<const DesignerCore::NodeMove> moves) override;
    void displayNameChanged(DesignerCore::NodeId node, std::string_view displayName) override;
    void selectionChanged(DesignerCore::SelectionKind kind,
                          DesignerCore::NodeId scope,
                          std::span<const DesignerCore::NodeId> selection,
                          std::span<const DesignerCore::NodeId> added,
                          std::span<const DesignerCore::NodeId> removed) override;
    void propertyChanged(DesignerCore::PropertyId property,
                         const QmlPuppetCommunication::PropertyValue &value) override;
    void instanceValueChanged(DesignerCore::PropertyId property,
                              const QmlPuppetCommunication::PropertyValue &value) override;
    void instanceImageChanged(DesignerCore::NodeId node, const QImage &image) override;
    void instanceInformationChanged(DesignerCore::NodeId node,
                                    const QmlPuppetCommunication::Information &information) override;
    void instancesInformationChanged(std::span<const QmlPuppetCommunication::InstanceInformation> records) override;
    void projectAttached() override;
    // The layers that the canvas's views show, topmost first.
    void addShownNodes(std::vector<DesignerCore::NodeId> &nodes) const override;
    void projectDetached() override;
    void transactionBegan() override;
    void transactionEnded() override;
    void transactionRolledBack() override;

    void rebuild(DesignerCore::NodeId pageId);

private:
    void applySelection(std::span<const DesignerCore::NodeId> selection);
    // Sets the marks of the page's locked and hidden nodes on their items.
    void refreshPageMarks();
    // Hands the scene's selected items to the active tool when they differ
    // from its list.
    void syncToolSelection();
    // Makes the items of the children of `parent` (recursively) that have
    // none yet, in the model's order; true when it made any.
    bool createMissingItems(DesignerCore::ProjectStorageInterface &storage,
                            DesignerCore::NodeId parent,
                            LayerItem *parentItem);
    void stackInModelOrder(DesignerCore::ProjectStorageInterface &storage,
                           DesignerCore::NodeId parent,
                           const QList<LayerItem *> &made);
    DesignerCore::NodeId nodeOfParentItem(QGraphicsItem *parent) const;
    QList<QGraphicsItem *> itemsUnder(QGraphicsItem *parent, const DesignerCore::NodeIds &nodes) const;
    void setWidgetEnabled(bool enabled);
    void enableSelectionActions(bool enabled);
    CanvasTool *activeTool() const;
    void closeContextMenu();
    // Tells the active tool of the layers whose reported geometry changed
    // since it last heard.
    void tellToolOfGeometry();

    DesignerCore::ProjectModel *m_model;
    InfinityCanvasScene *m_scene;
    QPointer<QWidget> m_widget;
    QList<QPointer<QAction>> m_selectionActions;
    const ToolContextHolder *m_toolContext = nullptr;
    std::function<void()> m_closeContextMenu;
    // The hover under the pointer, once the open transaction has ended.
    bool m_hoverPending = false;
    // The layers the answers of this turn of the event loop moved, and the
    // context of their telling, which goes with the observer.
    std::vector<DesignerCore::NodeId> m_geometryChanged;
    QObject m_geometryTelling;
};

} // namespace InfinityCanvas
