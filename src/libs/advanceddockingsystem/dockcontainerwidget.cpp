/*
 * Manages a tree of splitters with dock areas as leaves, and the side bars around it. New content
 * arrives through placeDockWidget(), dropFloatingWidget() or dropContent(), which insert into a
 * splitter of fitting orientation or wrap the old content in a new one, and then register the
 * areas through adoptDockAreas(). removeDockArea() is the way back and folds up splitters that are
 * no longer needed. After such changes the sole shown area and dock widget are worked out again,
 * as their title bar buttons and top-level state depend on it. saveState() and restoreState()
 * write and rebuild the tree recursively.
 */
#include "dockcontainerwidget.h"

#include "autohidedockcontainer.h"
#include "autohidesidebar.h"
#include "autohidetab.h"
#include "dockareatitlebar.h"
#include "dockareawidget.h"
#include "dockfocuscontroller.h"
#include "dockingstatereader_p.h"
#include "dockmanager.h"
#include "dockoverlay.h"
#include "docksplitter.h"
#include "dockwidgettab.h"
#include "floatingdockcontainer.h"

#include <QDataStream>
#include <QGridLayout>
#include <QMap>
#include <QMetaEnum>
#include <QPointer>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace ADS {

namespace {
// Shared by all containers. Each activation takes the next number, so a higher one means activated
// more recently.
unsigned int stackCounter = 0;

// How a drop position maps to a splitter: its orientation, and whether the newcomer goes behind
// (append) or in front of what is there.
struct SplitRule
{
    Qt::Orientation orientation;
    bool append;
};

// LeftArea gives a horizontal splitter with the newcomer in front, BottomArea a vertical one with
// it behind. TopArea is handled by the default branch.
SplitRule splitRuleForArea(DockWidgetArea area)
{
    switch (area) {
    case LeftArea:
        return {Qt::Horizontal, false};
    case RightArea:
        return {Qt::Horizontal, true};
    case BottomArea:
    case CenterArea:
        return {Qt::Vertical, true};
    default:
        return {Qt::Vertical, false};
    }
}

void putIntoSplitter(QSplitter *splitter, QWidget *widget, bool append)
{
    if (append)
        splitter->addWidget(widget);
    else
        splitter->insertWidget(0, widget);
}

// Looks through the areas at any depth below a splitter. The answer rests on
// holdsOnlyCentralWidget(), so it is false as long as that one returns false.
bool holdsCentralWidget(QWidget *widget)
{
    if (auto area = qobject_cast<DockAreaWidget *>(widget))
        return area->holdsOnlyCentralWidget();
    if (qobject_cast<DockSplitter *>(widget)) {
        for (DockAreaWidget *area : widget->findChildren<DockAreaWidget *>()) {
            if (area->holdsOnlyCentralWidget())
                return true;
        }
    }
    return false;
}

// Accepts the key that saveChildNodes() writes, such as Horizontal, and also the numeric value, 1
// or 2. Anything else, for example 3 or an unknown key, gives no value, and the splitter is
// rejected.
std::optional<Qt::Orientation> toOrientation(QStringView text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    int value = number;
    if (!isNumber) {
        const QMetaEnum orientations = QMetaEnum::fromType<Qt::Orientation>();
        value = orientations.keyToValue(text.toLatin1().constData());
    }
    if (value == Qt::Horizontal || value == Qt::Vertical)
        return Qt::Orientation(value);
    return std::nullopt;
}

// Follows the QVariant rule for strings: empty, 0 and false are false, everything else is true.
// This covers both the true/false and the 1/0 spellings used when saving.
bool textToBool(QStringView text)
{
    return QVariant(text.toString()).toBool();
}

// Sizes are non-negative decimal integers separated by white space.
std::optional<QList<int>> parseSizes(const QString &text)
{
    QList<int> sizes;
    static const QRegularExpression whiteSpace("\\s+");
    static const QRegularExpression digits("^[0-9]+$");
    for (const QString &token : text.split(whiteSpace, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = token.toInt(&ok, 10);
        // toInt() alone would let signs through, as in -5 or +5, so the digits are checked as
        // well; a number too large for int fails in toInt(). An empty text is valid and gives an
        // empty list.
        if (!ok || !digits.match(token).hasMatch())
            return std::nullopt;
        sizes.append(value);
    }
    return sizes;
}

// The sizes a splitter lays its children out with: QSplitter keeps them
// for a hidden child, and for all children while the splitter itself is
// hidden, but sizes() answers 0 for a hidden child and whatever the last
// layout left for a splitter that has not been shown since it was made.
// Its own saved state carries them.
QList<int> preferredSizes(const QSplitter *splitter)
{
    QByteArray state = splitter->saveState();
    QDataStream stream(&state, QIODevice::ReadOnly);
    // The stream version has to be the one QSplitter writes its state with.
    stream.setVersion(QDataStream::Qt_5_0);
    qint32 magic = 0;
    qint32 version = 0;
    QList<int> sizes;
    stream >> magic >> version >> sizes;
    // If the state does not look as expected, an empty list is returned and sizesToStore() keeps
    // what sizes() told it.
    if (stream.status() != QDataStream::Ok || magic != 0xff || sizes.size() != splitter->count())
        return {};
    return sizes;
}

// What a splitter is stored with: the pixels of a layout in which all its
// children show, otherwise the sizes it will come back at when they do.
QList<int> sizesToStore(const DockSplitter *splitter, const QWidget *container)
{
    QList<int> sizes = splitter->sizes();
    // The pixel sizes are trusted if the splitter shows within the container and none of its
    // children is hidden. With the second child hidden, sizes() may say 300 and 0 while the saved
    // state holds 200 and 100; the latter pair is stored then.
    bool laidOut = splitter->isVisibleTo(container);
    for (int i = 0; laidOut && i < splitter->count(); ++i)
        laidOut = !splitter->widget(i)->isHidden();
    if (laidOut)
        return sizes;
    const QList<int> preferred = preferredSizes(splitter);
    for (int i = 0; i < preferred.size(); ++i) {
        // A negative entry carries no size, so the value from sizes() stands.
        if (preferred.at(i) >= 0)
            sizes[i] = preferred.at(i);
    }
    return sizes;
}

} // namespace

struct DockContainerWidgetPrivate
{
    QPointer<DockManager> dockManager;
    unsigned int zOrderIndex = 0;
    // Entries turn null when an area is destroyed without removeDockArea(); dockAreas() filters
    // them out, so use that for reading.
    QList<QPointer<DockAreaWidget>> dockAreas;
    QGridLayout *layout = nullptr;
    DockSplitter *rootSplitter = nullptr;
    // Worked out once in the constructor from the parents at that time.
    bool isFloating = false;
    // The area whose buttons were last set up for being the sole one, remembered so that
    // refreshSoleDockArea() can undo it.
    QPointer<DockAreaWidget> soleDockArea;
    int visibleDockAreaCount = -1;
    // Plain pointers, unlike the areas and side bars: a container has to be unregistered before it
    // is destroyed.
    QList<AutoHideDockContainer *> autoHideWidgets;
    QMap<SideBarLocation, QPointer<AutoHideSideBar>> sideBars;
};

namespace {

int extentOf(QWidget *widget, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? widget->width() : widget->height();
}

QSplitter *enclosingQSplitter(QWidget *widget)
{
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto splitter = qobject_cast<QSplitter *>(parent))
            return splitter;
    }
    return nullptr;
}

} // namespace

