/*
 * Implements the tree views of the layers and pages panels, the strip of toggle icons laid over
 * the layers tree, and the delegates that paint and edit their cells. attachModel() sets the model
 * and then calls the subclass's setUpView(), which relies on the selection model created by that
 * step. Viewport events keep a hover rectangle and a drop position up to date; drawRow(), the
 * style and resolveDropTarget() read them. Selection, expansion and model changes mark the rounded
 * highlight runs dirty, and the next paint rebuilds them. The layers tree and its icon strip share
 * one model and one selection model, and they copy scroll value, expansion and hover to each
 * other. Edits made through the delegates pass through writeOrShowRefusal(), so a write that
 * throws ends in a message instead of leaving Qt's event handler.
 */
#include "hierarchytreeview.h"

#include "hierarchytreestyle.h"
#include "layerstreemodel.h"
#include "pagestreemodel.h"
#include "tooltipfilter.h"

#include <coreplugin/icontext.h>
#include <designercore/projectmodel/projectmodel.h>
#include <projectmanagement/failurereason.h>
#include <utils/stringutils.h>
#include <utils/stylehelper.h>
#include <zizidozivez/dravikstyle.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <limits>

namespace Hierarchy {

using Utils::Theme;

namespace {

// A write the project refuses (the node went away meanwhile, say) must not
// leave through Qt's event handling, which would end the program. The
// transaction is rolled back already; the user is told once the editor or
// the click is done with.
void showRefusedWrite(QWidget *widget, const char *reason)
{
    // The box opens from a queued call, by which time the window may be gone. The guarded pointer
    // is then null and the box simply has no parent.
    QPointer<QWidget> owner(widget ? widget->window() : nullptr);
    // The text is copied before returning, since the caller's pointer need not live until the
    // queued call runs.
    const QString text = QCoreApplication::translate("Hierarchy::HierarchyTreeView",
                                                     "The change could not be made: %1")
                             .arg(QString::fromUtf8(reason));
    QMetaObject::invokeMethod(
        qApp,
        [owner, text] {
            auto *box = new QMessageBox(QMessageBox::Warning,
                                        QCoreApplication::translate("Hierarchy::HierarchyTreeView", "Change Not Made"),
                                        text, QMessageBox::Ok, owner);
            // Plain text keeps characters in the reason that look like markup from being
            // interpreted.
            box->setTextFormat(Qt::PlainText);
            box->setAttribute(Qt::WA_DeleteOnClose);
            // Returns at once instead of running a nested event loop; the box deletes itself when
            // closed.
            box->open();
        },
        Qt::QueuedConnection);
}

// Returns what the write returned, or false if it threw. Only exceptions derived from
// std::exception are caught, so the write must not throw anything else.
bool writeOrShowRefusal(QWidget *widget, QAbstractItemModel *model, const std::function<bool()> &write)
{
    try {
        return write();
    } catch (const std::exception &error) {
        qWarning("Hierarchy: a change was refused: %s", error.what());
        // A step the file could not take has been shown with its reason.
        const auto *tree = qobject_cast<HierarchyTreeModel *>(model);
        // A model that is not a HierarchyTreeModel cannot tell whether the failure was already
        // reported, so the message is shown for it in any case.
        if (!tree || !tree->projectModel().saveFailureWasReported(error))
            showRefusedWrite(widget, ProjectManagement::failureReason(error).c_str());
    }
    return false;
}

// Dragged data offering this format can land between rows but not on one: computeDropPosition()
// then splits each row into an upper and a lower half.
const char groupsOnlyMimeType[] = "application/vnd.dravikapp.page.groups.only";

// A rectangle filled with rounded top and bottom corners as asked.
void fillRounded(QPainter *painter, const QRect &rect, const QColor &color, bool top, bool bottom)
{
    // With no corner to round, a plain fill avoids antialiasing, so neighbouring rows of one run
    // meet without a soft edge.
    if (!top && !bottom) {
        painter->fillRect(rect, color);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    // The right and bottom of a QRectF are left plus width and top plus height, unlike those of
    // QRect. A rectangle at 0 that is 100 wide ends at 100 here, not 99, so the path covers the
    // last pixel too.
    const QRectF r(rect);
    const qreal radius = tokenPixels(Theme::Token_Radius_4);
    const qreal rt = top ? radius : 0;
    const qreal rb = bottom ? radius : 0;
    QPainterPath path;
    // Runs clockwise from the left edge. Qt counts angles anticlockwise from three o'clock, hence
    // the sweeps of -90. A radius of 0 shrinks the arc's box to nothing and leaves a square
    // corner.
    path.moveTo(r.left(), r.top() + rt);
    path.arcTo(QRectF(r.left(), r.top(), 2 * rt, 2 * rt), 180, -90);
    path.lineTo(r.right() - rt, r.top());
    path.arcTo(QRectF(r.right() - 2 * rt, r.top(), 2 * rt, 2 * rt), 90, -90);
    path.lineTo(r.right(), r.bottom() - rb);
    path.arcTo(QRectF(r.right() - 2 * rb, r.bottom() - 2 * rb, 2 * rb, 2 * rb), 0, -90);
    path.lineTo(r.left() + rb, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * rb, 2 * rb, 2 * rb), 270, -90);
    path.closeSubpath();
    painter->drawPath(path);
    painter->restore();
}

// Prefers the live value from the model. Options without a valid index, as the style may receive
// for a branch, fall back to the flag that drawRow() recorded for the row being painted.
bool roleFlag(const QStyleOptionViewItem &option, int role, bool recorded)
{
    return option.index.isValid() ? option.index.data(role).toBool() : recorded;
}

// The layer rows' background, in the tree and in its icon columns alike.
QColor layerRowBackground(const QStyleOptionViewItem &option, bool hovered, bool descendant)
{
    // Hover is tested first, then the row's own selection, then a selected ancestor. A hovered row
    // inside a selected subtree gets the same colour as a hovered selected one.
    const bool selected = option.state & QStyle::State_Selected;
    if (hovered)
        return tokenColor(selected || descendant ? Theme::Token_Foreground_Elevated_Default : Theme::Token_Foreground_Muted);
    if (selected)
        return tokenColor(Theme::Token_Foreground_Elevated_Muted);
    if (descendant)
        return tokenColor(Theme::Token_Foreground_Elevated_Subtle);
    return tokenColor(Theme::Token_Background_Default);
}

} // namespace

// Turns the row and parent of a drop reported on an item into the place the view's indicator
// shows. For an item in row 3 of P, Above gives row 3 of P and Below gives row 4 of P. On the
// item, without a valid parent, or in a view of another kind, the pair passes through unchanged.
DropTarget resolveDropTarget(const QAbstractItemView *view, int row, const QModelIndex &parent)
{
    const auto *tree = qobject_cast<const HierarchyTreeView *>(view);
    if (!tree || !parent.isValid())
        return {row, parent};
    if (!tree->qtDropsOnItemOrViewport())
        return {row, parent};
    if (tree->dropPosition() == HierarchyTreeView::Above)
        return {parent.row(), parent.parent()};
    if (tree->dropPosition() == HierarchyTreeView::Below)
        return {parent.row() + 1, parent.parent()};
    return {row, parent};
}

HierarchyTreeView::HierarchyTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setMinimumHeight(2 * hierarchyRowHeight());
    auto *style = new HierarchyTreeStyle(new ZizIdozivez::DravikStyle(QStyleFactory::create(QStringLiteral("fusion"))));
    // setStyle() does not take ownership, so the view becomes the style's parent and frees it.
    style->setParent(this);
    setStyle(style);
    // A style set on a widget does not pass to its children, so the scroll bars need it set
    // separately.
    verticalScrollBar()->setStyle(style);
    horizontalScrollBar()->setStyle(style);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setDefaultDropAction(Qt::MoveAction);
    header()->hide();
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(tokenPixels(Theme::Token_Space_300));
    header()->setDefaultSectionSize(tokenPixels(Theme::Token_Space_300));
    // Makes Qt send hover events to the viewport; viewportEvent() depends on them for the hover
    // rectangle.
    viewport()->setAttribute(Qt::WA_Hover);
    setIndentation(tokenPixels(Theme::Token_Space_200) + tokenPixels(Theme::Token_Space_050));
    // Milliseconds that a drag has to rest on a closed node before it opens.
    setAutoExpandDelay(600);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setRootIsDecorated(true);
}

