#include "hierarchywidget.h"

#include "hierarchymanager.h"

#include <coreplugin/minisplitter.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

namespace Hierarchy {

namespace {

QWidget *section(const QString &title, const QString &name, QTreeView *view)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *label = new QLabel(title);
    label->setObjectName(name + QLatin1String("_Title"));
    QFont font = label->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(label);
    layout->addWidget(view);
    return box;
}

QTreeView *treeView(const QString &name)
{
    auto *view = new QTreeView;
    view->setObjectName(name);
    view->setHeaderHidden(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setDragDropMode(QAbstractItemView::InternalMove);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

} // namespace

HierarchyWidget::HierarchyWidget(HierarchyManager &manager, QWidget *parent)
    : QWidget(parent)
    , m_pagesView(treeView(QStringLiteral("Hierarchy_PagesView")))
    , m_layersView(treeView(QStringLiteral("Hierarchy_LayersView")))
{
    setObjectName(QStringLiteral("Hierarchy_Widget"));
    m_pagesView->setModel(&manager.pagesModel());
    manager.pagesModel().setView(m_pagesView);
    m_layersView->setModel(&manager.layersModel());
    manager.layersModel().setView(m_layersView);
    m_layersView->header()->setStretchLastSection(false);
    m_layersView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_layersView->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_layersView->header()->setSectionResizeMode(2, QHeaderView::Fixed);
    m_layersView->header()->resizeSection(1, 24);
    m_layersView->header()->resizeSection(2, 24);

    connect(m_pagesView->selectionModel(), &QItemSelectionModel::selectionChanged,
            &manager.pagesModel(), &PagesTreeModel::selectPagesFromView);
    connect(m_layersView->selectionModel(), &QItemSelectionModel::selectionChanged,
            &manager.layersModel(), &LayersTreeModel::selectNodesFromView);
    connect(m_pagesView, &QTreeView::expanded, &manager.pagesModel(), &PagesTreeModel::nodeExpanded);
    connect(m_pagesView, &QTreeView::collapsed, &manager.pagesModel(), &PagesTreeModel::nodeCollapsed);
    connect(m_layersView, &QTreeView::expanded, &manager.layersModel(), &LayersTreeModel::nodeExpanded);
    connect(m_layersView, &QTreeView::collapsed, &manager.layersModel(), &LayersTreeModel::nodeCollapsed);
    manager.refresh();

    auto *splitter = new Core::MiniSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("Hierarchy_Splitter"));
    splitter->addWidget(section(tr("Pages"), QStringLiteral("Hierarchy_Pages"), m_pagesView));
    splitter->addWidget(section(tr("Layers"), QStringLiteral("Hierarchy_Layers"), m_layersView));
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

} // namespace Hierarchy