DockContainerWidget::DockContainerWidget(DockManager *dockManager, QWidget *parent)
    : QFrame(parent)
    , d(new DockContainerWidgetPrivate)
{
    d->dockManager = dockManager;
    d->isFloating = enclosingFloatingWidget(this) != nullptr;
    d->layout = new QGridLayout;
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    // The middle cell takes all spare space, which leaves the side bars in the outer cells at
    // their own thickness.
    d->layout->setColumnStretch(1, 1);
    d->layout->setRowStretch(1, 1);
    setLayout(d->layout);
    // The manager can be the container that is being built. Its own part does not exist yet at
    // this point, so it must not be called; it neither registers with itself nor gets a root
    // splitter here and needs ensureRootSplitter() later.
    if (static_cast<void *>(dockManager) != static_cast<void *>(this)) {
        if (dockManager)
            dockManager->registerDockContainer(this);
        ensureRootSplitter();
    }
}

DockContainerWidget::~DockContainerWidget()
{
    // The counterpart of the registration. The manager may already be gone, which the guarded
    // pointer shows, or be this very object.
    if (d->dockManager && static_cast<void *>(d->dockManager.data()) != static_cast<void *>(this))
        d->dockManager->removeDockContainer(this);
    delete d;
}

// Keeps the stacking number up to date. Activation always renews it, while a show event gives a
// number just to a container that has none. If A is shown (1), then B (2), and A is activated (3),
// A counts as above B.
bool DockContainerWidget::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        d->zOrderIndex = ++stackCounter;
    else if (event->type() == QEvent::Show && !d->zOrderIndex)
        d->zOrderIndex = ++stackCounter;
    return result;
}

unsigned int DockContainerWidget::stackOrder() const
{
    return d->zOrderIndex;
}

bool DockContainerWidget::isStackedAbove(DockContainerWidget *other) const
{
    return other && stackOrder() > other->stackOrder();
}

QSize DockContainerWidget::minimumSizeHint() const
{
    return d->layout->minimumSize();
}

// Can be called repeatedly. The splitter goes into the middle cell of the grid, where
// placeDockArea() and restoreState() later exchange it through replaceWidget().
void DockContainerWidget::ensureRootSplitter()
{
    if (d->rootSplitter)
        return;
    d->rootSplitter = makeDockSplitter(Qt::Horizontal);
    d->layout->addWidget(d->rootSplitter, 1, 1);
}

// Gives the dock widget a new area of its own at an edge of the container, after taking it out of
// the area it was in.
DockAreaWidget *DockContainerWidget::placeDockWidget(DockWidgetArea area, DockWidget *dockWidget)
{
    DockWidget *oldSole = soleDockWidget();
    if (DockAreaWidget *oldArea = dockWidget->dockAreaWidget())
        oldArea->removeDockWidget(dockWidget);
    dockWidget->setDockManager(d->dockManager);
    // Parented to the container from the start, so the area finds its container while the dock
    // widget is being added, before it sits in a splitter.
    auto newArea = new DockAreaWidget(d->dockManager, this);
    newArea->appendDockWidget(dockWidget);
    placeDockArea(newArea, area);
    newArea->refreshTitleBarVisibility();
    // The dock widget that was alone before is no longer top level if it now has company. If the
    // sole one was itself moved, it is alone again afterwards and nothing is sent.
    if (oldSole && !soleDockWidget())
        emitTopLevelChanged(oldSole, false);
    return newArea;
}

// Adds an area at an outer edge of the whole layout. If the root splitter runs the other way, it
// becomes one child of a new root: with A and B side by side, a drop at the bottom gives a
// vertical root holding the old splitter and, below it, the new area.
void DockContainerWidget::placeDockArea(DockAreaWidget *area, DockWidgetArea where)
{
    const SplitRule rule = splitRuleForArea(where);
    // With fewer than two areas the direction arranges nothing yet, so the root can simply be
    // turned instead of being wrapped.
    if (d->dockAreas.size() < 2)
        d->rootSplitter->setOrientation(rule.orientation);

    if (d->rootSplitter->orientation() == rule.orientation) {
        putIntoSplitter(d->rootSplitter, area, rule.append);
        refreshStretchFactors(d->rootSplitter);
        if (d->rootSplitter->isHidden())
            d->rootSplitter->reopen();
    } else {
        DockSplitter *newRoot = makeDockSplitter(rule.orientation);
        QLayoutItem *item = nullptr;
        // In both branches the old root is replaced in the grid before it is added to the new one.
        // Adding it reparents it, and the grid would then no longer have it to replace. The order
        // of the addWidget() calls decides which comes first.
        if (rule.append) {
            item = d->layout->replaceWidget(d->rootSplitter, newRoot);
            newRoot->addWidget(d->rootSplitter);
            newRoot->addWidget(area);
        } else {
            newRoot->addWidget(area);
            item = d->layout->replaceWidget(d->rootSplitter, newRoot);
            newRoot->addWidget(d->rootSplitter);
        }
        refreshStretchFactors(newRoot);
        // replaceWidget() hands the old layout item to its caller, who has to delete it.
        delete item;
        d->rootSplitter = newRoot;
    }
    adoptDockAreas({area});
}

// Registers an area without refreshing anything or emitting a signal, which suits a half-built
// layout. The connection has this container as its context, so area->disconnect(this) in
// removeDockArea() ends it.
void DockContainerWidget::appendRestoredArea(DockAreaWidget *area)
{
    d->dockAreas.append(area);
    connect(area, &DockAreaWidget::viewToggled, this, [this, area](bool open) {
        handleAreaViewToggled(area, open);
    });
}

// Takes in areas that are already in the splitters and brings buttons and title bars up to date.
// All are registered first, so the later steps see the complete set.
void DockContainerWidget::adoptDockAreas(const QList<DockAreaWidget *> &areas)
{
    const int countBefore = d->dockAreas.size();
    for (DockAreaWidget *area : areas)
        appendRestoredArea(area);
    for (DockAreaWidget *area : areas) {
        // An area that was the sole one of a floating window arrives with these buttons hidden by
        // refreshButtonVisibility(). If it is the sole one here too, refreshSoleDockArea() below
        // has the last word.
        if (auto button = area->titleBar()->detachButton())
            button->setVisible(true);
        if (auto button = area->titleBar()->closeButton())
            button->setVisible(true);
    }
    // The area that was alone until now may have had its title bar hidden for that reason, so it
    // is looked at again.
    if (countBefore == 1 && d->dockAreas.first())
        d->dockAreas.first()->refreshTitleBarVisibility();
    if (areas.size() == 1 && d->dockAreas.last())
        d->dockAreas.last()->refreshTitleBarVisibility();
    refreshSoleDockArea();
    emit dockAreasAdded();
}

void DockContainerWidget::refreshStretchFactors(DockSplitter *splitter)
{
    // The manager never has a central dock widget, so nothing grows alone.
    if (!splitter || !d->dockManager)
        return;
    bool anyCentral = false;
    for (int i = 0; i < splitter->count(); ++i)
        anyCentral = anyCentral || holdsCentralWidget(splitter->widget(i));
    if (!anyCentral)
        return;
    // Children with the central widget inside get all the extra space on resizing, the others
    // none.
    for (int i = 0; i < splitter->count(); ++i)
        splitter->setStretchFactor(i, holdsCentralWidget(splitter->widget(i)) ? 1 : 0);
}

