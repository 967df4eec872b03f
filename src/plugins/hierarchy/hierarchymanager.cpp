/*
 * Keeps the layers and pages trees in step with the project model. The observer only collects what
 * a transaction touches, and applies it when the transaction ends or repairs the views when it is
 * rolled back. The manager owns the page manager, both tree models and the action sets, and builds
 * the panel, its popups and the tool tip around them. Both tree models share the page manager, so
 * the current page has to be set there before they are reset. The expected order is
 * createWidget(), then registerCommands() and createPopups(), which do nothing for parts that do
 * not exist yet.
 */
#include "hierarchymanager.h"

#include "hierarchytreeview.h"
#include "hierarchywidget.h"
#include "tooltipfilter.h"

#include <utility>
#include <actionmanagement/menuregistry.h>
#include <designercore/projectmodel/projectmodel.h>
#include <systemstorage/builtinids.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QQuickItem>
#include <QToolButton>

namespace Hierarchy {

using namespace DesignerCore;

HierarchyModelObserver::HierarchyModelObserver(HierarchyManager &manager)
    : m_manager(manager)
{}

void HierarchyModelObserver::nodesMoved(std::span<const NodeMove> moves)
{
    // Any move changes the structure, but only nodes in the object range are layers that can be
    // scrolled to afterwards.
    m_pending.structure = true;
    for (const NodeMove &move : moves) {
        if (Ids::isObjectRange(move.node.internalId()))
            m_pending.movedLayers.push_back(move.node.internalId());
    }
}

void HierarchyModelObserver::displayNameChanged(NodeId node, std::string_view)
{
    m_pending.renamed.push_back(node.internalId());
}

void HierarchyModelObserver::visibleWritten(PropertyId property)
{
    // Called for writes and removals alike, since removing the property can change the visibility
    // as much as setting it.
    if (property.declarationId() == BuiltinIds::Property::Item::visible)
        m_pending.visibility.push_back(property.nodeId().internalId());
}

void HierarchyModelObserver::propertyChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &)
{
    visibleWritten(property);
}

void HierarchyModelObserver::propertyRemoved(PropertyId property)
{
    visibleWritten(property);
}

void HierarchyModelObserver::selectionChanged(SelectionKind kind,
                                              NodeId,
                                              std::span<const NodeId>,
                                              std::span<const NodeId>,
                                              std::span<const NodeId>)
{
    // Hidden and locked nodes share one flag because both are answered by the same
    // refreshSelectionSets().
    switch (kind) {
    case SelectionKind::Nodes:
        m_pending.canvasSelection = true;
        break;
    case SelectionKind::Pages:
        m_pending.pageSelection = true;
        break;
    case SelectionKind::ActivePage:
        m_pending.activePage = true;
        break;
    case SelectionKind::ExpandedNodes:
        m_pending.expandedLayers = true;
        break;
    case SelectionKind::ExpandedPages:
        m_pending.expandedPages = true;
        break;
    case SelectionKind::HiddenNodes:
    case SelectionKind::LockedNodes:
        m_pending.hiddenOrLocked = true;
        break;
    case SelectionKind::None:
        break;
    }
}

void HierarchyModelObserver::projectAttached()
{
    // Menus close first, as an open one could still refer to rows that the attach is about to
    // reset.
    m_manager.closeMenus();
    m_manager.attach();
}

void HierarchyModelObserver::projectDetached()
{
    m_manager.closeMenus();
    m_manager.detach();
}

void HierarchyModelObserver::transactionBegan()
{
    // Starts from an empty record, so nothing noted outside a transaction leaks into this one.
    m_pending = {};
    m_manager.closeMenus();
}

