#pragma once

#include <QFrame>

QT_BEGIN_NAMESPACE
class QSplitter;
class QToolButton;
QT_END_NAMESPACE

namespace Hierarchy {

class HierarchyManager;
class LayersTreeView;
class PagesTreeView;

// The diamond at the start of a drop line that lies at the edge of a view,
// where the view itself cannot draw it.
class DropMarker : public QWidget
{
public:
    explicit DropMarker(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The panel: "Pages" above "Layers" in a mini splitter, each with a header
// button; keeps the splitter position between runs.
class HierarchyWidget : public QFrame
{
    Q_OBJECT

public:
    explicit HierarchyWidget(HierarchyManager &manager, QWidget *parent = nullptr);
    ~HierarchyWidget() override;

    PagesTreeView *pagesView() const { return m_pagesView; }
    LayersTreeView *layersView() const { return m_layersView; }
    QToolButton *addPageButton() const { return m_addPageButton; }
    QToolButton *collapseAllButton() const { return m_collapseAllButton; }
    QSplitter *splitter() const { return m_splitter; }
    DropMarker *dropMarker() const { return m_dropMarker; }

    void updateCollapseAllButton();
    void updateDropMarker();
    void collapseAll();

private:
    HierarchyManager &m_manager;
    LayersTreeView *m_layersView;
    PagesTreeView *m_pagesView;
    QToolButton *m_addPageButton;
    QToolButton *m_collapseAllButton;
    QSplitter *m_splitter;
    DropMarker *m_dropMarker;
};

} // namespace Hierarchy