// Takes an area out of the tree without deleting it, so the caller can insert it elsewhere or
// dispose of it. A splitter left with a single child is folded up, except for a root holding just
// an area. Each exit goes through finishAreaRemoval().
void DockContainerWidget::removeDockArea(DockAreaWidget *area)
{
    qCInfo(adsLog) << "void ADS::DockContainerWidget::removeDockArea(ADS::DockAreaWidget*)";
    area->disconnect(this);
    d->dockAreas.removeAll(area);

    // Must be looked up before the area loses its parent, which is what takes it out of the
    // splitter.
    DockSplitter *splitter = enclosingSplitter(area);
    area->setParent(nullptr);
    hideEmptySplitterChain(splitter);

    if (!splitter) {
        finishAreaRemoval();
        return;
    }
    if (splitter->count() > 1) {
        refreshStretchFactors(splitter);
        finishAreaRemoval();
        return;
    }
    // The root is treated apart because it sits in the grid and has no splitter above it. Empty,
    // it stays and is hidden; with one area left it stays as it is; with one splitter left, that
    // one becomes the root.
    if (splitter == d->rootSplitter) {
        qCInfo(adsLog) << "Removed from RootSplitter";
        if (splitter->count() == 0) {
            splitter->hide();
            refreshStretchFactors(splitter);
            finishAreaRemoval();
            return;
        }
        auto child = qobject_cast<DockSplitter *>(splitter->widget(0));
        if (!child) {
            refreshStretchFactors(splitter);
            finishAreaRemoval();
            return;
        }
        // Taken out of the old root first, as the old root is deleted below and would take its
        // children with it.
        child->setParent(nullptr);
        QLayoutItem *item = d->layout->replaceWidget(splitter, child);
        d->rootSplitter = child;
        delete item;
        qCInfo(adsLog) << "RootSplitter replaced by child splitter";
    } else if (splitter->count() == 1) {
        qCInfo(adsLog) << "Replacing splitter with content";
        DockSplitter *parentSplitter = enclosingSplitter(splitter);
        // Remembered before the exchange, since removing and inserting children shifts them. The
        // number of children stays the same, so the list still fits: with A at 300 beside a
        // splitter of B and C at 500, removing C gives A 300 and B 500.
        const QList<int> sizes = parentSplitter->sizes();
        QWidget *widget = splitter->widget(0);
        // Moves the remaining child out of the splitter, so it survives the delete at the end.
        widget->setParent(this);
        const int index = parentSplitter->indexOf(splitter);
        splitter->setParent(nullptr);
        parentSplitter->insertWidget(index, widget);
        parentSplitter->setSizes(sizes);
    }
    delete splitter;
    finishAreaRemoval();
}

// Shared last step of a removal: a dock widget that is now alone learns that it is top level, the
// sole area gets its buttons, and listeners are told when the tree is in its final shape.
void DockContainerWidget::finishAreaRemoval()
{
    emitTopLevelChanged(soleDockWidget(), true);
    refreshSoleDockArea();
    emit dockAreasRemoved();
}

// Compares the present sole area with the remembered one. When a second area appears,
// soleDockArea() answers null, and the former sole area can be found just through the stored
// pointer to get its full set of buttons back.
void DockContainerWidget::refreshSoleDockArea()
{
    if (DockAreaWidget *sole = soleDockArea()) {
        d->soleDockArea = sole;
        sole->refreshButtonVisibility(true);
    } else if (d->soleDockArea) {
        d->soleDockArea->refreshButtonVisibility(false);
        d->soleDockArea = nullptr;
    }
}

// A toggled area changes how many are shown, so the sole area is worked out before the signal is
// passed on.
void DockContainerWidget::handleAreaViewToggled(DockAreaWidget *area, bool open)
{
    refreshSoleDockArea();
    emit dockAreaViewToggled(area, open);
}

DockManager *DockContainerWidget::dockManager() const
{
    return d->dockManager;
}

DockSplitter *DockContainerWidget::rootSplitter() const
{
    return d->rootSplitter;
}

// Returns a snapshot without destroyed areas. A caller can loop over it while areas are being
// removed from the container, but its positions can differ from those in d->dockAreas.
QList<DockAreaWidget *> DockContainerWidget::dockAreas() const
{
    QList<DockAreaWidget *> result;
    for (const QPointer<DockAreaWidget> &area : d->dockAreas) {
        if (area)
            result.append(area);
    }
    return result;
}

int DockContainerWidget::dockAreaCount() const
{
    return dockAreas().size();
}

DockAreaWidget *DockContainerWidget::dockAreaAt(int index) const
{
    const QList<DockAreaWidget *> areas = dockAreas();
    return index >= 0 && index < areas.size() ? areas.at(index) : nullptr;
}

DockAreaWidget *DockContainerWidget::dockAreaAtGlobalPos(const QPoint &globalPos) const
{
    for (DockAreaWidget *area : dockAreas()) {
        if (area->isVisible() && area->rect().contains(area->mapFromGlobal(globalPos)))
            return area;
    }
    return nullptr;
}

// Tests isHidden() and not isVisible(), so areas still count when the window around them is not on
// screen.
QList<DockAreaWidget *> DockContainerWidget::shownDockAreas() const
{
    QList<DockAreaWidget *> result;
    for (DockAreaWidget *area : dockAreas()) {
        if (!area->isHidden())
            result.append(area);
    }
    return result;
}

int DockContainerWidget::shownDockAreaCount() const
{
    return shownDockAreas().size();
}

QList<DockWidget *> DockContainerWidget::shownDockWidgets() const
{
    QList<DockWidget *> result;
    for (DockAreaWidget *area : shownDockAreas())
        result += area->openDockWidgetList();
    return result;
}

QList<DockWidget *> DockContainerWidget::allDockWidgets() const
{
    QList<DockWidget *> result;
    for (DockAreaWidget *area : dockAreas())
        result += area->dockWidgetList();
    return result;
}

DockAreaWidget *DockContainerWidget::soleDockArea() const
{
    const QList<DockAreaWidget *> shown = shownDockAreas();
    return shown.size() == 1 ? shown.first() : nullptr;
}

// One shown area with exactly one open dock widget; closed ones beside it do not matter. Callers
// take it before and after a change to find out whose top-level state has changed.
DockWidget *DockContainerWidget::soleDockWidget() const
{
    DockAreaWidget *area = soleDockArea();
    if (!area)
        return nullptr;
    const QList<DockWidget *> open = area->openDockWidgetList();
    return open.size() == 1 ? open.first() : nullptr;
}

bool DockContainerWidget::hasSoleDockWidget() const
{
    const QList<DockAreaWidget *> shown = shownDockAreas();
    return shown.size() == 1 && shown.first()->openDockWidgetCount() == 1;
}

// Features that every dock widget in the container has. A container without areas reports all
// features.
DockWidget::DockWidgetFeatures DockContainerWidget::commonFeatures() const
{
    DockWidget::DockWidgetFeatures features = DockWidget::AllDockWidgetFeatures;
    for (DockAreaWidget *area : dockAreas())
        features &= area->combinedFeatures(BitwiseAnd);
    return features;
}