HierarchyTreeView::~HierarchyTreeView() = default;

// The order matters: setModel() creates the selection model that setUpView() connects to. Call it
// once per view, since each call adds its connections again.
void HierarchyTreeView::attachModel(QAbstractItemModel *model)
{
    setModel(model);
    setUpView();
    // Views that do not round their highlights have no runs to keep current. Selection changes are
    // missing from the list below because selectionChanged() invalidates the runs itself.
    if (!roundsHighlightRuns())
        return;
    connect(this, &QTreeView::expanded, this, &HierarchyTreeView::invalidateHighlightRuns);
    connect(this, &QTreeView::collapsed, this, &HierarchyTreeView::invalidateHighlightRuns);
    connect(model, &QAbstractItemModel::rowsInserted, this, &HierarchyTreeView::invalidateHighlightRuns);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &HierarchyTreeView::invalidateHighlightRuns);
    connect(model, &QAbstractItemModel::rowsMoved, this, &HierarchyTreeView::invalidateHighlightRuns);
    connect(model, &QAbstractItemModel::layoutChanged, this, &HierarchyTreeView::invalidateHighlightRuns);
    connect(model, &QAbstractItemModel::modelReset, this, &HierarchyTreeView::invalidateHighlightRuns);
}

// The ids must be sorted in ascending order, as they are looked up by binary search. A node's id
// is its index's internalId() as an int. With ids 3, 7 and 12, a node with id 7 is opened and its
// children are visited; one with id 8 is closed and its subtree is left as it is.
void HierarchyTreeView::restoreExpandState(QTreeView *view, QAbstractItemModel *model, const QModelIndex &parent,
                                           const std::vector<int> &ids)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        if (!model->hasChildren(child))
            continue;
        const bool expand = std::binary_search(ids.begin(), ids.end(), int(child.internalId()));
        // Setting the state only where it differs avoids needless expanded and collapsed signals.
        if (view->isExpanded(child) != expand)
            view->setExpanded(child, expand);
        if (expand)
            restoreExpandState(view, model, child, ids);
    }
}

void HierarchyTreeView::animateScroll(QTreeView *view)
{
    QScrollBar *bar = view ? view->verticalScrollBar() : nullptr;
    if (!bar)
        return;
    auto *pages = qobject_cast<PagesTreeView *>(view);
    // Two animations on one bar would both write its value. Stopping one midway does not emit
    // finished, so the deletion connected further down would not happen and is requested here.
    if (pages && pages->m_animation) {
        pages->m_animation->stop();
        pages->m_animation->deleteLater();
    }
    auto *animation = new QPropertyAnimation(bar, "value", view);
    animation->setDuration(250);
    animation->setStartValue(bar->value());
    // The target is the bottom as it is now; rows added while the animation runs do not extend it.
    animation->setEndValue(bar->maximum());
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    if (pages)
        pages->m_animation = animation;
    QObject::connect(animation, &QPropertyAnimation::finished, animation, &QObject::deleteLater);
    animation->start();
}

// Gives the line in viewport coordinates, starting slightly right of the given left edge. The
// hover rectangle ends one pixel above the row's bottom, so for a row from 24 to 47 it ends at 46,
// and a line below starts at 47, still inside the row.
QRect HierarchyTreeView::dropLine(int left, const QRect &hover, int position)
{
    const int lineLeft = left + tokenPixels(Theme::Token_Space_050);
    const int top = position == Above ? hover.top() : hover.bottom() + 1;
    // QRect built from two points includes both, hence the -1: a stroke of 1 has equal top and
    // bottom.
    return QRect(QPoint(lineLeft, top), QPoint(hover.right(), top + tokenPixels(Theme::Token_Stroke_1) - 1));
}

void HierarchyTreeView::setProjectAttached(bool attached)
{
    // While this is false, rebuildHighlightRuns() leaves the map empty and rows are drawn with
    // square corners.
    m_projectAttached = attached;
    invalidateHighlightRuns();
}

void HierarchyTreeView::invalidateHighlightRuns()
{
    // Only a mark: a burst of signals costs a single rebuild, done in the next paintEvent().
    m_runsDirty = true;
    viewport()->update();
}

// Says whether the row starts and whether it ends a highlight run. Rows inside a run and rows
// outside any run are absent from the map, so both answers are false. The map is keyed by column
// 0, so an index of any column will do.
std::pair<bool, bool> HierarchyTreeView::highlightCorners(const QModelIndex &index) const
{
    if (!m_highlightRuns)
        return {false, false};
    return m_highlightRuns->value(QPersistentModelIndex(index.siblingAtColumn(0)), {false, false});
}

bool HierarchyTreeView::isSelectedRow(const QModelIndex &index) const
{
    return selectionModel() && selectionModel()->isSelected(index.siblingAtColumn(0));
}

bool HierarchyTreeView::isRowHighlighted(const QModelIndex &index) const
{
    return isSelectedRow(index);
}

bool HierarchyTreeView::isViewportHovered() const
{
    // During a drag started here the view counts as hovered wherever the pointer is, so the branch
    // arrows stay visible.
    if (m_dragSource)
        return true;
    return viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()));
}

