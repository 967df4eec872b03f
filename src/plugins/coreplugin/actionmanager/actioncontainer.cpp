/*
 * Keeps actions and sub-menus in ordered groups and mirrors that order into a QMenu or QMenuBar;
 * touch bar containers do the bookkeeping alone. The shared base finds the group, works out which
 * action to insert before, records the item and then calls the virtual insertAction() or
 * insertMenu() for the widget work. Adding items, clearing, or a change in a command's active
 * state calls scheduleUpdate(), and the action manager later runs update() to show, hide or
 * disable the container. A group must exist before items can be added to it.
 */
#include "actioncontainer_p.h"

#include "actionmanager.h"
#include "actionmanager_p.h"

#include "../coreconstants.h"

#include <utils/softassert.h>

#include <QAction>
#include <QDebug>
#include <QMenu>
#include <QMenuBar>

namespace Core {

// The context is built on the first call and reused; the virtual overload does the work, so
// subclasses have one function to override.
Command *ActionContainer::addSeparator(Utils::Id group)
{
    static const Context context{Utils::Id(Constants::C_GLOBAL)};
    return addSeparator(context, group);
}

namespace Internal {

// ActionContainerPrivate

ActionContainerPrivate::ActionContainerPrivate(Utils::Id id, ActionManagerPrivate *actionManagerPrivate)
    : m_id(id)
    , m_actionManagerPrivate(actionManagerPrivate)
{
    // addAction() and addMenu() put items with an invalid group id into the second of these, which
    // leaves a group on either side for items that must come before or after them.
    appendGroup(Constants::G_DEFAULT_ONE);
    appendGroup(Constants::G_DEFAULT_TWO);
    appendGroup(Constants::G_DEFAULT_THREE);
    // update() is still pure virtual here. The request is queued, so it runs after the subclass
    // constructor has finished and set its behaviour.
    scheduleUpdate();
}

// Stores the value without scheduling anything; it is applied the next time update() runs.
void ActionContainerPrivate::setOnAllDisabledBehavior(OnAllDisabledBehavior behavior)
{
    m_onAllDisabledBehavior = behavior;
}

ActionContainer::OnAllDisabledBehavior ActionContainerPrivate::onAllDisabledBehavior() const
{
    return m_onAllDisabledBehavior;
}

Utils::Id ActionContainerPrivate::id() const
{
    return m_id;
}

// Ids are not checked for duplicates: findGroup() returns the first match, so a second group with
// the same id is not reached by id.
void ActionContainerPrivate::appendGroup(Utils::Id group)
{
    m_groups.append(Group(group));
}

// With groups A and B, inserting X before B gives A, X, B. If the group to insert before is
// unknown, the list stays as it is and nothing is reported.
void ActionContainerPrivate::insertGroup(Utils::Id before, Utils::Id group)
{
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).id == before) {
            m_groups.insert(i, Group(group));
            return;
        }
    }
}

// Gives constEnd() for an unknown id. The iterator must not be used after m_groups has been
// modified or detached.
QList<Group>::const_iterator ActionContainerPrivate::findGroup(Utils::Id groupId) const
{
    return std::find_if(m_groups.cbegin(), m_groups.cend(),
                        [groupId](const Group &group) { return group.id == groupId; });
}

// A null result has two meanings: the group is unknown, which also trips the assert, or no later
// group has an action, so the item belongs at the end.
QAction *ActionContainerPrivate::insertLocation(Utils::Id groupId) const
{
    const auto it = findGroup(groupId);
    SOFT_ASSERT(it != m_groups.constEnd(), return nullptr);
    return insertLocation(it);
}

// Items of a group go before the first item of the next group that has one.
QAction *ActionContainerPrivate::insertLocation(QList<Group>::const_iterator group) const
{
    // Take groups One (empty), Two (a) and Three (b). An item for One goes before a, an item for
    // Two goes before b and so lands after a, and an item for Three gets null, which
    // QWidget::insertAction() treats as append.
    for (++group; group != m_groups.constEnd(); ++group) {
        if (group->items.isEmpty())
            continue;
        // The first item may have no action, for example a sub-container whose QMenu is gone; the
        // search then moves on to the next group.
        if (QAction *action = actionForItem(group->items.first()))
            return action;
    }
    return nullptr;
}

// Returns the action that stands for an item in this container's widget, used as the anchor for
// insertions. Virtual because a touch bar uses a different action of the same command.
QAction *ActionContainerPrivate::actionForItem(QObject *item) const
{
    if (auto command = qobject_cast<Command *>(item))
        return command->action();
    if (auto container = qobject_cast<ActionContainerPrivate *>(item)) {
        if (QAction *action = container->containerAction())
            return action;
    }
    // Reached for an object of neither type and for a container without an action.
    SOFT_CHECK(false);
    return nullptr;
}