bool DockContainerWidget::isInFloatingWidget() const
{
    return d->isFloating;
}

FloatingDockContainer *DockContainerWidget::floatingWidget() const
{
    return enclosingFloatingWidget(const_cast<DockContainerWidget *>(this));
}

// The space the docked content takes up. If the root splitter shows no child, the rectangle is
// worked out from the container less the size hints of the side bars: 800x600 with a left bar 24
// wide gives 776x600 starting at x 24.
QRect DockContainerWidget::layoutContentRect() const
{
    if (!d->rootSplitter)
        return {};
    if (d->rootSplitter->hasShownChild())
        return d->rootSplitter->geometry();
    QRect content = rect();
    auto hint = [this](SideBarLocation location) {
        AutoHideSideBar *sideBar = sideBarAt(location);
        return sideBar ? sideBar->sizeHint() : QSize(0, 0);
    };
    content.adjust(hint(SideBarLeft).width(), hint(SideBarTop).height(), -hint(SideBarRight).width(),
                   -hint(SideBarBottom).height());
    return content;
}

AutoHideSideBar *DockContainerWidget::sideBarAt(SideBarLocation location) const
{
    return d->sideBars.value(location);
}

// The bar is stored under its location in any case; a location without a cell of its own is not
// put into the grid.
void DockContainerWidget::setSideBar(SideBarLocation location, AutoHideSideBar *sideBar)
{
    d->sideBars[location] = sideBar;
    // The grid keeps the cells around the root splitter for the side bars.
    switch (location) {
    case SideBarTop:
        d->layout->addWidget(sideBar, 0, 1);
        break;
    case SideBarLeft:
        d->layout->addWidget(sideBar, 1, 0);
        break;
    case SideBarRight:
        d->layout->addWidget(sideBar, 1, 2);
        break;
    case SideBarBottom:
        d->layout->addWidget(sideBar, 2, 1);
        break;
    default:
        break;
    }
}

QList<AutoHideDockContainer *> DockContainerWidget::autoHideWidgets() const
{
    return d->autoHideWidgets;
}

void DockContainerWidget::registerAutoHideContainer(AutoHideDockContainer *container)
{
    d->autoHideWidgets.append(container);
    emit autoHideWidgetCreated(container);
    qCInfo(adsLog) << "d->AutoHideWidgets.count() " << d->autoHideWidgets.count();
}

void DockContainerWidget::unregisterAutoHideContainer(AutoHideDockContainer *container)
{
    d->autoHideWidgets.removeAll(container);
}

// Finishes dragging a floating window onto this container. The position comes from the two
// overlays, one for the area under the cursor and one for the container as a whole, and the
// content then goes to dropIntoArea() or dropAtContainerEdge().
void DockContainerWidget::dropFloatingWidget(FloatingDockContainer *floatingWidget, const QPoint &targetPos)
{
    qCInfo(adsLog) << "void ADS::DockContainerWidget::dropFloatingWidget(ADS::FloatingDockContainer*, const QPoint&)";
    DockManager *manager = d->dockManager;
    if (!manager || !floatingWidget)
        return;
    // Both sole dock widgets are noted before anything moves, as neither could be found
    // afterwards.
    DockWidget *floatingSole = floatingWidget->dockContainer()->soleDockWidget();
    DockWidget *ownSole = soleDockWidget();
    DockOverlay *containerOverlay = manager->containerOverlay();
    DockOverlay *areaOverlay = manager->dockAreaOverlay();
    const DockWidgetArea containerArea = containerOverlay->areaUnderCursor();
    DockWidgetArea area = NoArea;
    bool dropped = false;

    if (DockAreaWidget *target = dockAreaAtGlobalPos(targetPos)) {
        areaOverlay->setAllowedAreas(target->allowedAreas());
        area = areaOverlay->showOverTarget(target);
        // The container overlay wins when both overlays name a place and they differ: LeftArea
        // there and CenterArea on the area end in a drop at the left edge of the container. If
        // they agree, the area under the cursor gets the drop.
        if (containerArea != NoArea && containerArea != area)
            area = NoArea;
        if (area != NoArea) {
            qCInfo(adsLog) << "Dock Area Drop Content: " << area;
            dropIntoArea(floatingWidget, target, area);
            dropped = true;
        }
    }
    if (area == NoArea && containerArea != NoArea) {
        qCInfo(adsLog) << "Container Drop Content: " << containerArea;
        // Nothing here takes a side-bar drop: the window keeps its content.
        if (!(DockWidgetAreas(AutoHideAreas) & containerArea)) {
            dropAtContainerEdge(floatingWidget, containerArea);
            dropped = true;
        }
    }
    // Without a real drop the floating window is not retired, and no top-level change is reported.
    if (dropped) {
        floatingWidget->retireAfterDrop();
        emitTopLevelChanged(floatingSole, false);
        emitTopLevelChanged(ownSole, false);
    }
    window()->activateWindow();
    if (floatingSole)
        manager->notifyWidgetOrAreaRelocation(floatingSole);
    if (manager->dockFocusController() && !manager->isRestoringState()) {
        // The window notes which of its dock widgets had the focus. It is brought to the front in
        // its new area, and its tab takes the keyboard focus if focus tracking is on.
        const auto focused = floatingWidget->property("FocusedDockWidget").value<QPointer<DockWidget>>();
        if (focused) {
            if (DockAreaWidget *focusedArea = focused->dockAreaWidget())
                focusedArea->selectDockWidget(focused);
            if (DockManager::testConfigFlag(FocusTracking))
                focused->tabWidget()->setFocus(Qt::OtherFocusReason);
        }
    }
}

