#include "hierarchymanager.h"

#include <designercore/model/projectmodel.h>

namespace Hierarchy {

HierarchyModelObserver::HierarchyModelObserver(HierarchyManager &manager)
    : m_manager(manager)
{}

void HierarchyModelObserver::projectAttached()
{
    m_manager.attach();
}

void HierarchyModelObserver::projectDetached()
{
    m_manager.detach();
}

void HierarchyModelObserver::transactionEnded()
{
    if (std::exchange(m_changed, false))
        m_manager.refresh();
}

HierarchyManager::HierarchyManager(DesignerCore::ProjectModel &model)
    : m_model(model)
    , m_layers(m_pageManager, model)
    , m_pages(m_pageManager, model)
    , m_observer(*this)
{
    m_model.addObserver(&m_observer);
    if (m_model.hasProject())
        attach();
}

HierarchyManager::~HierarchyManager()
{
    m_model.removeObserver(&m_observer);
    if (m_widget && !m_widget->parent())
        delete m_widget;
}

void HierarchyManager::attach()
{
    m_layers.setAttached(true);
    m_pages.setAttached(true);
    refresh();
}

void HierarchyManager::detach()
{
    m_layers.setAttached(false);
    m_pages.setAttached(false);
    m_pageManager.setCurrentPage(0);
    m_pages.resetModel();
    m_layers.resetModel();
}

// The current page first, and the layers before the pages, so an undo that
// removed the shown page never leaves the layers tree on a page that is gone.
void HierarchyManager::refresh()
{
    m_pageManager.setCurrentPage(m_model.activePage().internalId());
    m_layers.resetModel();
    m_pages.resetModel();
    m_layers.refreshSelectionSets();
    m_pages.restoreExpansion();
    m_layers.restoreExpansion();
    m_pages.syncSelectionToView();
    m_layers.syncSelectionToView();
}

} // namespace Hierarchy