// Commands without an action are ignored silently, while an unknown group is reported and the
// command is not added.
void ActionContainerPrivate::addAction(Command *command, Utils::Id groupId)
{
    if (!command || !command->action())
        return;
    const Utils::Id actualGroupId = groupId.isValid() ? groupId : Utils::Id(Constants::G_DEFAULT_TWO);
    const auto groupIt = findGroup(actualGroupId);
    if (groupIt == m_groups.constEnd()) {
        SOFT_CHECK(groupIt != m_groups.constEnd());
        qDebug() << "Can't find group" << actualGroupId.name() << "in container" << id().name();
        return;
    }
    // Looked up before the append below: the non-const access to m_groups may detach the list,
    // after which groupIt would point into the old data.
    QAction *before = insertLocation(groupIt);
    m_groups[groupIt - m_groups.constBegin()].items.append(command);
    // A command that becomes active or inactive can change whether the whole container counts as
    // usable, so it triggers a new update.
    connect(command, &Command::activeStateChanged, this, &ActionContainerPrivate::scheduleUpdate);
    // The groups hold plain pointers, so a deleted command has to be taken out of them.
    connect(command, &QObject::destroyed, this, &ActionContainerPrivate::itemDestroyed);
    insertAction(before, command);
    scheduleUpdate();
}

void ActionContainerPrivate::addMenu(ActionContainer *menu, Utils::Id groupId)
{
    auto containerPrivate = static_cast<ActionContainerPrivate *>(menu);
    // The child is asked whether it accepts this parent: menus go into menus and menu bars, touch
    // bars into touch bars, and a menu bar goes nowhere.
    SOFT_ASSERT(containerPrivate->canBeAddedToContainer(this), return);
    const Utils::Id actualGroupId = groupId.isValid() ? groupId : Utils::Id(Constants::G_DEFAULT_TWO);
    const auto groupIt = findGroup(actualGroupId);
    SOFT_ASSERT(groupIt != m_groups.constEnd(), return);
    QAction *before = insertLocation(groupIt);
    m_groups[groupIt - m_groups.constBegin()].items.append(menu);
    connect(menu, &QObject::destroyed, this, &ActionContainerPrivate::itemDestroyed);
    insertMenu(before, menu);
    scheduleUpdate();
}

// The group is not passed but found through the sibling: with items a and b, inserting before b
// puts the menu at index 1, giving a, menu, b.
void ActionContainerPrivate::addMenu(ActionContainer *before, ActionContainer *menu)
{
    auto containerPrivate = static_cast<ActionContainerPrivate *>(menu);
    SOFT_ASSERT(containerPrivate->canBeAddedToContainer(this), return);
    for (Group &group : m_groups) {
        const qsizetype index = group.items.indexOf(before);
        if (index >= 0) {
            group.items.insert(index, menu);
            break;
        }
    }
    connect(menu, &QObject::destroyed, this, &ActionContainerPrivate::itemDestroyed);
    auto beforePrivate = static_cast<ActionContainerPrivate *>(before);
    if (QAction *beforeAction = beforePrivate->containerAction())
        insertMenu(beforeAction, menu);
    scheduleUpdate();
}

Command *ActionContainerPrivate::addSeparator(const Context &context, Utils::Id group, QAction **outSeparator)
{
    // Shared by all containers, so the number does not start again for each one. If the first two
    // separators go to containers X and Y, their ids are "X.Separator.1" and "Y.Separator.2". A
    // repeated id would make registerAction() add the action to an existing command instead of
    // creating one.
    static int separatorIdCount = 0;
    auto separator = new QAction(this);
    separator->setSeparator(true);
    const Utils::Id separatorId = Utils::Id::fromName(id().name() + ".Separator."
                                                      + QByteArray::number(++separatorIdCount));
    Command *command = ActionManager::registerAction(separator, separatorId, context);
    addAction(command, group);
    if (outSeparator)
        *outSeparator = separator;
    return command;
}

// Works recursively: sub-containers are emptied as well as detached. The groups themselves remain,
// so they can be filled again under the same ids.
void ActionContainerPrivate::clear()
{
    for (Group &group : m_groups) {
        for (QObject *item : std::as_const(group.items)) {
            if (auto command = qobject_cast<Command *>(item)) {
                removeAction(command);
                // Without these disconnects, a command that is added again later would be
                // connected twice, and a removed one would still trigger updates here.
                disconnect(command, &Command::activeStateChanged, this, &ActionContainerPrivate::scheduleUpdate);
                disconnect(command, &QObject::destroyed, this, &ActionContainerPrivate::itemDestroyed);
            } else if (auto container = qobject_cast<ActionContainerPrivate *>(item)) {
                container->clear();
                disconnect(container, &QObject::destroyed, this, &ActionContainerPrivate::itemDestroyed);
                removeMenu(container);
            }
        }
        // Emptied after the loop, because the loop above is still iterating over this list.
        group.items.clear();
    }
    scheduleUpdate();
}