// Drops the content of a floating window on one area: as further tabs for CenterArea, otherwise
// beside it, sharing its space.
void DockContainerWidget::dropIntoArea(FloatingDockContainer *floatingWidget, DockAreaWidget *targetArea,
                                       DockWidgetArea area)
{
    DockContainerWidget *floatingContainer = floatingWidget->dockContainer();
    if (area == CenterArea) {
        // A negative answer, when the cursor is not at a tab, is taken as the front.
        const int tabIndex = std::max(d->dockManager->dockAreaOverlay()->tabIndexAtCursor(), 0);
        const QList<DockWidget *> dockWidgets = floatingContainer->allDockWidgets();
        DockAreaWidget *sole = floatingContainer->soleDockArea();
        // Read before the loop, since releasing the current dock widget resets the index of its
        // area. Without a sole area the first open dock widget is chosen. For a window with one
        // area, current tab 1 and a drop at tab 2, the dock widgets land from 2 on and tab 3 is
        // selected.
        int current = sole ? sole->currentIndex() : -1;
        for (int i = 0; i < dockWidgets.size(); ++i) {
            DockWidget *dockWidget = dockWidgets.at(i);
            // The window's areas stay behind empty and go with the window.
            if (DockAreaWidget *old = dockWidget->dockAreaWidget())
                old->releaseDockWidget(dockWidget);
            targetArea->insertDockWidgetAt(tabIndex + i, dockWidget, false);
            if (current < 0 && !dockWidget->isClosed())
                current = i;
        }
        targetArea->setCurrentIndex(tabIndex + current);
        targetArea->refreshTitleBarVisibility();
        return;
    }

    const SplitRule rule = splitRuleForArea(area);
    // Collected before the move, while the areas are still children of the window;
    // adoptDockAreas() needs the list at the end.
    const QList<DockAreaWidget *> areas = floatingContainer->findChildren<DockAreaWidget *>();
    QSplitter *splitter = enclosingQSplitter(targetArea);
    if (!splitter) {
        splitter = makeDockSplitter(rule.orientation);
        QLayoutItem *item = d->layout->replaceWidget(targetArea, splitter, Qt::FindChildrenRecursively);
        splitter->addWidget(targetArea);
        delete item;
    }
    // Position and extent of the target are measured before anything is inserted, as the insertion
    // changes both.
    const int index = splitter->indexOf(targetArea);
    const int extent = extentOf(targetArea, rule.orientation);
    DockSplitter *floatingRoot = floatingContainer->rootSplitter();
    auto refresh = [this](QSplitter *s) { refreshStretchFactors(qobject_cast<DockSplitter *>(s)); };

    if (splitter->orientation() == rule.orientation) {
        QList<int> sizes = splitter->sizes();
        bool adjust = false;
        // A window split in the other direction goes in as one nested splitter. Otherwise its
        // children are inserted one by one, which avoids a splitter inside another of the same
        // direction.
        if (floatingRoot->orientation() != rule.orientation && floatingRoot->count() >= 2) {
            splitter->insertWidget(rule.append ? index + 1 : index, floatingRoot);
            refresh(splitter);
            adjust = true;
        } else {
            const int count = floatingRoot->count();
            int insertAt = rule.append ? index + 1 : index;
            // Inserting a child elsewhere takes it out of the floating root, so the next one is at
            // position 0 again. The growing insertAt keeps their order.
            while (floatingRoot->count() > 0) {
                splitter->insertWidget(insertAt++, floatingRoot->widget(0));
                refresh(splitter);
            }
            adjust = count == 1;
        }
        // If exactly one widget was added, it shares the space of the target equally, and the
        // others keep theirs. With sizes 300 and 405, the target at index 1 and a handle of 5,
        // half is 200 and the result 300, 200, 200. As both halves are equal, the list is right
        // for either side.
        if (adjust) {
            const int half = (extent - splitter->handleWidth()) / 2;
            sizes[index] = half;
            sizes.insert(index, half);
            splitter->setSizes(sizes);
        }
    } else {
        // The splitter runs the wrong way, so the target and the newcomers get a splitter of their
        // own in the place of the target.
        DockSplitter *newSplitter = makeDockSplitter(rule.orientation);
        bool adjust = false;
        if (floatingRoot->orientation() == rule.orientation || floatingRoot->count() <= 1) {
            const int count = floatingRoot->count();
            while (floatingRoot->count() > 0) {
                newSplitter->addWidget(floatingRoot->widget(0));
                refreshStretchFactors(newSplitter);
            }
            adjust = count == 1;
        } else {
            newSplitter->addWidget(floatingRoot);
            refreshStretchFactors(newSplitter);
            adjust = true;
        }
        // Read while the target is still a child here. The new splitter takes over its index, so
        // the number of children is the same again when the sizes are set.
        const QList<int> sizes = splitter->sizes();
        // The target goes in front of the dropped content when that is to be appended, and behind
        // it otherwise.
        if (rule.append)
            newSplitter->insertWidget(0, targetArea);
        else
            newSplitter->addWidget(targetArea);
        refreshStretchFactors(newSplitter);
        if (adjust)
            newSplitter->setSizes({extent / 2, extent / 2});
        splitter->insertWidget(index, newSplitter);
        splitter->setSizes(sizes);
        refresh(splitter);
    }
    adoptDockAreas(areas);
}

// Merges the content of a floating window into the outer edge of the layout, with as little
// nesting as the directions allow.
void DockContainerWidget::dropAtContainerEdge(FloatingDockContainer *floatingWidget, DockWidgetArea area)
{
    DockContainerWidget *floatingContainer = floatingWidget->dockContainer();
    const QList<DockAreaWidget *> areas = floatingContainer->findChildren<DockAreaWidget *>();
    const SplitRule rule = splitRuleForArea(area);
    DockSplitter *root = d->rootSplitter;
    if (dockAreaCount() <= 1) {
        root->setOrientation(rule.orientation);
    } else if (root->orientation() != rule.orientation) {
        // The old root becomes a child of a new one running the right way. As in placeDockArea(),
        // the grid has to exchange it before it is reparented.
        DockSplitter *newRoot = makeDockSplitter(rule.orientation);
        QLayoutItem *item = d->layout->replaceWidget(root, newRoot, Qt::FindChildrenRecursively);
        newRoot->addWidget(root);
        refreshStretchFactors(newRoot);
        delete item;
        root = newRoot;
    }

    DockSplitter *floatingRoot = floatingContainer->rootSplitter();
    if (floatingRoot->count() == 1) {
        putIntoSplitter(root, floatingRoot->widget(0), rule.append);
        refreshStretchFactors(root);
    } else if (floatingRoot->orientation() == rule.orientation) {
        // Children move over in their order. X and Y dropped in front of A and B give X, Y, A, B,
        // because the position advances with each insert.
        int insertAt = rule.append ? root->count() : 0;
        while (floatingRoot->count() > 0) {
            root->insertWidget(insertAt++, floatingRoot->widget(0));
            refreshStretchFactors(root);
        }
    } else {
        // The direction differs, so the whole floating root is kept as a nested splitter to
        // preserve its arrangement.
        putIntoSplitter(root, floatingRoot, rule.append);
    }
    d->rootSplitter = root;
    adoptDockAreas(areas);
    // A drop into an emptied main container shows the layout again.
    if (root->isHidden())
        root->reopen();
}

// Moves a dock widget or a whole area that is not a floating window. Without a target area it goes
// to the edge of the container, with one and CenterArea it joins its tabs, and otherwise it is
// placed beside the target. Side bar positions move nothing.
void DockContainerWidget::dropContent(QWidget *widget, DockWidgetArea area, DockAreaWidget *targetArea,
                                      int tabIndex)
{
    DockWidget *ownSole = soleDockWidget();
    if (widget && !(DockWidgetAreas(AutoHideAreas) & area)) {
        if (!targetArea)
            moveToContainerEdge(widget, area);
        else if (area == CenterArea)
            moveIntoAreaTabs(widget, targetArea, tabIndex);
        else
            moveBesideArea(widget, targetArea, area);
    }
    emitTopLevelChanged(ownSole, false);
    window()->activateWindow();
    if (d->dockManager)
        d->dockManager->notifyWidgetOrAreaRelocation(widget);
}

// Returns false if nothing was moved. A single dock widget gets a new area; an area is moved as it
// is, also out of another container.
bool DockContainerWidget::moveToContainerEdge(QWidget *widget, DockWidgetArea area)
{
    const SplitRule rule = splitRuleForArea(area);
    DockAreaWidget *newArea = nullptr;
    if (auto dockWidget = qobject_cast<DockWidget *>(widget)) {
        newArea = new DockAreaWidget(d->dockManager, this);
        if (DockAreaWidget *old = dockWidget->dockAreaWidget())
            old->removeDockWidget(dockWidget);
        newArea->appendDockWidget(dockWidget);
    } else if (auto dockArea = qobject_cast<DockAreaWidget *>(widget)) {
        DockSplitter *splitter = enclosingSplitter(dockArea);
        // The area already is the outermost child on the wanted side, for instance the last one of
        // a horizontal root with a drop at the right, so the layout stays untouched.
        if (splitter && splitter == d->rootSplitter && splitter->orientation() == rule.orientation
            && splitter->count() > 0
            && splitter->widget(rule.append ? splitter->count() - 1 : 0) == dockArea)
            return false;
        if (DockContainerWidget *container = dockArea->dockContainer())
            container->removeDockArea(dockArea);
        newArea = dockArea;
    } else {
        return false;
    }
    placeDockArea(newArea, area);
    return true;
}