// A row clicked in a view is selected there before the model is written:
// when the file refuses the write, the view would keep a selection the
// model does not have. Queued, as the rollback may come from inside the
// view's own write.
void HierarchyModelObserver::transactionRolledBack()
{
    // Takes the record and empties it in one step, so the work below can't be applied a second
    // time.
    const Pending pending = std::exchange(m_pending, {});
    // The views may have read rows while the transaction was open (a long
    // call lets events through): the rows are read again, with the marks
    // and the selection.
    if (pending.structure || pending.activePage) {
        HierarchyManager &manager = m_manager;
        // The layers model is the context object and a member of the manager, so the call is
        // dropped if the manager goes first. The project may be closed before the queue is
        // reached, hence the check inside.
        QMetaObject::invokeMethod(&manager.layersModel(), [&manager] {
            if (manager.projectModel().hasProject())
                manager.showActivePage(true);
        }, Qt::QueuedConnection);
        return;
    }
    // Without a structural change the rows still stand, so only the affected marks and selections
    // are read again. The lists are copied into the lambda because the local record is gone by the
    // time it runs.
    if (!pending.visibility.empty()) {
        LayersTreeModel &layers = m_manager.layersModel();
        QMetaObject::invokeMethod(&layers, [&layers, nodes = pending.visibility] {
            layers.visibilityChanged(nodes);
        }, Qt::QueuedConnection);
    }
    if (pending.canvasSelection || pending.hiddenOrLocked) {
        LayersTreeModel &layers = m_manager.layersModel();
        QMetaObject::invokeMethod(&layers, [&layers] {
            layers.refreshSelectionSets();
            layers.syncSelectionToView();
        }, Qt::QueuedConnection);
    }
    if (pending.pageSelection) {
        PagesTreeModel &pages = m_manager.pagesModel();
        QMetaObject::invokeMethod(&pages, [&pages] { pages.syncSelectionToView(); }, Qt::QueuedConnection);
    }
}

void HierarchyModelObserver::transactionEnded()
{
    const Pending pending = std::exchange(m_pending, {});
    LayersTreeModel &layers = m_manager.layersModel();
    // Compared before anything below runs, because showActivePage() sets the page manager to the
    // active page and would hide the difference.
    PagesTreeModel &pages = m_manager.pagesModel();
    // An undo or redo may take the shown page away without naming another.
    const bool pageGone = m_manager.pageManager().currentPage() != m_manager.projectModel().activePage().internalId();
    // Both branches read the rows, expansion and selection again, which covers every finer change
    // below; hence the return. A plain reorder on the same page takes the lighter relayout(),
    // while a changed or vanished page needs the layers reset.
    if (pending.structure || pending.activePage) {
        if (pending.activePage || pageGone)
            m_manager.showActivePage(pending.structure);
        else
            m_manager.relayout();
        if (!pending.movedLayers.empty()) {
            // Only the two ends of the sorted list are scrolled to. If the order is 7, 3, 9, the
            // view goes to 7 and then to 9, so 9 is sure to be in view even when both don't fit.
            // The nodes are looked up again in the queued call, since rows may have changed by
            // then.
            const std::vector<int> moved = layers.sortInTreeOrder(pending.movedLayers);
            const int first = moved.front();
            const int last = moved.back();
            QMetaObject::invokeMethod(&layers, [&layers, first, last] {
                for (int node : {first, last}) {
                    const QModelIndex index = layers.indexOfNode(node);
                    if (layers.view() && index.isValid() && layers.view()->visualRect(index).isValid())
                        layers.view()->scrollTo(index, QAbstractItemView::EnsureVisible);
                }
            }, Qt::QueuedConnection);
        }
        return;
    }
    for (int node : pending.renamed) {
        // The id range decides which tree shows the node. A node without a row there, such as a
        // layer of another page, gives an invalid index and is skipped.
        if (Ids::isPageRange(node) || Ids::isPageGroupRange(node)) {
            const QModelIndex index = pages.indexOfNode(node);
            if (index.isValid())
                emit pages.dataChanged(index, index);
        } else {
            const QModelIndex index = layers.indexOfNode(node);
            if (index.isValid())
                emit layers.dataChanged(index, index.siblingAtColumn(2));
        }
    }
    // Expansion is restored before the selection is synced, so the selection is applied to the
    // tree in its final shape.
    if (pending.expandedLayers)
        layers.restoreExpansion();
    if (pending.expandedPages)
        pages.restoreExpansion();
    if (pending.hiddenOrLocked || pending.canvasSelection)
        layers.refreshSelectionSets();
    if (!pending.visibility.empty())
        layers.visibilityChanged(pending.visibility);
    // A real selection change gets the full sync. If only the expansion changed, the quiet one
    // puts the selection back; with both flags set, the full sync alone runs.
    if (pending.canvasSelection)
        layers.syncSelectionToView();
    else if (pending.expandedLayers)
        layers.syncSelectionToViewQuietly();
    if (pending.pageSelection)
        pages.syncSelectionToView();
    else if (pending.expandedPages)
        pages.syncSelectionToViewQuietly();
}

