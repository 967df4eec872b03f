#include "dockcontainerwidget.h"

#include "dockareatitlebar.h"
#include "dockareawidget.h"
#include "dockingstatereader_p.h"
#include "dockmanager.h"
#include "docksplitter.h"

#include <QGridLayout>
#include <QMetaEnum>
#include <QPointer>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace ADS {

namespace {
unsigned int stackCounter = 0;

struct SplitRule
{
    Qt::Orientation orientation;
    bool append;
};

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
        if (!ok || !digits.match(token).hasMatch())
            return std::nullopt;
        sizes.append(value);
    }
    return sizes;
}

} // namespace

struct DockContainerWidgetPrivate
{
    QPointer<DockManager> dockManager;
    unsigned int zOrderIndex = 0;
    QList<QPointer<DockAreaWidget>> dockAreas;
    QGridLayout *layout = nullptr;
    DockSplitter *rootSplitter = nullptr;
    bool isFloating = false;
    QPointer<DockAreaWidget> soleDockArea;
    int visibleDockAreaCount = -1;
};

DockContainerWidget::DockContainerWidget(DockManager *dockManager, QWidget *parent)
    : QFrame(parent)
    , d(new DockContainerWidgetPrivate)
{
    d->dockManager = dockManager;
    // No floating windows are made by this layout code yet.
    d->isFloating = false;
    d->layout = new QGridLayout;
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    d->layout->setColumnStretch(1, 1);
    d->layout->setRowStretch(1, 1);
    setLayout(d->layout);
    if (static_cast<void *>(dockManager) != static_cast<void *>(this)) {
        if (dockManager)
            dockManager->registerDockContainer(this);
        ensureRootSplitter();
    }
}

DockContainerWidget::~DockContainerWidget()
{
    if (d->dockManager && static_cast<void *>(d->dockManager.data()) != static_cast<void *>(this))
        d->dockManager->removeDockContainer(this);
    delete d;
}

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

void DockContainerWidget::ensureRootSplitter()
{
    if (d->rootSplitter)
        return;
    d->rootSplitter = makeDockSplitter(Qt::Horizontal);
    d->layout->addWidget(d->rootSplitter, 1, 1);
}

DockAreaWidget *DockContainerWidget::placeDockWidget(DockWidgetArea area, DockWidget *dockWidget)
{
    DockWidget *oldSole = soleDockWidget();
    if (DockAreaWidget *oldArea = dockWidget->dockAreaWidget())
        oldArea->removeDockWidget(dockWidget);
    dockWidget->setDockManager(d->dockManager);
    auto newArea = new DockAreaWidget(d->dockManager, this);
    newArea->appendDockWidget(dockWidget);
    placeDockArea(newArea, area);
    newArea->refreshTitleBarVisibility();
    if (oldSole && !soleDockWidget())
        emitTopLevelChanged(oldSole, false);
    return newArea;
}

void DockContainerWidget::placeDockArea(DockAreaWidget *area, DockWidgetArea where)
{
    const SplitRule rule = splitRuleForArea(where);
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
        delete item;
        d->rootSplitter = newRoot;
    }
    adoptDockAreas({area});
}

void DockContainerWidget::appendRestoredArea(DockAreaWidget *area)
{
    d->dockAreas.append(area);
    connect(area, &DockAreaWidget::viewToggled, this, [this, area](bool open) {
        handleAreaViewToggled(area, open);
    });
}

void DockContainerWidget::adoptDockAreas(const QList<DockAreaWidget *> &areas)
{
    const int countBefore = d->dockAreas.size();
    for (DockAreaWidget *area : areas)
        appendRestoredArea(area);
    for (DockAreaWidget *area : areas) {
        if (auto button = area->titleBar()->detachButton())
            button->setVisible(true);
        if (auto button = area->titleBar()->closeButton())
            button->setVisible(true);
    }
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
    for (int i = 0; i < splitter->count(); ++i)
        splitter->setStretchFactor(i, holdsCentralWidget(splitter->widget(i)) ? 1 : 0);
}

void DockContainerWidget::removeDockArea(DockAreaWidget *area)
{
    qCInfo(adsLog) << "void ADS::DockContainerWidget::removeDockArea(ADS::DockAreaWidget*)";
    area->disconnect(this);
    d->dockAreas.removeAll(area);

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
        child->setParent(nullptr);
        QLayoutItem *item = d->layout->replaceWidget(splitter, child);
        d->rootSplitter = child;
        delete item;
        qCInfo(adsLog) << "RootSplitter replaced by child splitter";
    } else if (splitter->count() == 1) {
        qCInfo(adsLog) << "Replacing splitter with content";
        DockSplitter *parentSplitter = enclosingSplitter(splitter);
        const QList<int> sizes = parentSplitter->sizes();
        QWidget *widget = splitter->widget(0);
        widget->setParent(this);
        const int index = parentSplitter->indexOf(splitter);
        splitter->setParent(nullptr);
        parentSplitter->insertWidget(index, widget);
        parentSplitter->setSizes(sizes);
    }
    delete splitter;
    finishAreaRemoval();
}

void DockContainerWidget::finishAreaRemoval()
{
    emitTopLevelChanged(soleDockWidget(), true);
    refreshSoleDockArea();
    emit dockAreasRemoved();
}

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