// A negative tab index counts as 0. Dropping something on the area it is already in does nothing.
void DockContainerWidget::moveIntoAreaTabs(QWidget *widget, DockAreaWidget *targetArea, int tabIndex)
{
    const int index = std::max(tabIndex, 0);
    if (auto dockWidget = qobject_cast<DockWidget *>(widget)) {
        if (dockWidget->dockAreaWidget() == targetArea)
            return;
        if (DockAreaWidget *old = dockWidget->dockAreaWidget())
            old->removeDockWidget(dockWidget);
        targetArea->insertDockWidgetAt(index, dockWidget, true);
        targetArea->refreshTitleBarVisibility();
    } else if (auto dockArea = qobject_cast<DockAreaWidget *>(widget)) {
        if (dockArea == targetArea)
            return;
        // List and current index are taken before the loop empties the area. Inserted at 1 with
        // the third tab current (index 2), the group selects tab 3 of the target.
        const QList<DockWidget *> dockWidgets = dockArea->dockWidgetList();
        const int current = dockArea->currentIndex();
        for (int i = 0; i < dockWidgets.size(); ++i) {
            dockArea->releaseDockWidget(dockWidgets.at(i));
            targetArea->insertDockWidgetAt(index + i, dockWidgets.at(i), false);
        }
        targetArea->setCurrentIndex(index + current);
        // releaseDockWidget() leaves the emptied area in the layout, so it is removed and deleted
        // explicitly here.
        if (DockContainerWidget *container = dockArea->dockContainer())
            container->removeDockArea(dockArea);
        dockArea->deleteLater();
        targetArea->refreshTitleBarVisibility();
    }
}

// Places the moved content next to the target and halves the space the target had, within its
// splitter or in a new one running the other way.
void DockContainerWidget::moveBesideArea(QWidget *widget, DockAreaWidget *targetArea, DockWidgetArea area)
{
    const SplitRule rule = splitRuleForArea(area);
    // The target's extent counts as it was before anything moves.
    const int extent = extentOf(targetArea, rule.orientation);
    DockAreaWidget *newArea = nullptr;
    if (auto dockWidget = qobject_cast<DockWidget *>(widget)) {
        newArea = new DockAreaWidget(d->dockManager, this);
        if (DockAreaWidget *old = dockWidget->dockAreaWidget())
            old->removeDockWidget(dockWidget);
        newArea->appendDockWidget(dockWidget);
    } else if (auto dockArea = qobject_cast<DockAreaWidget *>(widget)) {
        if (dockArea == targetArea)
            return;
        if (DockContainerWidget *container = dockArea->dockContainer())
            container->removeDockArea(dockArea);
        newArea = dockArea;
    } else {
        return;
    }

    // Splitter, index and sizes are looked up after the removal above. Taking the old area out can
    // fold up splitters, and values from before would then belong to a deleted splitter or another
    // position.
    DockSplitter *splitter = enclosingSplitter(targetArea);
    if (!splitter)
        return;
    const int index = splitter->indexOf(targetArea);
    QList<int> sizes = splitter->sizes();
    if (splitter->orientation() == rule.orientation) {
        splitter->insertWidget(rule.append ? index + 1 : index, newArea);
        refreshStretchFactors(splitter);
        // The handle between the two takes its share first: an extent of 405 with a handle of 5
        // leaves 200 for each.
        const int half = (extent - splitter->handleWidth()) / 2;
        sizes[index] = half;
        sizes.insert(index, half);
    } else {
        DockSplitter *newSplitter = makeDockSplitter(rule.orientation);
        // Moves the target out of the outer splitter; the new splitter is inserted at the index
        // noted before, so the sizes read above fit again. With an extent of 400 both sides start
        // at 200.
        newSplitter->addWidget(targetArea);
        putIntoSplitter(newSplitter, newArea, rule.append);
        refreshStretchFactors(newSplitter);
        newSplitter->setSizes({extent / 2, extent / 2});
        splitter->insertWidget(index, newSplitter);
        refreshStretchFactors(splitter);
    }
    splitter->setSizes(sizes);
    adoptDockAreas({newArea});
}

// Writes the window geometry, the splitter tree and then the side bars. The geometry must stay the
// first child of a floating container, because restoreState() expects it there and fails
// otherwise.
void DockContainerWidget::saveState(QXmlStreamWriter &stream) const
{
    qCInfo(adsLog) << "void ADS::DockContainerWidget::saveState(QXmlStreamWriter&) const"
                   << "isFloating " << isInFloatingWidget();
    stream.writeStartElement("container");
    stream.writeAttribute("floating", isInFloatingWidget() ? "true" : "false");
    if (isInFloatingWidget()) {
        if (FloatingDockContainer *floating = floatingWidget())
            stream.writeTextElement("geometry", QString::fromLatin1(floating->saveGeometry().toBase64()));
    }
    saveChildNodes(stream, d->rootSplitter);
    for (const QPointer<AutoHideSideBar> &sideBar : std::as_const(d->sideBars)) {
        // Missing bars and bars without tabs are not written.
        if (!sideBar || sideBar->tabCount() == 0)
            continue;
        stream.writeStartElement("sideBar");
        stream.writeAttribute("area", QString::number(sideBar->sideBarLocation()));
        stream.writeAttribute("tabs", QString::number(sideBar->tabCount()));
        for (int i = 0; i < sideBar->tabCount(); ++i) {
            AutoHideTab *tab = sideBar->sideTab(i);
            DockWidget *dockWidget = tab ? tab->boundDockWidget() : nullptr;
            if (!dockWidget)
                continue;
            stream.writeStartElement("widget");
            stream.writeAttribute("name", dockWidget->objectName());
            stream.writeAttribute("closed", dockWidget->isClosed() ? "1" : "0");
            int size = 0;
            if (AutoHideDockContainer *panel = dockWidget->autoHideDockContainer()) {
                // The size is the extent away from the edge: the width for a bar at the left or
                // right, the height for one at the top or bottom, and 0 if there is no panel.
                const bool sideways = sideBar->sideBarLocation() == SideBarLeft
                                      || sideBar->sideBarLocation() == SideBarRight;
                size = sideways ? panel->width() : panel->height();
            }
            stream.writeAttribute("size", QString::number(size));
            stream.writeEndElement();
        }
        stream.writeEndElement();
    }
    stream.writeEndElement();
}