bool HierarchyTreeView::isHoverRow(const QRect &rowRect) const
{
    // A drag marks its target with the drop indicator instead of a hover background.
    if (isDragging())
        return false;
    return m_hoverRect.intersects(rowRect);
}

QColor HierarchyTreeView::rowBackgroundColor(const QStyleOptionViewItem &, bool) const
{
    return tokenColor(Theme::Token_Background_Default);
}

Theme::Color HierarchyTreeView::branchColorRole(const QStyleOptionViewItem &option) const
{
    return (option.state & QStyle::State_Selected) ? Theme::Token_Text_Default : Theme::Token_Text_Muted;
}

// Walks the expanded rows in display order and notes where highlighting starts and stops. If B and
// C are highlighted among A, B, C and D, B gets a rounded top and C a rounded bottom; a lone
// highlighted row gets both.
void HierarchyTreeView::rebuildHighlightRuns()
{
    m_highlightRuns.reset();
    // Cleared before the early return as well, or a view without runs would come back here on
    // every paint.
    m_runsDirty = false;
    if (!roundsHighlightRuns() || !model() || !selectionModel() || !m_projectAttached)
        return;
    m_highlightRuns = std::make_unique<QHash<QPersistentModelIndex, std::pair<bool, bool>>>();
    QModelIndex previous;
    bool previousHighlighted = false;
    // Covers rows scrolled out of sight too, because a run may start above the viewport or end
    // below it.
    for (QModelIndex index = model()->index(0, 0, rootIndex()); index.isValid(); index = indexBelow(index)) {
        const bool highlighted = isRowHighlighted(index);
        if (highlighted && !previousHighlighted)
            (*m_highlightRuns)[index].first = true;
        if (!highlighted && previousHighlighted)
            (*m_highlightRuns)[previous].second = true;
        previous = index;
        previousHighlighted = highlighted;
    }
    // A run reaching the last row has no plain row after it to close it in the loop.
    if (previous.isValid() && previousHighlighted)
        (*m_highlightRuns)[previous].second = true;
}

void HierarchyTreeView::paintEvent(QPaintEvent *event)
{
    // drawRow() reads the runs, so they have to be current before Qt starts painting rows.
    if (m_runsDirty)
        rebuildHighlightRuns();
    QTreeView::paintEvent(event);
    QPainter painter(viewport());
    // Painted after the rows so that it lies on top of them.
    paintDropIndicator(painter);
}

void HierarchyTreeView::paintDropIndicator(QPainter &painter)
{
    if (state() != DraggingState)
        return;
    // Adds the indicator for the case where Qt sees the drag over the viewport rather than a row,
    // while the view still has a hovered row to show.
    if (!m_hoverRect.isValid() || dropIndicatorPosition() != OnViewport)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The style takes only the left edge from this rectangle, so the line starts at the target
    // row's indentation.
    option.rect = visualRect(m_dropIndex);
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
}

// Paints the background across the whole viewport and then lets Qt draw branches and cells over
// it. The style's empty row panel is what keeps Qt from covering this fill.
void HierarchyTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem row = option;
    row.rect = QRect(QPoint(0, option.rect.top()), QPoint(viewport()->width() - 1, option.rect.bottom()));
    // The background is chosen before Qt works out the selection for the cells, so the state is
    // taken from the selection model here.
    if (isSelectedRow(index))
        row.state |= QStyle::State_Selected;
    else
        row.state &= ~QStyle::State_Selected;
    const auto [top, bottom] = highlightCorners(index);
    // Rounded corners leave parts of the row unpainted; this square fill shows through there.
    painter->fillRect(row.rect, tokenColor(Theme::Token_Background_Default));
    fillRounded(painter, row.rect, rowBackgroundColor(row, false), top, bottom);
    if (isHoverRow(row.rect)) {
        const bool rounded = roundsHighlightRuns();
        // The hover fill goes over the run's fill and is rounded on all four corners, whatever the
        // row's place in the run.
        fillRounded(painter, row.rect, rowBackgroundColor(row, true), rounded, rounded);
    }
    QTreeView::drawRow(painter, option, index);
}

// Moves the hover rectangle to the row at the position and repaints the old and the new row. The
// point 0, 0 stands for no position and clears the hover; an empty area clears it as well.
void HierarchyTreeView::updateHover(QPoint position)
{
    m_hoverPosition = position;
    QRect rect;
    if (position != QPoint(0, 0)) {
        rect = visualRect(indexAt(position));
        if (rect.isValid()) {
            // Widened to the full row, but one pixel short at the right and bottom. With a row
            // width of 200, a row from 24 to 47 becomes 0 to 198 across and 24 to 46 down. The
            // updates below add that pixel back.
            rect.setLeft(0);
            rect.setRight(rowWidth() - 2);
            rect.setBottom(rect.bottom() - 1);
        }
    }
    if (rect != m_hoverRect) {
        viewport()->update(m_hoverRect.adjusted(0, 0, 1, 1));
        m_hoverRect = rect;
        viewport()->update(m_hoverRect.adjusted(0, 0, 1, 1));
    }
}

// Needs updateHover() to have run for the same position, as it measures against that rectangle.
// Over an empty area the index becomes invalid and the previous drop position is kept.
void HierarchyTreeView::computeDropPosition()
{
    const QModelIndex index = indexAt(m_hoverPosition);
    m_dropIndex = index;
    if (!index.isValid())
        return;
    // In groups-only mode the band is half a row, which leaves no middle zone.
    const int band = m_groupsOnly ? hierarchyRowHeight() / 2 : tokenPixels(Theme::Token_Space_100);
    const int y = m_hoverPosition.y();
    const int top = m_hoverRect.top();
    const int bottom = m_hoverRect.bottom();
    if (y < top + band)
        m_dropPosition = Above;
    else if (!m_groupsOnly && y <= bottom - band)
        m_dropPosition = (model()->flags(index) & Qt::ItemIsDropEnabled) ? OnItem
                         : y < (top + bottom) / 2                       ? Above
                                                                         : Below;
    else
        m_dropPosition = Below;
}