HierarchyManager::HierarchyManager(ProjectModel &model)
    : m_model(model)
    , m_layers(m_pageManager, model)
    , m_pages(m_pageManager, model)
    , m_observer(*this)
{
    // Observing starts first; a project that was already open is then attached by hand, as its
    // attach notice has passed.
    m_model.addObserver(&m_observer);
    if (m_model.hasProject())
        attach();
}

void HierarchyManager::stopObserving()
{
    // The flag makes a second call harmless, so this can be called early and again from the
    // destructor.
    if (std::exchange(m_observing, false))
        m_model.removeObserver(&m_observer);
}

HierarchyManager::~HierarchyManager()
{
    // No model change may reach the observer while the parts below are taken down. The panel is
    // deleted here only when it has no parent, since a parent widget deletes it itself.
    stopObserving();
    if (m_widget && !m_widget->parent())
        delete m_widget;
    m_toolTipFilter.reset();
    // At once, not later: no event loop runs after the plugins go, and the
    // menus must not outlive the models and actions they are bound to.
    delete m_popups.data();
    m_pagesActions.reset();
    m_layersActions.reset();
}

HierarchyWidget *HierarchyManager::widget() const
{
    return qobject_cast<HierarchyWidget *>(m_widget.data());
}

HierarchyWidget *HierarchyManager::createWidget()
{
    auto *widget = new HierarchyWidget(*this);
    // Set before the rest, because widget() and everything that goes through it rely on this
    // pointer.
    m_widget = widget;
    widget->layersView()->attachModel(&m_layers);
    widget->pagesView()->attachModel(&m_pages);
    QObject::connect(&m_layers, &LayersTreeModel::expandStateRestored, widget, &HierarchyWidget::updateCollapseAllButton);
    QObject::connect(&m_layers, &QAbstractItemModel::modelReset, widget, &HierarchyWidget::updateCollapseAllButton);
    // The action sets need the views, so they follow attachModel(). On a second call the new set
    // is built before the old one is destroyed.
    m_layersActions = std::make_unique<LayersActions>(widget->layersView(), m_layers);
    m_pagesActions = std::make_unique<PagesActions>(widget->pagesView(), m_pages);
    // A project attached before the panel existed could not reach these views, so they are told
    // now.
    if (m_model.hasProject()) {
        widget->layersView()->setProjectAttached(true);
        widget->layersView()->iconView()->setProjectAttached(true);
        widget->pagesView()->setProjectAttached(true);
    }
    refresh();
    widget->updateCollapseAllButton();
    return widget;
}

void HierarchyManager::registerCommands()
{
    if (m_layersActions)
        m_layersActions->registerCommands();
    if (m_pagesActions)
        m_pagesActions->registerCommands();
}

void HierarchyManager::createPopups(ActionManagement::MenuRegistry *registry)
{
    HierarchyWidget *panel = widget();
    // The popups are children of the panel and show models that live inside the action sets, so
    // all three must exist.
    if (!panel || !m_layersActions || !m_pagesActions)
        return;
    auto *host = new ZizIdozivez::ZizIdozivezQuickWidget(panel);
    host->setFocusPolicy(Qt::NoFocus);
    // The host is only there to load the QML: it takes no room in the panel and no keyboard focus.
    host->setFixedSize(0, 0);
    host->setInitialProperties({{QStringLiteral("moveToPageModel"), QVariant::fromValue<QObject *>(&m_layersActions->moveToPage)},
                                {QStringLiteral("moveToGroupModel"), QVariant::fromValue<QObject *>(&m_pagesActions->moveToGroup)}});
    // An earlier host goes with the event loop, but the filter is dropped at once because it uses
    // that host's tool tip item.
    if (m_popups)
        m_popups->deleteLater();
    m_popups = host;
    m_toolTipFilter.reset();

    // The menus and the tool tip serve the shown panel only: their QML loads
    // when the panel first shows (the host shows with it), or soon after the
    // main window's first frame.
    QObject::connect(host, &ZizIdozivez::ZizIdozivezQuickWidget::loaded, host, [this, host] { attachToolTip(host); });
    host->loadFromModuleWhenNeeded(QStringLiteral("ZizIdozivez.Hierarchy"), QStringLiteral("HierarchyPopups"));
    if (registry)
        registry->addPendingLoader(host, [host] { host->rootObject(); });
    m_layers.setMenu(std::make_unique<ActionManagement::RegisteredMenu>(registry, QStringLiteral("Hierarchy.LayersMenu")));
    m_pages.setMenu(std::make_unique<ActionManagement::RegisteredMenu>(registry, QStringLiteral("Hierarchy.PagesMenu")));
}