QRect DockContainerWidget::layoutContentRect() const
{
    if (!d->rootSplitter)
        return {};
    if (d->rootSplitter->hasShownChild())
        return d->rootSplitter->geometry();
    // No side bars exist, so the whole container is the content.
    return rect();
}

void DockContainerWidget::saveState(QXmlStreamWriter &stream) const
{
    qCInfo(adsLog) << "void ADS::DockContainerWidget::saveState(QXmlStreamWriter&) const"
                   << "isFloating " << isInFloatingWidget();
    stream.writeStartElement("container");
    stream.writeAttribute("floating", isInFloatingWidget() ? "true" : "false");
    saveChildNodes(stream, d->rootSplitter);
    stream.writeEndElement();
}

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
        for (int size : splitter->sizes())
            sizes.append(QString::number(size));
        stream.writeTextElement("sizes", sizes.join(' '));
        stream.writeEndElement();
    } else if (auto area = qobject_cast<DockAreaWidget *>(widget)) {
        area->saveState(stream);
    }
}

bool DockContainerWidget::restoreState(DockingStateReader &stream, bool testing)
{
    const bool isFloating = textToBool(stream.attributes().value("floating"));
    qCInfo(adsLog) << "Restore DockContainerWidget Floating" << isFloating;
    // Floating windows are not made by this layout code yet: a document
    // that needs one is refused as a whole rather than restored in part.
    if (isFloating)
        return false;

    if (!testing) {
        d->dockAreas.clear();
        d->visibleDockAreaCount = -1;
    }

    QWidget *newRoot = nullptr;
    bool result = true;
    int nodes = 0;
    bool rootIsArea = false;
    while (stream.readNextStartElement()) {
        QWidget *created = nullptr;
        if (stream.name() == QLatin1String("splitter")) {
            qCInfo(adsLog) << "Splitter";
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
    if (!newRootSplitter)
        newRootSplitter = makeDockSplitter(Qt::Horizontal);
    DockSplitter *oldRoot = d->rootSplitter;
    if (QLayoutItem *item = d->layout->replaceWidget(oldRoot, newRootSplitter))
        delete item;
    d->rootSplitter = newRootSplitter;
    oldRoot->hide();
    oldRoot->deleteLater();
    return true;
}

bool DockContainerWidget::restoreSplitter(DockingStateReader &stream, QWidget *&created, bool testing)
{
    created = nullptr;
    const auto orientation = toOrientation(stream.attributes().value("orientation"));
    if (!orientation)
        return false;
    const QString objectName = stream.attributes().value("objectName").toString();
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
            if (!restoreSplitter(stream, child, testing))
                return false;
        } else if (stream.name() == QLatin1String("area")) {
            if (!restoreDockArea(stream, child, testing))
                return false;
        } else if (stream.name() == QLatin1String("sizes")) {
            const QString text = stream.readElementText().trimmed();
            qCInfo(adsLog) << "Size:" << text;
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
        if (QSplitterHandle *handle = splitter->handle(index)) {
            handle->setEnabled(!fixed && !previousFixed);
            if (!handleNamePattern.isEmpty())
                handle->setObjectName(handleNamePattern.arg(index));
        }
        visible = visible || child->isVisibleTo(splitter);
        ++index;
    }
    if (!sizesValid || count != sizes.size())
        return false;
    if (testing)
        return true;

    if (splitter->count() > 0) {
        splitter->setSizes(sizes);
        splitter->setClosed(closed);
        splitter->setVisible(visible && !closed);
        created = splitter;
    } else {
        delete splitter;
    }
    return true;
}

bool DockContainerWidget::restoreDockArea(DockingStateReader &stream, QWidget *&created, bool testing)
{
    created = nullptr;
    const QXmlStreamAttributes attributes = stream.attributes();
    const QString current = attributes.value("current").toString();

    DockAreaWidget *area = nullptr;
    if (!testing) {
        area = new DockAreaWidget(d->dockManager, this);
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
            delete area;
            return false;
        }
        // One dock widget can sit in one place only.
        if (stream.dockWidgetNames.contains(name)) {
            qCInfo(adsLog) << "Error: Dock widget named twice:" << name;
            delete area;
            return false;
        }
        stream.dockWidgetNames.insert(name);
        const bool closed = textToBool(stream.attributes().value("closed"));
        stream.skipCurrentElement();

        DockWidget *dockWidget = d->dockManager ? d->dockManager->findDockWidget(name) : nullptr;
        if (!dockWidget || testing)
            continue;
        qCInfo(adsLog) << "Dock Widget found" << dockWidget->objectName() << "parent" << dockWidget->parent();
        if (DockAreaWidget *oldArea = dockWidget->dockAreaWidget())
            oldArea->releaseDockWidget(dockWidget);
        area->hide();
        area->appendDockWidget(dockWidget);
        dockWidget->toggleViewAction()->setChecked(!closed);
        dockWidget->setClosedState(closed);
        dockWidget->setProperty("close", closed);
        dockWidget->setProperty("dirty", false);
    }
    if (testing)
        return true;
    if (area->dockWidgetCount() > 0) {
        area->setProperty("currentDockWidget", current);
        appendRestoredArea(area);
        created = area;
    } else {
        delete area;
    }
    return true;
}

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