bool HierarchyTreeView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        // Hover events do not arrive during a drag, so one of them means that the drag has ended.
        m_dragging = false;
        auto *hover = static_cast<QHoverEvent *>(event);
        // The first hover event after a drag from this view may carry an old position. It is
        // replaced once by an event at the real cursor, and Qt gets that copy so that its own
        // hover agrees with ours.
        if (std::exchange(m_hoverRefreshPending, false)) {
            QHoverEvent fresh(event->type(), viewport()->mapFromGlobal(QCursor::pos()), hover->globalPosition(),
                              hover->oldPosF(), hover->modifiers());
            updateHover(fresh.position().toPoint());
            return QTreeView::viewportEvent(&fresh);
        }
        updateHover(hover->position().toPoint());
        break;
    }
    case QEvent::Leave:
        updateHover(QPoint(0, 0));
        viewport()->update();
        break;
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        m_dragging = true;
        // Read on each move and before computeDropPosition(), which chooses its bands by this
        // flag.
        m_groupsOnly = drag->mimeData() && drag->mimeData()->hasFormat(QString::fromLatin1(groupsOnlyMimeType));
        updateHover(drag->position().toPoint());
        // Settled before Qt handles the move: Qt asks the model there whether the drop is
        // possible, and resolveDropTarget() reads this position.
        computeDropPosition();
        const bool result = QTreeView::viewportEvent(event);
        // Below the last row there is no row to aim at, so the drop is refused even if Qt accepted
        // it.
        if (!indexAt(m_hoverPosition).isValid())
            drag->ignore();
        // A refused move must not leave an old line or frame on the screen.
        if (!drag->isAccepted()) {
            m_dropIndex = QModelIndex();
            m_hoverRect = QRect();
            viewport()->update();
        }
        emit dropIndicatorChanged();
        return result;
    }
    case QEvent::DragLeave: {
        m_dragging = false;
        m_dropIndex = QModelIndex();
        const bool result = QTreeView::viewportEvent(event);
        emit dropIndicatorChanged();
        return result;
    }
    case QEvent::Drop: {
        m_dragging = false;
        // The drop position is deliberately not touched: the handling of the drop below still sees
        // the one from the last move.
        m_dropIndex = QModelIndex();
        updateHover(static_cast<QDropEvent *>(event)->position().toPoint());
        const bool result = QTreeView::viewportEvent(event);
        emit dropIndicatorChanged();
        return result;
    }
    case QEvent::DragEnter: {
        const bool result = QTreeView::viewportEvent(event);
        emit dropIndicatorChanged();
        return result;
    }
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

void HierarchyTreeView::startDrag(Qt::DropActions supportedActions)
{
    m_dragSource = true;
    // Blocks until the drag is over, so the flag around it covers the whole drag.
    QAbstractItemView::startDrag(supportedActions);
    m_dragSource = false;
    m_hoverRefreshPending = true;
    viewport()->update();
    emit dropIndicatorChanged();
}

void HierarchyTreeView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // Sideways scrolling leaves the same row under the pointer.
    if (dy == 0)
        return;
    // A vertical scroll puts another row under a pointer that did not move. In a drag the last
    // drag position is used again and the drop position recomputed; otherwise the real cursor
    // decides, and one outside the viewport clears the hover.
    if (m_dragging) {
        updateHover(m_hoverPosition);
        computeDropPosition();
        emit dropIndicatorChanged();
    } else {
        const QPoint cursor = viewport()->mapFromGlobal(QCursor::pos());
        updateHover(viewport()->rect().contains(cursor) ? cursor : QPoint(0, 0));
    }
    viewport()->update();
}

void HierarchyTreeView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    invalidateHighlightRuns();
}

// Layers view.

LayersTreeView::LayersTreeView(QWidget *parent)
    : HierarchyTreeView(parent)
{
    Core::IContext::attach(this, Core::Context(Utils::Id("ZizIdozivez::Hierarchy::Layers"),
                                               Utils::Id("CommonProjectModelActions::ProjectModelScope")));
}

LayersTreeView::~LayersTreeView() = default;

// Connects the tree to its model and builds the icon strip over it. Runs from attachModel(), when
// the model and the selection model already exist.
void LayersTreeView::setUpView()
{
    auto *layers = qobject_cast<LayersTreeModel *>(model());
    if (layers) {
        layers->setView(this);
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, layers, &LayersTreeModel::selectNodesFromView);
        connect(this, &QTreeView::expanded, layers, &LayersTreeModel::nodeExpanded);
        connect(this, &QTreeView::collapsed, layers, &LayersTreeModel::nodeCollapsed);
    }
    auto *delegate = new LayersItemDelegate(this);
    setItemDelegateForColumn(0, delegate);
    // Ends what edit() began: once the editor closes, the strip shows the row's icons again.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        if (m_iconView) {
            m_iconView->setEditRow({});
            m_iconView->viewport()->update();
        }
    });
    // The strip shows these two columns, so the tree itself keeps just the names.
    setColumnHidden(1, true);
    setColumnHidden(2, true);
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    // Set on both views: the strip's rows line up with the tree's only if heights and scroll units
    // match.
    setUniformRowHeights(true);
    applyViewportMargins();

    m_iconView = new LayersIconView(this);
    m_iconView->attachModel(model());
    // Has to follow attachModel(), which gives the strip a selection model of its own. Sharing
    // this one keeps the selected rows identical in both views.
    m_iconView->setSelectionModel(selectionModel());
    m_iconView->setUniformRowHeights(true);
    placeIconView();
    m_iconView->show();
    copyExpansion();
    QScrollBar *iconBar = m_iconView->verticalScrollBar();
    // Whenever the strip's bar moves or its range changes, it is set back to the tree's value.
    // Setting a value it already has emits nothing, so this does not loop.
    const auto follow = [this] { m_iconView->verticalScrollBar()->setValue(verticalScrollBar()->value()); };
    connect(iconBar, &QScrollBar::rangeChanged, this, follow);
    connect(iconBar, &QScrollBar::valueChanged, this, follow);
    // Expansion is copied at once to keep the rows aligned, while the costlier width measurement
    // is put off and merged.
    const auto changed = [this] {
        copyExpansion();
        scheduleColumnWidth();
    };
    connect(this, &QTreeView::expanded, this, changed);
    connect(this, &QTreeView::collapsed, this, changed);
    // A changed name or icon can change the width a row needs.
    connect(model(), &QAbstractItemModel::dataChanged, this, changed);
    connect(model(), &QAbstractItemModel::rowsInserted, this, changed);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model(), &QAbstractItemModel::modelReset, this, changed);
    connect(model(), &QAbstractItemModel::layoutChanged, this, changed);
    updateColumnWidth();
}

