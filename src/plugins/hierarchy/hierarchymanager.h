#pragma once

#include "layerstreemodel.h"
#include "pagemanager.h"
#include "pagestreemodel.h"

#include <designercore/model/projectmodelobserver.h>

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Hierarchy {

class HierarchyManager;

// Refreshes both trees once a transaction that changed the project ends.
class HierarchyModelObserver final : public DesignerCore::ProjectModelObserver
{
public:
    explicit HierarchyModelObserver(HierarchyManager &manager);

    void pageCreated(DesignerCore::PageId) override { m_changed = true; }
    void pageGroupCreated(DesignerCore::PageGroupId) override { m_changed = true; }
    void nodesCreated(std::span<const DesignerCore::NodeId>) override { m_changed = true; }
    void nodesRemoved(const DesignerCore::NodeRemoval &) override { m_changed = true; }
    void nodeKindChanged(DesignerCore::NodeId, DesignerCore::NodeKind) override { m_changed = true; }
    void nodesMoved(std::span<const DesignerCore::NodeMove>) override { m_changed = true; }
    void displayNameChanged(DesignerCore::NodeId, std::string_view) override { m_changed = true; }
    void selectionChanged(DesignerCore::SelectionKind,
                          DesignerCore::NodeId,
                          std::span<const DesignerCore::NodeId>,
                          std::span<const DesignerCore::NodeId>,
                          std::span<const DesignerCore::NodeId>) override
    {
        m_changed = true;
    }
    void projectAttached() override;
    void projectDetached() override;
    void transactionBegan() override { m_changed = false; }
    void transactionEnded() override;
    void transactionRolledBack() override { m_changed = false; }

private:
    HierarchyManager &m_manager;
    bool m_changed = false;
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
    QWidget *widget() const { return m_widget; }
    void setWidget(QWidget *widget) { m_widget = widget; }

    void attach();
    void detach();
    void refresh();

private:
    DesignerCore::ProjectModel &m_model;
    PageManager m_pageManager;
    LayersTreeModel m_layers;
    PagesTreeModel m_pages;
    HierarchyModelObserver m_observer;
    QPointer<QWidget> m_widget;
};

} // namespace Hierarchy