void HierarchyManager::attachToolTip(ZizIdozivez::ZizIdozivezQuickWidget *host)
{
    HierarchyWidget *panel = widget();
    // A replaced host may still finish loading before it is deleted; its signal is ignored.
    if (!panel || host != m_popups)
        return;
    m_toolTipFilter.reset();
    QQuickItem *toolTip = nullptr;
    if (QObject *root = host->rootObject())
        toolTip = root->findChild<QQuickItem *>(QStringLiteral("toolTip"));
    if (!toolTip)
        return;
    m_toolTipFilter = std::make_unique<ToolTipFilter>(toolTip);
    panel->addPageButton()->installEventFilter(m_toolTipFilter.get());
    panel->collapseAllButton()->installEventFilter(m_toolTipFilter.get());
    // A tip on show belongs to the previous filter, so it is hidden before the view gets the new
    // one.
    panel->layersView()->hideToolTip();
    panel->layersView()->setToolTipFilter(m_toolTipFilter.get());
}

// For structural changes within the shown page: rows are laid out again without a model reset.
// Selection sets and expansion come before the selection sync in each path that rebuilds rows.
void HierarchyManager::relayout()
{
    m_layers.relayout();
    m_layers.refreshSelectionSets();
    m_layers.restoreExpansion();
    m_layers.syncSelectionToView();
    m_pages.relayout();
    m_pages.restoreExpansion();
    m_pages.syncSelectionToView();
}

void HierarchyManager::showActivePage(bool pagesChanged)
{
    // The layers are always reset, as they belong to another page now. The pages are laid out
    // again only if their own structure changed, so switching from one page to another leaves
    // their rows alone.
    m_pageManager.setCurrentPage(m_model.activePage().internalId());
    m_layers.resetModel();
    m_layers.refreshSelectionSets();
    m_layers.restoreExpansion();
    m_layers.syncSelectionToView();
    if (pagesChanged)
        m_pages.relayout();
    m_pages.restoreExpansion();
    m_pages.syncSelectionToView();
    // Repainted explicitly, because without a relayout the page rows may have no other reason to
    // redraw.
    if (HierarchyWidget *panel = widget())
        panel->pagesView()->viewport()->update();
}

void HierarchyManager::closeMenus() const
{
    m_layers.closeContextMenu();
    m_pages.closeContextMenu();
}

void HierarchyManager::attach()
{
    // Models and views learn of the project before refresh() fills them, so the rows are read in
    // the attached state.
    m_pages.setAttached(true);
    m_layers.setAttached(true);
    if (HierarchyWidget *panel = widget()) {
        panel->pagesView()->setProjectAttached(true);
        panel->layersView()->setProjectAttached(true);
        if (panel->layersView()->iconView())
            panel->layersView()->iconView()->setProjectAttached(true);
    }
    refresh();
}

void HierarchyManager::detach()
{
    // The reverse of attach(): everything is marked detached first, and the resets come last, so
    // the views read the models again without a project. The current page is left as it is, since
    // the next attach() sets it through refresh().
    m_pages.setAttached(false);
    m_layers.setAttached(false);
    if (HierarchyWidget *panel = widget()) {
        panel->pagesView()->setProjectAttached(false);
        panel->layersView()->setProjectAttached(false);
        if (panel->layersView()->iconView())
            panel->layersView()->iconView()->setProjectAttached(false);
    }
    m_pages.resetModel();
    m_layers.resetModel();
}

// The full rebuild, with both models reset, for a project or panel that has just arrived.
// showActivePage() differs in keeping the page rows.
void HierarchyManager::refresh()
{
    m_pageManager.setCurrentPage(m_model.activePage().internalId());
    m_layers.resetModel();
    m_layers.refreshSelectionSets();
    m_layers.restoreExpansion();
    m_layers.syncSelectionToView();
    m_pages.resetModel();
    m_pages.restoreExpansion();
    m_pages.syncSelectionToView();
}

} // namespace Hierarchy