void LayersTreeView::applyViewportMargins()
{
    // Setting the margins lays the view out again, which can lead back here through
    // updateGeometries(); the guard ends that recursion.
    if (m_marginGuard)
        return;
    m_marginGuard = true;
    // Keeps a band as high as a scroll bar free below the rows.
    setViewportMargins(0, 0, 0, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    m_marginGuard = false;
}

// Opens and closes the strip's nodes to match the tree. Children of closed nodes are skipped,
// because opening their parent later triggers another copy.
void LayersTreeView::copyExpansion()
{
    if (!m_iconView || !model())
        return;
    const std::function<void(const QModelIndex &)> copy = [&](const QModelIndex &parent) {
        for (int row = 0; row < model()->rowCount(parent); ++row) {
            const QModelIndex child = model()->index(row, 0, parent);
            const bool expanded = isExpanded(child);
            if (m_iconView->isExpanded(child) != expanded)
                m_iconView->setExpanded(child, expanded);
            if (expanded)
                copy(child);
        }
    };
    copy(QModelIndex());
}

void LayersTreeView::scheduleColumnWidth()
{
    // Further requests are dropped until the timer has fired, so inserting many rows measures the
    // column once.
    if (std::exchange(m_resizeScheduled, true))
        return;
    // Runs when control returns to the event loop, and not at all if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_resizeScheduled = false;
        updateColumnWidth();
    });
}

// Makes the name column at least as wide as the viewport, and wider when the longest row plus the
// strip and a scroll bar needs it. With a viewport of 240, a hint of 200, a strip of 48 and a bar
// of 10 the result is 258, so the tree can be scrolled until the name clears the icons.
void LayersTreeView::updateColumnWidth()
{
    // Resizing the section can cause a layout that comes back here.
    if (m_resizing || !model())
        return;
    m_resizing = true;
    const int width = std::max(viewport()->width(), sizeHintForColumn(0) + iconStripWidth()
                                                        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    if (header()->sectionSize(0) != width)
        header()->resizeSection(0, width);
    m_resizing = false;
}

// The strip's two toggle columns, eye and lock.
int LayersTreeView::iconStripWidth() const
{
    return 2 * tokenPixels(Theme::Token_Space_300);
}

// The strip is a child of the tree, not of its viewport, so sideways scrolling does not move it.
// With a viewport ending at 239, a bar of 10 and a strip of 48, it spans 182 to 229; the +1 is
// there because QRect includes both ends.
void LayersTreeView::placeIconView()
{
    if (!m_iconView)
        return;
    const QRect port = viewport()->geometry();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int right = port.right() - extent;
    const int left = right - iconStripWidth() + 1;
    m_iconView->setGeometry(QRect(QPoint(left, port.top()), QPoint(right, port.bottom())));
    // Keeps the strip above the viewport it overlaps.
    m_iconView->raise();
}

void LayersTreeView::updateGeometries()
{
    HierarchyTreeView::updateGeometries();
    // The margins change the viewport's geometry, from which the strip's place is computed, so
    // they come first.
    applyViewportMargins();
    placeIconView();
}

void LayersTreeView::resizeEvent(QResizeEvent *event)
{
    HierarchyTreeView::resizeEvent(event);
    placeIconView();
    updateColumnWidth();
}

// Copies scroll value, drop position and hover rectangle to the strip so that its rows look like a
// continuation of the tree's.
void LayersTreeView::syncIconView()
{
    if (!m_iconView)
        return;
    m_iconView->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_iconView->setDropPosition(dropPosition());
    // Converts between the two viewports. With the tree's at 0 and the strip at 182 the shift is
    // -182, so the rectangle starts left of the strip and its right-hand part falls inside it.
    const int shift = viewport()->geometry().left() - m_iconView->geometry().left();
    m_iconView->setHoverRect(hoverRect().isValid() ? hoverRect().translated(shift, 0) : QRect());
    m_iconView->viewport()->update();
}

void LayersTreeView::scrollContentsBy(int dx, int dy)
{
    // The tooltip belongs to a cell that is about to move away from under it.
    hideToolTip();
    HierarchyTreeView::scrollContentsBy(dx, dy);
    if (dy != 0)
        syncIconView();
}

// Marks the row whose name is being edited; LayersIconDelegate leaves out the icons of that row.
// An invalid index clears the mark.
void LayersTreeView::setEditRow(const QModelIndex &index)
{
    if (m_iconView && m_iconView->editRow() != index) {
        m_iconView->setEditRow(index);
        m_iconView->viewport()->update();
    }
}

bool LayersTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = HierarchyTreeView::edit(index, trigger, event);
    // Qt may decline to open an editor, in which case the icons have to stay.
    if (started && index.column() == 0)
        setEditRow(index);
    return started;
}

void LayersTreeView::setToolTipFilter(ToolTipFilter *filter)
{
    m_toolTipFilter = filter;
}

void LayersTreeView::hideToolTip()
{
    // A null rectangle means that no tooltip shown by this view is open, so there is nothing to
    // hide.
    if (m_toolTipRect.isNull())
        return;
    m_toolTipRect = QRect();
    if (m_toolTipFilter)
        m_toolTipFilter->hideText();
}

// Serves the tree and the icon strip; the view passed in decides whose coordinates and cells are
// meant. Returns true when the event is used up and must not reach Qt's own handling.
bool LayersTreeView::handleToolTipEvent(QAbstractItemView *view, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = view->indexAt(help->pos());
        const QRect cell = view->visualRect(index);
        const int iconWidth = tokenPixels(Theme::Token_Space_300);
        // In the name column only the icon at the front has a tooltip: with a cell starting at 40
        // and an icon width of 24, x 63 still counts and x 64 does not. The icon columns respond
        // over the whole cell.
        const bool suppressed = !index.isValid() || (index.column() == 0 && help->pos().x() >= cell.left() + iconWidth);
        const QString text = index.data(Qt::ToolTipRole).toString();
        // Without a filter, Qt shows the tooltip itself where one is wanted, so returning false
        // lets the event through.
        if (!m_toolTipFilter) {
            if (!suppressed)
                return false;
            QToolTip::hideText();
            event->accept();
            return true;
        }
        if (suppressed || text.isEmpty()) {
            hideToolTip();
            return true;
        }
        QRect rect = cell;
        if (index.column() == 0)
            rect.setRight(rect.left() + iconWidth - 1);
        // Kept in global coordinates, because the hover check below compares it with the global
        // cursor position.
        m_toolTipRect = QRect(view->viewport()->mapToGlobal(rect.topLeft()), rect.size());
        m_toolTipFilter->showText(m_toolTipRect, text);
        return true;
    }
    switch (event->type()) {
    case QEvent::HoverMove:
        if (!m_toolTipRect.isNull() && !m_toolTipRect.contains(QCursor::pos()))
            hideToolTip();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::Wheel:
        hideToolTip();
        break;
    default:
        break;
    }
    return false;
}

bool LayersTreeView::viewportEvent(QEvent *event)
{
    // Asked first, as a handled tooltip event must not reach Qt, which would show its own.
    if (handleToolTipEvent(this, event))
        return true;
    const bool result = HierarchyTreeView::viewportEvent(event);
    switch (event->type()) {
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        // Follows the base handling, which has just updated the hover rectangle and drop position
        // copied here.
        syncIconView();
        break;
    default:
        break;
    }
    return result;
}