// Runs while the item is being destroyed, when qobject_cast to its former type no longer works;
// the pointer is compared, not used.
void ActionContainerPrivate::itemDestroyed(QObject *sender)
{
    for (Group &group : m_groups) {
        if (group.items.removeAll(sender) > 0)
            break;
    }
}

void ActionContainerPrivate::scheduleUpdate()
{
    m_actionManagerPrivate->scheduleContainerUpdate(this);
}

// MenuActionContainer

MenuActionContainer::MenuActionContainer(Utils::Id id, ActionManagerPrivate *actionManagerPrivate)
    : ActionContainerPrivate(id, actionManagerPrivate)
    , m_menu(new QMenu)
{
    m_menu->setObjectName(id.toString());
    // With the default role, Qt on macOS may move an entry to the application menu because of its
    // text.
    m_menu->menuAction()->setMenuRole(QAction::NoRole);
    setOnAllDisabledBehavior(Disable);
}

MenuActionContainer::~MenuActionContainer()
{
    // Inserting the menu into another menu or menu bar gives it a Qt parent, which may delete it
    // first. The QPointer is null by then, and deleting null does nothing.
    delete m_menu;
}

QMenu *MenuActionContainer::menu() const
{
    return m_menu;
}

QAction *MenuActionContainer::containerAction() const
{
    return m_menu ? m_menu->menuAction() : nullptr;
}

void MenuActionContainer::insertAction(QAction *before, Command *command)
{
    if (m_menu)
        m_menu->insertAction(before, command->action());
}

void MenuActionContainer::insertMenu(QAction *before, ActionContainer *container)
{
    QMenu *menu = container->menu();
    SOFT_ASSERT(menu, return);
    if (!m_menu)
        return;
    // setParent() with the parent alone resets the window flags; passing them on keeps the menu a
    // popup.
    menu->setParent(m_menu, menu->windowFlags());
    m_menu->insertMenu(before, menu);
}

void MenuActionContainer::removeAction(Command *command)
{
    if (m_menu)
        m_menu->removeAction(command->action());
}

void MenuActionContainer::removeMenu(ActionContainer *container)
{
    QMenu *menu = container->menu();
    SOFT_ASSERT(menu, return);
    // Takes out the entry only. The QMenu keeps m_menu as its parent and is still deleted along
    // with it.
    if (m_menu)
        m_menu->removeAction(menu->menuAction());
}

// Looks for the first active command or usable sub-container and stops there. Show skips the
// search and reports the menu as usable even when it is empty.
bool MenuActionContainer::update()
{
    if (onAllDisabledBehavior() == Show)
        return true;
    // The menu went with a menu bar that someone else deleted.
    if (!m_menu)
        return false;

    bool hasItems = false;
    // A copy from which the actions known through the groups are struck off. If a menu holds an
    // inactive command c and a directly added action x, x is left and decides the result. After an
    // early hit the remainder is not looked at.
    QList<QAction *> actions = m_menu->actions();
    for (const Group &group : std::as_const(m_groups)) {
        for (QObject *item : group.items) {
            if (auto container = qobject_cast<ActionContainerPrivate *>(item)) {
                if (QMenu *subMenu = container->menu())
                    actions.removeAll(subMenu->menuAction());
                // Calling update() on itself here would recurse without end.
                if (container == this) {
                    qWarning("%s", qPrintable(QLatin1String("virtual bool Core::Internal::MenuActionContainer::"
                                                            "update() container '")
                                              + m_menu->title()
                                              + QLatin1String("' contains itself as subcontainer")));
                    continue;
                }
                if (container->update()) {
                    hasItems = true;
                    break;
                }
            } else if (auto command = qobject_cast<Command *>(item)) {
                actions.removeAll(command->action());
                if (command->isActive()) {
                    hasItems = true;
                    break;
                }
            } else {
                SOFT_ASSERT(false, continue);
            }
        }
        if (hasItems)
            break;
    }
    if (!hasItems) {
        // Actions added straight to the menu, not through a command.
        hasItems = std::any_of(actions.cbegin(), actions.cend(), [](const QAction *action) {
            return !action->isSeparator() && action->isEnabled();
        });
    }

    if (onAllDisabledBehavior() == Hide)
        m_menu->menuAction()->setVisible(hasItems);
    else if (onAllDisabledBehavior() == Disable)
        m_menu->menuAction()->setEnabled(hasItems);
    return hasItems;
}

bool MenuActionContainer::canBeAddedToContainer(ActionContainerPrivate *container) const
{
    return qobject_cast<MenuActionContainer *>(container) || qobject_cast<MenuBarActionContainer *>(container);
}

