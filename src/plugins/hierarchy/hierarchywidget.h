#pragma once

#include <QWidget>

QT_BEGIN_NAMESPACE
class QTreeView;
QT_END_NAMESPACE

namespace Hierarchy {

class HierarchyManager;

// The panel: the pages tree above the layers tree, split by a mini splitter.
class HierarchyWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HierarchyWidget(HierarchyManager &manager, QWidget *parent = nullptr);

    QTreeView *pagesView() const { return m_pagesView; }
    QTreeView *layersView() const { return m_layersView; }

private:
    QTreeView *m_pagesView;
    QTreeView *m_layersView;
};

} // namespace Hierarchy
