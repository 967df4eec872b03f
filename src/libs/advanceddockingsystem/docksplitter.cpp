/*
 * Adds to a splitter a closed flag that is kept apart from Qt's own visibility. The flag records a
 * wish, while show and hide record the present state, so an empty splitter can be hidden without
 * counting as closed. The free functions climb the parent chain to find or hide splitters and tie
 * an action to one splitter in both directions.
 */
#include "docksplitter.h"

#include "ads_globals.h"
#include "dockmanager.h"

#include <QAction>
#include <QPointer>

namespace ADS {

struct DockSplitterPrivate
{
    bool closed = false;
};

DockSplitter::DockSplitter(QWidget *parent)
    : QSplitter(parent)
    , d(new DockSplitterPrivate)
{
    setProperty("minisplitter", true);
    setChildrenCollapsible(false);
}

DockSplitter::DockSplitter(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
    , d(new DockSplitterPrivate)
{}

DockSplitter::~DockSplitter()
{
    ADS_PRINT_FUNCTION();
    delete d;
}

bool DockSplitter::hasShownChild() const
{
    // Tests isHidden, not isVisible, since children of a hidden splitter are never visible even if
    // nobody hid them.
    for (int i = 0; i < count(); ++i) {
        if (!widget(i)->isHidden())
            return true;
    }
    return false;
}

bool DockSplitter::isClosed() const
{
    return d->closed;
}

void DockSplitter::setClosed(bool closed)
{
    // Ends the round trip between a bound action and closedChanged, which would otherwise keep
    // calling each other.
    if (d->closed == closed)
        return;
    d->closed = closed;
    emit closedChanged(closed);
}

void DockSplitter::reopen()
{
    setClosed(false);
    show();
}

DockSplitter *makeDockSplitter(Qt::Orientation orientation, QWidget *parent)
{
    auto splitter = new DockSplitter(orientation, parent);
    splitter->setOpaqueResize(DockManager::testConfigFlag(OpaqueSplitterResize));
    splitter->setChildrenCollapsible(false);
    return splitter;
}

DockSplitter *enclosingSplitter(QWidget *widget)
{
    if (!widget)
        return nullptr;
    // The search starts at the parent, so passing a splitter yields the next one outward.
    for (QObject *parent = widget->parent(); parent; parent = parent->parent()) {
        if (auto splitter = qobject_cast<DockSplitter *>(parent))
            return splitter;
    }
    return nullptr;
}

void hideEmptySplitterChain(DockSplitter *splitter)
{
    if (!splitter || !splitter->isVisible())
        return;
    while (splitter && splitter->isVisible()) {
        // Works from the inside out: once an inner splitter is hidden, an outer one holding
        // nothing else finds no shown child and hides too.
        if (!splitter->hasShownChild())
            splitter->hide();
        splitter = enclosingSplitter(splitter);
    }
}

void bindSplitterAction(QWidget *dockManager, QAction *action, QStringView splitterName)
{
    if (!action)
        return;
    DockSplitter *splitter = nullptr;
    if (dockManager) {
        for (DockSplitter *candidate : dockManager->findChildren<DockSplitter *>()) {
            if (candidate->objectName() == splitterName) {
                splitter = candidate;
                break;
            }
        }
    }
    if (!splitter) {
        action->setEnabled(false);
        action->setVisible(false);
        return;
    }
    // Hidden by an earlier workspace without the splitter: this one has it.
    action->setVisible(true);
    // Already bound, so a second call adds no duplicate connections.
    if (action->property("actionSplitter").value<DockSplitter *>() == splitter)
        return;

    action->setEnabled(true);
    action->setCheckable(true);
    action->setProperty("actionSplitter", QVariant::fromValue(splitter));
    action->setChecked(!splitter->isClosed());

    const auto toggled = QObject::connect(action, &QAction::toggled, splitter, [splitter](bool checked) {
        splitter->setClosed(!checked);
        splitter->setVisible(checked);
    });
    QObject::connect(splitter, &DockSplitter::closedChanged, action, [action](bool closed) {
        action->setChecked(!closed);
    });
    QObject::connect(splitter, &QObject::destroyed, action, [action, splitter, toggled](QObject *) {
        if (action->property("actionSplitter").value<DockSplitter *>() != splitter)
            return;
        // destroyed comes from the QObject destructor, when the splitter's private data is already
        // deleted. The connection must go before setChecked(false), or the toggled handler would
        // use it.
        QObject::disconnect(toggled);
        action->setProperty("actionSplitter", QVariant::fromValue<DockSplitter *>(nullptr));
        action->setEnabled(false);
        action->setChecked(false);
    });
}

} // namespace ADS
