/*
 * Declares the item views and delegates of a hierarchy panel. A QTreeView base keeps the hover,
 * drop and highlight state, and its virtual hooks supply the colors, row width and highlighting
 * that the subclasses vary. The layers view works with a second view, the icon strip, and each
 * holds a pointer to the other, so expansion, scrolling and geometry have to be kept in step
 * between them. Delegates paint the cells, size them and handle editing or clicks inside them.
 */
#pragma once

#include <utils/theme/theme.h>

#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <memory>

QT_BEGIN_NAMESPACE
class QPropertyAnimation;
QT_END_NAMESPACE

namespace Hierarchy {

// Declared ahead because LayersTreeView and LayersIconView refer to each other. Inline code in
// LayersTreeView can hand the strip's pointer on, but can't call into the strip until its
// definition further down.
class LayersIconView;
class ToolTipFilter;

// Where a drop lands: Qt's row and parent, turned by the view's own drop
// position into "before" or "after" the hovered row.
struct DropTarget
{
    // Qt uses row -1 in two cases: with a valid parent it means a drop onto that item, with an
    // invalid parent a drop on the empty viewport. A default-constructed target therefore names no
    // row.
    int row = -1;
    QModelIndex parent;
};
DropTarget resolveDropTarget(const QAbstractItemView *view, int row, const QModelIndex &parent);

// The base of the hierarchy's item views: its own hover row, its own drop
// position and the painting hooks of the panel style.
class HierarchyTreeView : public QTreeView
{
    Q_OBJECT

public:
    // The values match Qt's own OnItem, AboveItem and BelowItem (0, 1, 2), but there is no
    // counterpart to OnViewport (3). Inside these classes a plain OnItem means this enumerator,
    // since it hides the one from QAbstractItemView.
    enum DropPosition { OnItem = 0, Above = 1, Below = 2 };

    explicit HierarchyTreeView(QWidget *parent = nullptr);
    ~HierarchyTreeView() override;

    void attachModel(QAbstractItemModel *model);
    // Expands exactly the rows whose ids are in the sorted list, visiting
    // only expanded rows further down.
    static void restoreExpandState(QTreeView *view, QAbstractItemModel *model, const QModelIndex &parent,
                                   const std::vector<int> &ids);
    static void animateScroll(QTreeView *view);
    // The drop line of a drop above or below the hovered row.
    static QRect dropLine(int left, const QRect &hover, int position);

    QRect hoverRect() const { return m_hoverRect; }
    void setHoverRect(const QRect &rect) { m_hoverRect = rect; }
    QPoint hoverPosition() const { return m_hoverPosition; }
    int dropPosition() const { return m_dropPosition; }
    void setDropPosition(int position) { m_dropPosition = position; }
    // Returns a plain index made from the persistent one, so use it at once and don't store it
    // across model changes. It is invalid when no row is the drop target or that row has been
    // removed.
    QModelIndex dropIndex() const { return m_dropIndex; }
    // Not virtual, unlike isDragging(): it reports this view's own flag, while isDragging() may be
    // answered differently by a subclass.
    bool isDragSource() const { return m_dragSource; }
    // Qt's own drop position is onto an item or onto the viewport.
    bool qtDropsOnItemOrViewport() const
    {
        // The qualification is needed because HierarchyTreeView::OnItem hides Qt's enumerator and
        // has a different type. A Qt position of AboveItem or BelowItem gives false.
        return dropIndicatorPosition() == QAbstractItemView::OnItem || dropIndicatorPosition() == QAbstractItemView::OnViewport;
    }
    bool isProjectAttached() const { return m_projectAttached; }
    void setProjectAttached(bool attached);
    // Call this after a change that alters which rows are highlighted or which are neighbours.
    // highlightCorners() is const while rebuildHighlightRuns() is not, so a lookup can't be relied
    // on to refresh the runs itself.
    void invalidateHighlightRuns();
    // Top and bottom flags of a highlighted row's run.
    std::pair<bool, bool> highlightCorners(const QModelIndex &index) const;