// Descends through the splitters and lets each area write itself; widgets of other kinds are
// passed over. An empty root is stored too, with a count of 0 and empty sizes, which
// restoreSplitter() accepts.
void DockContainerWidget::saveChildNodes(QXmlStreamWriter &stream, QWidget *widget) const
{
    if (auto splitter = qobject_cast<DockSplitter *>(widget)) {
        stream.writeStartElement("splitter");
        const QString orientation = splitter->orientation() == Qt::Horizontal ? "Horizontal" : "Vertical";
        stream.writeAttribute("orientation", orientation);
        stream.writeAttribute("count", QString::number(splitter->count()));
        if (!splitter->objectName().isEmpty())
            stream.writeAttribute("objectName", splitter->objectName());
        if (splitter->isClosed())
            stream.writeAttribute("closed", "true");
        qCInfo(adsLog) << "NodeSplitter orientation:" << orientation << "WidgetCount:" << splitter->count();
        for (int i = 0; i < splitter->count(); ++i)
            saveChildNodes(stream, splitter->widget(i));
        QStringList sizes;
        // Exactly one size per child is written, as restoreSplitter() compares their number with
        // the count attribute.
        for (int size : sizesToStore(splitter, this))
            sizes.append(QString::number(size));
        stream.writeTextElement("sizes", sizes.join(' '));
        stream.writeEndElement();
    } else if (auto area = qobject_cast<DockAreaWidget *>(widget)) {
        area->saveState(stream);
    }
}

// With testing set, the same checks run on the input, but no widget is created or changed. The
// reader collects the dock widget names in both modes, so a second pass over the same data needs a
// set that is empty again.
bool DockContainerWidget::restoreState(DockingStateReader &stream, bool testing)
{
    const bool isFloating = textToBool(stream.attributes().value("floating"));
    qCInfo(adsLog) << "Restore DockContainerWidget Floating" << isFloating;

    if (!testing) {
        // The old areas are forgotten first, as restoreDockArea() fills the list anew. The widgets
        // themselves go with the old root splitter at the end.
        d->dockAreas.clear();
        d->visibleDockAreaCount = -1;
    }

    if (isFloating) {
        qCInfo(adsLog) << "Restore floating widget";
        if (!stream.readNextStartElement() || stream.name() != QLatin1String("geometry"))
            return false;
        const QByteArray geometry = QByteArray::fromBase64(stream.readElementText().toLatin1());
        if (geometry.isEmpty())
            return false;
        if (!testing) {
            if (FloatingDockContainer *floating = floatingWidget())
                floating->restoreGeometry(geometry);
        }
    }

    QWidget *newRoot = nullptr;
    bool result = true;
    int nodes = 0;
    bool rootIsArea = false;
    while (stream.readNextStartElement()) {
        QWidget *created = nullptr;
        if (stream.name() == QLatin1String("splitter")) {
            qCInfo(adsLog) << "Splitter";
            // The call stands before the && so that it runs even after an earlier failure, while a
            // false result is kept.
            result = restoreSplitter(stream, created, testing) && result;
            ++nodes;
        } else if (stream.name() == QLatin1String("area")) {
            qCInfo(adsLog) << "DockAreaWidget";
            result = restoreDockArea(stream, created, testing) && result;
            ++nodes;
            rootIsArea = true;
        } else if (stream.name() == QLatin1String("sideBar")) {
            qCInfo(adsLog) << "SideBar";
            stream.skipCurrentElement();
        } else {
            qCInfo(adsLog) << "Unknown element" << stream.name();
            stream.skipCurrentElement();
        }
        if (created)
            newRoot = created;
    }
    // Every child's result counts, and the layout must have one splitter at
    // its top: anything else would leave panels where nobody shows them.
    if (stream.hasError() || !result || nodes > 1 || rootIsArea)
        return false;
    if (testing)
        return true;

    auto newRootSplitter = qobject_cast<DockSplitter *>(newRoot);
    // A container saved without content yields no splitter, so it gets an empty one:
    // d->rootSplitter must not be null for later drops.
    if (!newRootSplitter)
        newRootSplitter = makeDockSplitter(Qt::Horizontal);
    DockSplitter *oldRoot = d->rootSplitter;
    if (QLayoutItem *item = d->layout->replaceWidget(oldRoot, newRootSplitter))
        delete item;
    d->rootSplitter = newRootSplitter;
    oldRoot->hide();
    // The old tree goes once control is back in the event loop, together with the old areas still
    // in it.
    oldRoot->deleteLater();
    return true;
}

// Rebuilds one splitter with everything below it. On failure the part built so far is discarded
// and false is returned. True with created left null means the input was fine but there is nothing
// to insert, either in a test or because no child came out of it.
bool DockContainerWidget::restoreSplitter(DockingStateReader &stream, QWidget *&created, bool testing)
{
    created = nullptr;
    const auto orientation = toOrientation(stream.attributes().value("orientation"));
    if (!orientation)
        return false;
    const QString objectName = stream.attributes().value("objectName").toString();
    // The handles are named after the splitter: for an object name of main, the one at index 2
    // becomes main_h2.
    const QString handleNamePattern = objectName.isEmpty() ? QString() : objectName + "_h%1";
    const bool closed = stream.attributes().value("closed") == QLatin1String("true");
    bool ok = false;
    const int count = stream.attributes().value("count").toInt(&ok);
    if (!ok)
        return false;
    qCInfo(adsLog) << "Restore NodeSplitter Orientation:" << *orientation << "WidgetCount:" << count;

    DockSplitter *splitter = nullptr;
    if (!testing) {
        splitter = makeDockSplitter(*orientation, this);
        splitter->setObjectName(objectName);
    }

    QList<int> sizes;
    bool sizesValid = true;
    bool visible = false;
    int index = 0;
    while (stream.readNextStartElement()) {
        QWidget *child = nullptr;
        if (stream.name() == QLatin1String("splitter")) {
            if (!restoreSplitter(stream, child, testing)) {
                discardFailedNode(splitter);
                return false;
            }
        } else if (stream.name() == QLatin1String("area")) {
            if (!restoreDockArea(stream, child, testing)) {
                discardFailedNode(splitter);
                return false;
            }
        } else if (stream.name() == QLatin1String("sizes")) {
            const QString text = stream.readElementText().trimmed();
            qCInfo(adsLog) << "Size:" << text;
            // A malformed list is just noted here, so the rest of the element is still read; the
            // check after the loop rejects it.
            if (const auto parsed = parseSizes(text))
                sizes += *parsed;
            else
                sizesValid = false;
            continue;
        } else {
            stream.skipCurrentElement();
            continue;
        }
        if (testing || !child)
            continue;

        qCInfo(adsLog) << "ChildNode isVisible" << child->isVisible() << "isVisibleTo"
                       << child->isVisibleTo(splitter);
        splitter->addWidget(child);
        const bool horizontal = *orientation == Qt::Horizontal;
        const QSizePolicy::Policy policy = horizontal ? child->sizePolicy().horizontalPolicy()
                                                      : child->sizePolicy().verticalPolicy();
        // A child counts as fixed along the splitter if its policy says so or if its minimum and
        // maximum are equal, as they are after a restored fixedWidth or fixedHeight.
        const bool fixed = policy == QSizePolicy::Fixed
                           || (horizontal ? child->minimumWidth() == child->maximumWidth()
                                          : child->minimumHeight() == child->maximumHeight());
        bool previousFixed = false;
        if (index > 0) {
            QWidget *previous = splitter->widget(index - 1);
            const QSizePolicy::Policy previousPolicy = horizontal ? previous->sizePolicy().horizontalPolicy()
                                                                  : previous->sizePolicy().verticalPolicy();
            previousFixed = previousPolicy == QSizePolicy::Fixed
                            || (horizontal ? previous->minimumWidth() == previous->maximumWidth()
                                           : previous->minimumHeight() == previous->maximumHeight());
        }
        // The handle at an index lies in front of the child with that index, between it and the
        // previous one. Dragging it would have to resize both, so it is disabled if either is
        // fixed.
        if (QSplitterHandle *handle = splitter->handle(index)) {
            handle->setEnabled(!fixed && !previousFixed);
            if (!handleNamePattern.isEmpty())
                handle->setObjectName(handleNamePattern.arg(index));
        }
        visible = visible || child->isVisibleTo(splitter);
        ++index;
    }
    // The sizes have to match the saved count, not the children actually created, since areas
    // without known dock widgets drop out. A node with a count of 3 and two sizes is rejected.
    if (!sizesValid || count != sizes.size()) {
        discardFailedNode(splitter);
        return false;
    }
    if (testing)
        return true;

    if (splitter->count() > 0) {
        splitter->setSizes(sizes);
        splitter->setClosed(closed);
        // Shown if at least one child is meant to show and the splitter was not saved as closed.
        splitter->setVisible(visible && !closed);
        created = splitter;
    } else {
        delete splitter;
    }
    return true;
}