void LayersTreeView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Remembered for startDrag(): a press on a row that cannot be dragged must not drag the other
    // selected rows along.
    m_pressOnDraggable = index.isValid() && (model()->flags(index) & Qt::ItemIsDragEnabled);
    HierarchyTreeView::mousePressEvent(event);
}

void LayersTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release's own selection change commits first: a transaction
    // closes the panel's menus, so the menu opens after it.
    HierarchyTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        if (auto *layers = qobject_cast<LayersTreeModel *>(model())) {
            // The index is invalid for a click below the last row, and the model is called for
            // that too.
            layers->showContextMenu(indexAt(event->position().toPoint()), event->globalPosition().toPoint());
            event->accept();
        }
    }
}

void LayersTreeView::startDrag(Qt::DropActions supportedActions)
{
    if (!m_pressOnDraggable)
        return;
    if (m_iconView)
        m_iconView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    HierarchyTreeView::startDrag(supportedActions);
    if (m_iconView)
        m_iconView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

QColor LayersTreeView::rowBackgroundColor(const QStyleOptionViewItem &option, bool hovered) const
{
    return layerRowBackground(option, hovered, roleFlag(option, InSelectedSubtreeRole, m_rowDescendant));
}

Theme::Color LayersTreeView::branchColorRole(const QStyleOptionViewItem &option) const
{
    // Tested before the selection, so a component's arrow keeps its own colour even in a selected
    // row.
    if (roleFlag(option, ComponentRole, m_rowComponent))
        return Theme::Token_Canvas_Component_Label;
    if ((option.state & QStyle::State_Selected) || roleFlag(option, InSelectedSubtreeRole, m_rowDescendant))
        return Theme::Token_Text_Default;
    return Theme::Token_Text_Muted;
}

bool LayersTreeView::isBranchHighlighted(const QStyleOptionViewItem &option) const
{
    return (option.state & QStyle::State_Selected) || roleFlag(option, InSelectedSubtreeRole, m_rowDescendant);
}

// Descendants of a selected layer count as highlighted, so a selected layer and its open subtree
// form one rounded block.
bool LayersTreeView::isRowHighlighted(const QModelIndex &index) const
{
    return isSelectedRow(index) || index.data(InSelectedSubtreeRole).toBool();
}

void LayersTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Recorded before the base draws, since the colour and branch functions use these values for
    // options without an index.
    m_rowDescendant = index.data(InSelectedSubtreeRole).toBool();
    m_rowComponent = index.data(ComponentRole).toBool();
    HierarchyTreeView::drawRow(painter, option, index);
}

// Pages view.

PagesTreeView::PagesTreeView(QWidget *parent)
    : HierarchyTreeView(parent)
{}

PagesTreeView::~PagesTreeView()
{
    if (m_animation)
        m_animation->deleteLater();
}

// Hooks the tree up to its model and delegate. The single column stretches with the view, so long
// names are shortened rather than scrolled.
void PagesTreeView::setUpView()
{
    auto *pages = qobject_cast<PagesTreeModel *>(model());
    if (pages) {
        pages->setView(this);
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, pages, &PagesTreeModel::selectPagesFromView);
        connect(this, &QTreeView::expanded, pages, &PagesTreeModel::nodeExpanded);
        connect(this, &QTreeView::collapsed, pages, &PagesTreeModel::nodeCollapsed);
    }
    setItemDelegateForColumn(0, new PagesItemDelegate(this));
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    setVerticalScrollMode(ScrollPerPixel);
}

void PagesTreeView::startScrollAnimation()
{
    animateScroll(this);
}

// A press on the empty area is swallowed here, since Qt would clear the selection for it. Releases
// and double clicks there are dropped as well, so Qt does not see half a click.
void PagesTreeView::mousePressEvent(QMouseEvent *event)
{
    if (!indexAt(event->position().toPoint()).isValid())
        return;
    HierarchyTreeView::mousePressEvent(event);
}

void PagesTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!indexAt(event->position().toPoint()).isValid())
        return;
    HierarchyTreeView::mouseReleaseEvent(event);
}

void PagesTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!indexAt(event->position().toPoint()).isValid())
        return;
    HierarchyTreeView::mouseDoubleClickEvent(event);
}

void PagesTreeView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    HierarchyTreeView::selectionChanged(selected, deselected);
    const bool many = selectionModel() && selectionModel()->selectedRows(0).size() > 1;
    // The colour of the active page depends on whether several rows are selected, so crossing that
    // boundary repaints rows whose own selection did not change.
    if (std::exchange(m_manySelected, many) != many)
        viewport()->update();
}

QColor PagesTreeView::rowBackgroundColor(const QStyleOptionViewItem &option, bool hovered) const
{
    if (hovered)
        return tokenColor(Theme::Token_Foreground_Subtle);
    const bool selected = option.state & QStyle::State_Selected;
    const bool active = roleFlag(option, ActivePageRole, m_rowActivePage);
    // The active page, if it is the sole selected row, falls through to the muted colour below.
    // Once several rows are selected it takes the selection colour like the others.
    if (selected && (m_manySelected || !active))
        return tokenColor(Theme::Token_Foreground_Default);
    if (active)
        return tokenColor(Theme::Token_Foreground_Muted);
    return tokenColor(Theme::Token_Background_Default);
}

Theme::Color PagesTreeView::branchColorRole(const QStyleOptionViewItem &option) const
{
    return HierarchyTreeView::branchColorRole(option);
}

// The active page belongs to a run even when it is not selected, so it joins a selected neighbour
// in one rounded block.
bool PagesTreeView::isRowHighlighted(const QModelIndex &index) const
{
    return isSelectedRow(index) || index.data(ActivePageRole).toBool();
}

void PagesTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Stored for rowBackgroundColor(), which falls back to it when its option has no index.
    m_rowActivePage = index.data(ActivePageRole).toBool();
    HierarchyTreeView::drawRow(painter, option, index);
}

// Icon strip.