    virtual QColor rowBackgroundColor(const QStyleOptionViewItem &option, bool hovered) const;
    virtual Utils::Theme::Color branchColorRole(const QStyleOptionViewItem &option) const;
    virtual bool isViewportHovered() const;
    virtual bool drawsDropDiamond() const { return true; }
    virtual bool isHoverRow(const QRect &rowRect) const;
    virtual bool isDragging() const { return m_dragging; }
    virtual bool isBranchHighlighted(const QStyleOptionViewItem &) const { return false; }
    virtual int rowWidth() const { return viewport()->width(); }
    virtual bool isRowHighlighted(const QModelIndex &index) const;
    virtual bool roundsHighlightRuns() const { return true; }

signals:
    void dropIndicatorChanged();

protected:
    // A call from the HierarchyTreeView constructor would reach this empty body, as virtual calls
    // don't get to a subclass that isn't constructed yet. Each subclass's version must be called
    // from its own constructor or later.
    virtual void setUpView() {}
    virtual void paintDropIndicator(QPainter &painter);

    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void scrollContentsBy(int dx, int dy) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

    void updateHover(QPoint position);
    void computeDropPosition();
    bool isSelectedRow(const QModelIndex &index) const;

    // Flags of the row being drawn, read where the option carries no index.
    mutable bool m_rowDescendant = false;
    // These flags are mutable because drawRow() is const. They describe one row only, so a
    // drawRow() override has to set them before it calls the base, or the row is painted with its
    // predecessor's values.
    mutable bool m_rowComponent = false;
    mutable bool m_rowActivePage = false;

private:
    void rebuildHighlightRuns();

    QRect m_hoverRect;
    // The persistent keys follow their rows through inserts and moves, but the stored flags don't.
    // A row inserted into the middle of a run, for example, splits or extends it and leaves the
    // neighbours' flags stale until a rebuild.
    std::unique_ptr<QHash<QPersistentModelIndex, std::pair<bool, bool>>> m_highlightRuns;
    // Persistent, because the model may change while a drag hovers; the index then follows its
    // row, or turns invalid if the row goes.
    QPersistentModelIndex m_dropIndex;
    QPoint m_hoverPosition;
    int m_dropPosition = OnItem;
    bool m_dragging = false;
    bool m_groupsOnly = false;
    bool m_dragSource = false;
    bool m_hoverRefreshPending = false;
    // Starts true because m_highlightRuns starts null: there is nothing to look up before the
    // first build.
    bool m_runsDirty = true;
    bool m_projectAttached = false;
};

// QTreeView keeps expansion per view, so the strip has to copy it. If a group with three visible
// children were expanded here only, the strip's later rows would sit three rows too high and its
// icons would belong to the wrong layers.
class LayersTreeView : public HierarchyTreeView
{
    Q_OBJECT

public:
    explicit LayersTreeView(QWidget *parent = nullptr);
    ~LayersTreeView() override;

    LayersIconView *iconView() const { return m_iconView; }
    void setToolTipFilter(ToolTipFilter *filter);
    void hideToolTip();
    bool handleToolTipEvent(QAbstractItemView *view, QEvent *event);
    void setEditRow(const QModelIndex &index);

    QColor rowBackgroundColor(const QStyleOptionViewItem &option, bool hovered) const override;
    Utils::Theme::Color branchColorRole(const QStyleOptionViewItem &option) const override;
    bool isBranchHighlighted(const QStyleOptionViewItem &option) const override;
    bool isRowHighlighted(const QModelIndex &index) const override;

protected:
    void setUpView() override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The event is null when editing is started from code through Qt's one-argument edit(), so
    // check it before reading. Declaring this overload also hides that slot: outside callers reach
    // it through a QAbstractItemView pointer.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void placeIconView();
    int iconStripWidth() const;
    void syncIconView();
    void copyExpansion();
    void scheduleColumnWidth();
    void updateColumnWidth();
    // New viewport margins resize the viewport, and Qt answers with resizeEvent() and
    // updateGeometries(). A call made from either of those can therefore re-enter.
    void applyViewportMargins();