// A node that failed to restore goes away whole, so no splitter or area of
// it stays behind in the container; the dock widgets already moved into it
// are taken out first, as they belong to the manager and not to the layout.
void DockContainerWidget::discardFailedNode(QWidget *node)
{
    if (!node)
        return;
    QList<DockAreaWidget *> areas = node->findChildren<DockAreaWidget *>();
    // findChildren() does not include the node itself, which can be an area.
    if (auto area = qobject_cast<DockAreaWidget *>(node))
        areas.append(area);
    for (DockAreaWidget *area : std::as_const(areas)) {
        d->dockAreas.removeAll(area);
        // Deleting the node destroys all its children at once, so each dock widget and its tab
        // must be reparented before. Releasing is not enough, as a dock widget that is not current
        // keeps the area as its parent.
        for (DockWidget *dockWidget : area->dockWidgetList()) {
            area->releaseDockWidget(dockWidget);
            dockWidget->tabWidget()->setParent(dockWidget);
            dockWidget->setDockArea(nullptr);
            dockWidget->setParent(nullptr);
        }
    }
    node->hide();
    delete node;
}

// Builds one area and moves the named dock widgets into it from wherever they are now. As in
// restoreSplitter(), created stays null in a test or when no dock widget was found, and that is no
// failure.
bool DockContainerWidget::restoreDockArea(DockingStateReader &stream, QWidget *&created, bool testing)
{
    created = nullptr;
    const QXmlStreamAttributes attributes = stream.attributes();
    const QString current = attributes.value("current").toString();

    DockAreaWidget *area = nullptr;
    if (!testing) {
        area = new DockAreaWidget(d->dockManager, this);
        // Tells an absent attribute from one that is 0, so defaults are touched just where
        // something was saved. Text that is no number reads as 0.
        auto intValue = [&attributes](const char *name, int base, bool *present) {
            const QStringView text = attributes.value(QLatin1String(name));
            *present = !text.isEmpty();
            return text.toInt(nullptr, base);
        };
        bool present = false;
        const int allowed = intValue("allowedAreas", 16, &present);
        if (present)
            area->setAllowedAreas(DockWidgetAreas(allowed));
        const int flags = intValue("flags", 16, &present);
        if (present)
            area->setAreaFlags(DockAreaFlags(flags));
        int value = intValue("minHeight", 10, &present);
        if (present)
            area->setMinimumHeight(value);
        value = intValue("maxHeight", 10, &present);
        if (present)
            area->setMaximumHeight(value);
        value = intValue("fixedHeight", 10, &present);
        if (present)
            area->setFixedHeight(value);
        value = intValue("minWidth", 10, &present);
        if (present)
            area->setMinimumWidth(value);
        value = intValue("maxWidth", 10, &present);
        if (present)
            area->setMaximumWidth(value);
        value = intValue("fixedWidth", 10, &present);
        if (present)
            area->setFixedWidth(value);
        if (!attributes.value("useQuickTabBar").isEmpty())
            area->setProperty("useQuickTabBar", textToBool(attributes.value("useQuickTabBar")));
        value = intValue("quickTabBarHeight", 10, &present);
        if (present)
            area->setProperty("quickTabBarHeight", value);
    }

    while (stream.readNextStartElement()) {
        if (stream.name() != QLatin1String("widget")) {
            stream.skipCurrentElement();
            continue;
        }
        const QString name = stream.attributes().value("name").toString();
        if (name.isEmpty()) {
            qCInfo(adsLog) << "Error: Empty name!";
            discardFailedNode(area);
            return false;
        }
        // One dock widget can sit in one place only.
        if (stream.dockWidgetNames.contains(name)) {
            qCInfo(adsLog) << "Error: Dock widget named twice:" << name;
            discardFailedNode(area);
            return false;
        }
        // The set belongs to the reader, so a repeated name is noticed across all areas read with
        // it, and in a test as well.
        stream.dockWidgetNames.insert(name);
        const bool closed = textToBool(stream.attributes().value("closed"));
        stream.skipCurrentElement();

        DockWidget *dockWidget = d->dockManager ? d->dockManager->findDockWidget(name) : nullptr;
        // An unknown name is skipped without failing, so a layout can still be restored when one
        // of its dock widgets is no longer registered.
        if (!dockWidget || testing)
            continue;
        qCInfo(adsLog) << "Dock Widget found" << dockWidget->objectName() << "parent" << dockWidget->parent();
        // Looked up before the dock widget is released and discarded after it, when the dock
        // widget is out of its former area.
        AutoHideDockContainer *panel = dockWidget->autoHideDockContainer();
        if (DockAreaWidget *oldArea = dockWidget->dockAreaWidget())
            oldArea->releaseDockWidget(dockWidget);
        if (panel)
            panel->discard();
        area->hide();
        // Appending selects the dock widget and marks it open, so the saved closed state has to be
        // applied after it.
        area->appendDockWidget(dockWidget);
        dockWidget->toggleViewAction()->setChecked(!closed);
        dockWidget->setClosedState(closed);
        dockWidget->setProperty("close", closed);
        dockWidget->setProperty("dirty", false);
    }
    if (testing)
        return true;
    if (area->dockWidgetCount() > 0) {
        // Appending has left the last dock widget current. The saved name is just kept as a
        // property here, and no tab is selected by it.
        area->setProperty("currentDockWidget", current);
        appendRestoredArea(area);
        created = area;
    } else {
        // None of the named dock widgets was found, and an empty area has no place in the layout.
        delete area;
    }
    return true;
}

// Starts at the parent, so a container passed in gives the one around it and not itself. Null is
// returned for null and for a widget outside any container.
DockContainerWidget *enclosingContainer(QWidget *widget)
{
    if (!widget)
        return nullptr;
    for (QObject *parent = widget->parent(); parent; parent = parent->parent()) {
        if (auto container = qobject_cast<DockContainerWidget *>(parent))
            return container;
    }
    return nullptr;
}

} // namespace ADS