LayersIconView::LayersIconView(LayersTreeView *layers)
    : HierarchyTreeView(layers)
    , m_layers(layers)
{
    setMinimumWidth(0);
    setMinimumHeight(0);
    setRootIsDecorated(false);
    setIndentation(0);
    setDragEnabled(false);
    setAcceptDrops(false);
    setDragDropMode(NoDragDrop);
    // Its hidden bar still holds a value, which the tree sets to keep the rows aligned.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    // A click on an icon leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void LayersIconView::setUpView()
{
    // The first glyph is for the unchecked state, the second for the checked one.
    setItemDelegateForColumn(1, new LayersIconDelegate(QChar(0x00BB), QChar(0x00BA), this));
    setItemDelegateForColumn(2, new LayersIconDelegate(QChar(0x00F7), QChar(0x00F6), this));
    // The eye and the lock of each row: hidden layers are told apart here.
    setColumnHidden(0, true);
    header()->setSectionResizeMode(1, QHeaderView::Fixed);
    header()->setSectionResizeMode(2, QHeaderView::Fixed);
    header()->resizeSection(1, tokenPixels(Theme::Token_Space_300));
    header()->resizeSection(2, tokenPixels(Theme::Token_Space_300));
}

QColor LayersIconView::rowBackgroundColor(const QStyleOptionViewItem &option, bool hovered) const
{
    return layerRowBackground(option, hovered, roleFlag(option, InSelectedSubtreeRole, m_rowDescendant));
}

Theme::Color LayersIconView::branchColorRole(const QStyleOptionViewItem &option) const
{
    return HierarchyTreeView::branchColorRole(option);
}

// The tree decides, so pointing at a row in either view lights it up in both.
bool LayersIconView::isHoverRow(const QRect &rowRect) const
{
    const int top = rowRect.top() + m_layers->verticalScrollBar()->value() - verticalScrollBar()->value();
    return m_layers->isHoverRow(QRect(0, top, m_layers->viewport()->width(), rowRect.height()));
}

bool LayersIconView::isDragging() const
{
    return m_layers->isDragging();
}

int LayersIconView::rowWidth() const
{
    // The tree's width, not the strip's, so that a hover rectangle found here describes the whole
    // row.
    return m_layers->viewport()->width();
}

bool LayersIconView::isRowHighlighted(const QModelIndex &index) const
{
    return isSelectedRow(index);
}

bool LayersIconView::viewportEvent(QEvent *event)
{
    if (m_layers->handleToolTipEvent(this, event))
        return true;
    const bool result = HierarchyTreeView::viewportEvent(event);
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::Leave:
        // Hands the strip's hover to the tree. A width of rowWidth() - 1 starting at 0 ends at
        // rowWidth() - 2, exactly as updateHover() builds it, and an invalid rectangle clears the
        // tree's hover.
        m_layers->setHoverRect(hoverRect().isValid() ? QRect(0, hoverRect().top(), m_layers->rowWidth() - 1,
                                                             hoverRect().height())
                                                     : QRect());
        m_layers->viewport()->update();
        break;
    default:
        break;
    }
    return result;
}

void LayersIconView::mouseMoveEvent(QMouseEvent *event)
{
    // Moving with the left button held would otherwise let Qt extend the selection across rows.
    if (event->buttons() & Qt::LeftButton)
        return;
    HierarchyTreeView::mouseMoveEvent(event);
}

void LayersIconView::wheelEvent(QWheelEvent *event)
{
    // The tree's bar scrolls, and the strip follows it through syncIconView().
    QApplication::sendEvent(m_layers->verticalScrollBar(), event);
}

void LayersIconView::paintEvent(QPaintEvent *event)
{
    HierarchyTreeView::paintEvent(event);
    // The drag belongs to the tree, so the strip paints its part of the indicator whenever the
    // tree reports one.
    if (!m_layers->isDragging() || !hoverRect().isValid())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // dropLine() adds the same token to the left edge, so starting at minus that amount puts the
    // line at 0, where it continues the tree's line without a gap.
    option.rect = QRect(QPoint(-tokenPixels(Theme::Token_Space_050), hoverRect().top()),
                        QPoint(viewport()->width() - 1, hoverRect().bottom()));
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
}

void LayersIconView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_rowDescendant = index.data(InSelectedSubtreeRole).toBool();
    HierarchyTreeView::drawRow(painter, option, index);
}

// Delegates.

QString HierarchyItemDelegate::nameForIndex(const QModelIndex &index) const
{
    return index.data(Qt::DisplayRole).toString();
}

// Space kept free at the right for the vertical scroll bar. The delegate's parent has to be the
// view; with any other parent the margin is 0.
int HierarchyItemDelegate::rightMargin() const
{
    auto *view = qobject_cast<QAbstractItemView *>(parent());
    return view ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) : 0;
}

int LayersItemDelegate::rightMargin() const
{
    // Clear of the icon strip's eye and lock.
    return HierarchyItemDelegate::rightMargin() + 2 * tokenPixels(Theme::Token_Space_300);
}

void HierarchyItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Qt renders the picture of a drag through the delegate into a pixmap, so returning here
    // leaves the names and icons out of it.
    if (dynamic_cast<QPixmap *>(painter->device()))
        return;
    auto *view = qobject_cast<const QTreeView *>(option.widget);
    if (!view)
        return;
    painter->save();
    const QVariant foreground = index.data(Qt::ForegroundRole);
    painter->setPen(foreground.isValid() ? foreground.value<QColor>() : tokenColor(Theme::Token_Text_Default));
    const int iconSize = tokenPixels(Theme::Token_Space_200);
    const int gap = tokenPixels(Theme::Token_Space_050);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QRect cell = option.rect;
    int offset = 0;
    if (!icon.isNull()) {
        painter->drawPixmap(cell.left() + gap, cell.top() + (cell.height() - iconSize) / 2,
                            icon.pixmap(QSize(iconSize, iconSize), painter->device()->devicePixelRatioF()));
        offset = iconSize + gap;
    }
    // With a cell at 20, a gap of 4 and an icon of 16 the text starts at 44; without an icon it
    // starts at 24. updateEditorGeometry() aims for the same place.
    const int left = cell.left() + gap + offset;
    // In a column wider than the viewport the name ends at the visible edge less the margin, not
    // at the cell's end.
    const int limit = std::min(cell.right(), view->viewport()->width() - rightMargin());
    // A deeply indented or scrolled cell can start beyond the limit, which would give a negative
    // width.
    const int width = std::max(0, limit - left);
    const QString text = option.fontMetrics.elidedText(Utils::shownOnOneLine(nameForIndex(index)), Qt::ElideRight,
                                                       width);
    painter->setFont(option.font);
    painter->drawText(QRect(left, cell.top(), width, cell.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

QSize HierarchyItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool icon = !index.data(Qt::DecorationRole).value<QIcon>().isNull();
    const int width = (icon ? tokenPixels(Theme::Token_Space_200) + tokenPixels(Theme::Token_Space_050) : 0)
                      + 2 * tokenPixels(Theme::Token_Space_075) + 16
                      + option.fontMetrics.horizontalAdvance(Utils::shownOnOneLine(nameForIndex(index)));
    return QSize(width, hierarchyRowHeight());
}

QWidget *HierarchyItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("NameItemEditor"));
    // A name from elsewhere may be longer than Qt's own limit of 32767
    // characters, which would cut it at the next commit.
    editor->setMaxLength(std::numeric_limits<int>::max());
    return editor;
}

void HierarchyItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(nameForIndex(index));
}

void HierarchyItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // A refusal is reported there, and the steps below run whether or not the write succeeded.
        writeOrShowRefusal(line, model, [&] { return model->setData(index, line->text(), Qt::DisplayRole); });
        // The keyboard goes back to the view, not to nowhere: after Return the
        // next key (Delete, an arrow, F2) must still reach the rows. An editor
        // that lost its focus elsewhere leaves that focus alone.
        auto *view = qobject_cast<QWidget *>(parent());
        if (line->hasFocus() && view && view->focusPolicy() != Qt::NoFocus)
            view->setFocus(Qt::OtherFocusReason);
        else
            line->clearFocus();
    }
}

// Places the editor so that its text lies exactly over the painted name, which means starting
// further left by the editor's own inner margins.
void HierarchyItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    auto *view = qobject_cast<QAbstractItemView *>(parent());
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!view || !line)
        return QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // The style has to be applied first, or the frame and contents measured below could still
    // change.
    line->ensurePolished();
    QStyleOptionFrame frame;
    frame.initFrom(line);
    frame.rect = line->rect();
    frame.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, line) : 0;
    const QRect contents = line->style()->subElementRect(QStyle::SE_LineEditContents, &frame, line);
    const bool icon = !index.data(Qt::DecorationRole).value<QIcon>().isNull();
    const int right = std::min(option.rect.right(), view->viewport()->width() - rightMargin())
                      - tokenPixels(Theme::Token_Space_025);
    // For a cell at 20 with an icon, paint() starts the text at 44. With contents at 1 and no text
    // margin, 3 is taken off, the editor starts at 41 and its text lands on 44.
    const int left = option.rect.left() + tokenPixels(Theme::Token_Space_050)
                     + (icon ? tokenPixels(Theme::Token_Space_200) + tokenPixels(Theme::Token_Space_050) : 0)
                     - (contents.left() + 2 + line->textMargins().left());
    editor->setGeometry(QRect(QPoint(left, option.rect.top()), QPoint(right, option.rect.bottom())));
}

// Opens the page menu when the right button is released and reports the event as handled;
// everything else is returned as not handled. PagesTreeView drops releases on empty areas, so its
// menu always concerns a row.
bool PagesItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                                    const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::RightButton)
        return false;
    if (auto *pages = qobject_cast<PagesTreeModel *>(model))
        pages->showContextMenu(index, mouse->globalPosition().toPoint());
    event->accept();
    return true;
}

// Builds one icon with four variants, picked in paint() by hover and check state. Only the
// unchecked glyph changes colour under the pointer; the checked one looks the same either way.
LayersIconDelegate::LayersIconDelegate(QChar offGlyph, QChar onGlyph, QObject *parent)
    : QStyledItemDelegate(parent)
{
    const int size = tokenPixels(Theme::Token_Space_200);
    const QString family = ZizIdozivez::controlIconFontFamily();
    using Glyph = Utils::StyleHelper::IconFontGlyph;
    const QColor muted = tokenColor(Theme::Token_Text_Muted);
    const QColor text = tokenColor(Theme::Token_Text_Default);
    m_icon = Utils::StyleHelper::fontIcon(family, {Glyph{offGlyph, muted, QSize(size, size), QIcon::Normal, QIcon::Off},
                                                   Glyph{offGlyph, text, QSize(size, size), QIcon::Active, QIcon::Off},
                                                   Glyph{onGlyph, text, QSize(size, size), QIcon::Normal, QIcon::On},
                                                   Glyph{onGlyph, text, QSize(size, size), QIcon::Active, QIcon::On}});
}

void LayersIconDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *strip = qobject_cast<const LayersIconView *>(option.widget);
    // The row being edited shows no icons, and the delegate draws nothing in a view other than the
    // strip.
    if (!strip || strip->editRow() == index.siblingAtColumn(0))
        return;
    const QRect cell = option.rect;
    const bool rowHovered = strip->isHoverRow(cell);
    bool cellHovered = false;
    // Measured from the real cursor, so just the one icon under the pointer gets a square. During
    // a drag none does.
    if (!strip->layersView()->isDragging())
        cellHovered = cell.contains(strip->viewport()->mapFromGlobal(QCursor::pos()));
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Unchecked icons appear only in the hovered row, while checked ones stay visible.
    if (!rowHovered && !checked)
        return;
    const int side = tokenPixels(Theme::Token_Space_200);
    // The +1 rounds an odd remainder up: for a side of 16, a cell 23 wide and one 24 wide both
    // give an offset of 4.
    const QRect square(cell.left() + (cell.width() + 1 - side) / 2, cell.top() + (cell.height() + 1 - side) / 2, side,
                       side);
    if (cellHovered) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        const bool strong = (option.state & QStyle::State_Selected) || index.data(InSelectedSubtreeRole).toBool();
        painter->setBrush(tokenColor(strong ? Theme::Token_Foreground_Elevated_Default : Theme::Token_Foreground_Subtle));
        const int radius = tokenPixels(Theme::Token_Radius_4);
        painter->drawRoundedRect(square, radius, radius);
        painter->restore();
    }
    painter->drawPixmap(square.topLeft(), m_icon.pixmap(square.size(), painter->device()->devicePixelRatioF(),
                                                        cellHovered ? QIcon::Active : QIcon::Normal,
                                                        checked ? QIcon::On : QIcon::Off));
}

QSize LayersIconDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(tokenPixels(Theme::Token_Space_300), hierarchyRowHeight());
}

// Toggles the check state on a left click or on Space or Select, provided the item is checkable
// and enabled, the view is enabled and the model has a check state for the cell.
bool LayersIconDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    const Qt::ItemFlags flags = model->flags(index);
    const QVariant value = index.data(Qt::CheckStateRole);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled)
        || !value.isValid())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        // Press and double click are taken but change nothing; the release does the toggling, so
        // each full click counts once.
        if (event->type() != QEvent::MouseButtonRelease)
            return true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Select && key != Qt::Key_Space)
            return false;
        break;
    }
    default:
        return false;
    }
    // A tristate item steps through unchecked 0, partial 1 and checked 2, then back to 0.
    // Otherwise anything but checked becomes checked, a partial state included.
    int state = value.toInt();
    if (flags & Qt::ItemIsUserTristate)
        state = (state + 1) % 3;
    else
        state = state != Qt::Checked ? Qt::Checked : Qt::Unchecked;
    auto *view = qobject_cast<QWidget *>(parent());
    // A refused write returns false and leaves the message to the helper, which finds the window
    // through the strip.
    return writeOrShowRefusal(view, model, [&] { return model->setData(index, state, Qt::CheckStateRole); });
}

} // namespace Hierarchy