    bool m_pressOnDraggable = true;
    LayersIconView *m_iconView = nullptr;
    bool m_resizing = false;
    bool m_resizeScheduled = false;
    bool m_marginGuard = false;
    // Turns null when the filter is destroyed elsewhere, so test it before each use.
    QPointer<ToolTipFilter> m_toolTipFilter;
    QRect m_toolTipRect;
};

class PagesTreeView : public HierarchyTreeView
{
    Q_OBJECT

public:
    explicit PagesTreeView(QWidget *parent = nullptr);
    ~PagesTreeView() override;

    QColor rowBackgroundColor(const QStyleOptionViewItem &option, bool hovered) const override;
    Utils::Theme::Color branchColorRole(const QStyleOptionViewItem &option) const override;
    bool isRowHighlighted(const QModelIndex &index) const override;
    void startScrollAnimation();

protected:
    void setUpView() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    // Lets code of the base class reach the private members below, which a base otherwise can't
    // do.
    friend class HierarchyTreeView;
    // Clears itself when the animation is deleted, so an animation that deletes itself on stopping
    // leaves no dangling pointer.
    QPointer<QPropertyAnimation> m_animation;
    bool m_manySelected = false;
};

// The lock strip laid over the layers view's right edge.
class LayersIconView : public HierarchyTreeView
{
    Q_OBJECT

public:
    explicit LayersIconView(LayersTreeView *layers);

    LayersTreeView *layersView() const { return m_layers; }
    QPersistentModelIndex editRow() const { return m_editRow; }
    // Passing an invalid index clears the edit row.
    void setEditRow(const QModelIndex &index) { m_editRow = index; }

    QColor rowBackgroundColor(const QStyleOptionViewItem &option, bool hovered) const override;
    Utils::Theme::Color branchColorRole(const QStyleOptionViewItem &option) const override;
    bool drawsDropDiamond() const override { return false; }
    bool isHoverRow(const QRect &rowRect) const override;
    bool isDragging() const override;
    int rowWidth() const override;
    bool isRowHighlighted(const QModelIndex &index) const override;
    bool roundsHighlightRuns() const override { return false; }

protected:
    void setUpView() override;
    // Draws nothing, so the strip shows no drop line of its own.
    void paintDropIndicator(QPainter &) override {}
    bool viewportEvent(QEvent *event) override;
    // The strip lies on top, so pointer events over its area arrive here first and not at the
    // layers view.
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Has no default value, so the constructor must set it before anything uses layersView().
    LayersTreeView *m_layers;
    QPersistentModelIndex m_editRow;
};

// None of the delegates declares Q_OBJECT, so they can't add signals or slots and qobject_cast
// can't target them. Subclasses adjust the shared painting and editing through nameForIndex() and
// rightMargin().
class HierarchyItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    virtual QString nameForIndex(const QModelIndex &index) const;
    virtual int rightMargin() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class LayersItemDelegate : public HierarchyItemDelegate
{
public:
    using HierarchyItemDelegate::HierarchyItemDelegate;
    int rightMargin() const override;
};

class PagesItemDelegate : public HierarchyItemDelegate
{
public:
    using HierarchyItemDelegate::HierarchyItemDelegate;

protected:
    // Qt offers mouse and key events to the delegate before it considers opening an editor.
    // Returning true marks the event as handled, and the view then opens none.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

class LayersIconDelegate : public QStyledItemDelegate
{
public:
    LayersIconDelegate(QChar offGlyph, QChar onGlyph, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    // The only field, so both glyphs given to the constructor end up here; a QIcon can hold
    // separate pictures for its Off and On states.
    QIcon m_icon;
};

} // namespace Hierarchy
