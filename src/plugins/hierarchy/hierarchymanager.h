#pragma once

#include "hierarchyactions.h"
#include "layerstreemodel.h"
#include "pagemanager.h"
#include "pagestreemodel.h"

#include <designercore/model/projectmodelobserver.h>

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ActionManagement {
class MenuRegistry;
}

#include <zizidozivezbase/zizidozivezquickwidget.h>

namespace Hierarchy {

class HierarchyManager;
class HierarchyWidget;
class ToolTipFilter;

// Collects what a transaction changed and brings both trees up to date once
// it is committed; after a rolled-back one the views show the model's
// selection again.
class HierarchyModelObserver final : public DesignerCore::ProjectModelObserver
{
public:
    explicit HierarchyModelObserver(HierarchyManager &manager);

    void pageCreated(DesignerCore::PageId) override { m_pending.structure = true; }
    void pageGroupCreated(DesignerCore::PageGroupId) override { m_pending.structure = true; }
    void nodesCreated(std::span<const DesignerCore::NodeId>) override { m_pending.structure = true; }
    void componentsChanged(std::span<const DesignerCore::ComponentId>) override { m_pending.structure = true; }
    void nodesRemoved(const DesignerCore::NodeRemoval &) override { m_pending.structure = true; }
    void nodeKindChanged(DesignerCore::NodeId, DesignerCore::NodeKind) override { m_pending.structure = true; }
    void nodesMoved(std::span<const DesignerCore::NodeMove> moves) override;
    void displayNameChanged(DesignerCore::NodeId node, std::string_view) override;
    void propertyChanged(DesignerCore::PropertyId property, const QmlPuppetCommunication::PropertyValue &) override;
    void propertyRemoved(DesignerCore::PropertyId property) override;
    void selectionChanged(DesignerCore::SelectionKind kind,
                          DesignerCore::NodeId scope,
                          std::span<const DesignerCore::NodeId> selection,
                          std::span<const DesignerCore::NodeId> added,
                          std::span<const DesignerCore::NodeId> removed) override;
    void projectAttached() override;
    void projectDetached() override;
    void transactionBegan() override;
    void transactionEnded() override;
    void transactionRolledBack() override;

private:
    struct Pending
    {
        bool structure = false;
        bool canvasSelection = false;
        bool pageSelection = false;
        bool activePage = false;
        bool expandedLayers = false;
        bool expandedPages = false;
        bool hiddenOrLocked = false;
        std::vector<int> renamed;
        std::vector<int> movedLayers;
        // Layers whose own `visible` changed; a change of the tree reads
        // every row again anyway.
        std::vector<int> visibility;
    };

    void visibleWritten(DesignerCore::PropertyId property);

    HierarchyManager &m_manager;
    Pending m_pending;
};

class HierarchyManager
{
public:
    explicit HierarchyManager(DesignerCore::ProjectModel &model);
    ~HierarchyManager();

    DesignerCore::ProjectModel &projectModel() const noexcept { return m_model; }
    PageManager &pageManager() noexcept { return m_pageManager; }
    LayersTreeModel &layersModel() noexcept { return m_layers; }
    PagesTreeModel &pagesModel() noexcept { return m_pages; }
    HierarchyWidget *widget() const;
    LayersActions *layersActions() const { return m_layersActions.get(); }
    PagesActions *pagesActions() const { return m_pagesActions.get(); }
    ToolTipFilter *toolTipFilter() const { return m_toolTipFilter.get(); }
    ZizIdozivez::ZizIdozivezQuickWidget *popupsHost() const { return m_popups; }

    // The panel with its views, models attached and both action sets built.
    HierarchyWidget *createWidget();
    // Registers the action sets' commands with the action manager.
    void registerCommands();
    // The QML host of the context menus and the tool tip, inside the panel,
    // and the menu handles of both models. The QML loads when the panel is
    // first shown or its root is asked for; the tool tip filter comes with it.
    void createPopups(ActionManagement::MenuRegistry *registry);

    void attach();
    void detach();
    // Stops following the model and empties both trees: the panel leaves
    // its dock afterwards, and a tree that still shows the project would
    // lay out every layer again there.
    void stopObserving();
    // Everything from the project again: the current page first, and the
    // layers before the pages, so an undo that removed the shown page never
    // leaves the layers tree on a page that is gone.
    void refresh();
    // The same after added, removed or moved nodes on the shown page: the
    // views keep their rows, current row and scroll position.
    void relayout();
    // Another page became active: the layers are rebuilt for it, while the
    // pages keep their rows (and the view its current row) and are repainted.
    void showActivePage(bool pagesChanged);
    void closeMenus() const;

private:
    void attachToolTip(ZizIdozivez::ZizIdozivezQuickWidget *host);

    DesignerCore::ProjectModel &m_model;
    PageManager m_pageManager;
    LayersTreeModel m_layers;
    PagesTreeModel m_pages;
    HierarchyModelObserver m_observer;
    bool m_observing = true;
    QPointer<QWidget> m_widget;
    std::unique_ptr<LayersActions> m_layersActions;
    std::unique_ptr<PagesActions> m_pagesActions;
    QPointer<ZizIdozivez::ZizIdozivezQuickWidget> m_popups;
    std::unique_ptr<ToolTipFilter> m_toolTipFilter;
};

} // namespace Hierarchy