// MenuBarActionContainer

MenuBarActionContainer::MenuBarActionContainer(Utils::Id id, ActionManagerPrivate *actionManagerPrivate)
    : ActionContainerPrivate(id, actionManagerPrivate)
{
    // With Show, update() returns before it touches the menu bar, so the bar stays as it is even
    // when nothing in it is usable.
    setOnAllDisabledBehavior(Show);
}

// Has to be called before items are added or removed, as those functions use the pointer
// unchecked. Ownership does not pass to the container.
void MenuBarActionContainer::setMenuBar(QMenuBar *menuBar)
{
    m_menuBar = menuBar;
}

QMenuBar *MenuBarActionContainer::menuBar() const
{
    return m_menuBar;
}

// Having no action, a menu bar cannot stand as an entry in a parent; canBeAddedToContainer()
// refuses it as well.
QAction *MenuBarActionContainer::containerAction() const
{
    return nullptr;
}

void MenuBarActionContainer::insertAction(QAction *before, Command *command)
{
    m_menuBar->insertAction(before, command->action());
}

void MenuBarActionContainer::insertMenu(QAction *before, ActionContainer *container)
{
    QMenu *menu = container->menu();
    SOFT_ASSERT(menu, return);
    menu->setParent(m_menuBar, menu->windowFlags());
    m_menuBar->insertMenu(before, menu);
}

void MenuBarActionContainer::removeAction(Command *command)
{
    m_menuBar->removeAction(command->action());
}

void MenuBarActionContainer::removeMenu(ActionContainer *container)
{
    QMenu *menu = container->menu();
    SOFT_ASSERT(menu, return);
    m_menuBar->removeAction(menu->menuAction());
}

bool MenuBarActionContainer::update()
{
    if (onAllDisabledBehavior() == Show)
        return true;
    // Counts visible entries, not enabled ones: a menu that was merely disabled still keeps the
    // bar in use, while one hidden by its own update() does not.
    const QList<QAction *> actions = m_menuBar->actions();
    const bool hasItems = std::any_of(actions.cbegin(), actions.cend(),
                                      [](const QAction *action) { return action->isVisible(); });
    if (onAllDisabledBehavior() == Hide)
        m_menuBar->setVisible(hasItems);
    else if (onAllDisabledBehavior() == Disable)
        m_menuBar->setEnabled(hasItems);
    return hasItems;
}

bool MenuBarActionContainer::canBeAddedToContainer(ActionContainerPrivate *) const
{
    return false;
}

// TouchBarActionContainer

TouchBar::TouchBar(const QByteArray &id, const QIcon &icon, const QString &text)
    : m_id(id)
    , m_action(std::make_unique<QAction>())
{
    m_action->setIcon(icon);
    m_action->setText(text);
}

// Defined here because unique_ptr needs the complete QAction type to delete it.
TouchBar::~TouchBar() = default;

TouchBarActionContainer::TouchBarActionContainer(Utils::Id id, ActionManagerPrivate *actionManagerPrivate,
                                                 const QIcon &icon, const QString &text)
    : ActionContainerPrivate(id, actionManagerPrivate)
    , m_touchBar(std::make_unique<TouchBar>("tarnwick.mavrenapp." + id.name(), icon, text))
{}

TouchBarActionContainer::~TouchBarActionContainer() = default;

TouchBar *TouchBarActionContainer::touchBar() const
{
    return m_touchBar.get();
}

QAction *TouchBarActionContainer::containerAction() const
{
    return m_touchBar->touchBarAction();
}

// Commands have a separate action for touch bars; sub-containers are resolved by the base class.
QAction *TouchBarActionContainer::actionForItem(QObject *item) const
{
    if (auto command = qobject_cast<Command *>(item))
        return command->touchBarAction();
    return ActionContainerPrivate::actionForItem(item);
}

// The base class has already recorded the command in its group, so there is nothing left to do.
void TouchBarActionContainer::insertAction(QAction *, Command *) {}

void TouchBarActionContainer::insertMenu(QAction *, ActionContainer *container)
{
    TouchBar *touchBar = container->touchBar();
    // Checks only that the added container really has a touch bar.
    SOFT_CHECK(touchBar);
}

void TouchBarActionContainer::removeAction(Command *) {}

void TouchBarActionContainer::removeMenu(ActionContainer *container)
{
    TouchBar *touchBar = container->touchBar();
    SOFT_CHECK(touchBar);
}

// A touch bar never counts as usable, whatever its items and its all-disabled behaviour.
bool TouchBarActionContainer::update()
{
    return false;
}

bool TouchBarActionContainer::canBeAddedToContainer(ActionContainerPrivate *container) const
{
    return qobject_cast<TouchBarActionContainer *>(container);
}

} // namespace Internal
} // namespace Core
