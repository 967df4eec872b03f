/*
 * Declares the shared container base and its menu, menu bar and touch bar variants. The base owns
 * the group bookkeeping and calls the pure virtual functions to change the actual widget; the
 * variants supply those, along with update(). Groups refer to their items without owning them and
 * drop an item when it is destroyed. Each container gets a pointer to the action manager's private
 * object, through which its updates are scheduled.
 */
#pragma once

#include "actioncontainer.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <memory>

namespace Core::Internal {

class ActionManagerPrivate;

struct Group
{
    Group(Utils::Id id) : id(id) {}
    Utils::Id id;
    // Not owned. Both kinds share one list because their relative order matters; qobject_cast
    // tells them apart.
    QList<QObject *> items; // Command * or ActionContainer *
};

// Implements grouping once for all variants. The add functions record the item first and then call
// insertAction() or insertMenu(), so an override finds it already in m_groups.
class ActionContainerPrivate : public ActionContainer
{
    Q_OBJECT

public:
    ActionContainerPrivate(Utils::Id id, ActionManagerPrivate *actionManagerPrivate);

    void setOnAllDisabledBehavior(OnAllDisabledBehavior behavior) override;
    OnAllDisabledBehavior onAllDisabledBehavior() const override;
    Utils::Id id() const override;
    // Null unless a variant overrides it. The insertMenu() overrides rely on this to detect a
    // container of the wrong kind.
    QMenu *menu() const override { return nullptr; }
    QMenuBar *menuBar() const override { return nullptr; }
    TouchBar *touchBar() const override { return nullptr; }
    QAction *insertLocation(Utils::Id group) const override;
    void appendGroup(Utils::Id group) override;
    void insertGroup(Utils::Id before, Utils::Id group) override;
    void addAction(Command *command, Utils::Id group = {}) override;
    void addMenu(ActionContainer *menu, Utils::Id group = {}) override;
    void addMenu(ActionContainer *before, ActionContainer *menu) override;
    using ActionContainer::addSeparator;
    Command *addSeparator(const Context &context, Utils::Id group = {}, QAction **outSeparator = nullptr) override;
    void clear() override;

    // The action standing for this container inside a parent container.
    virtual QAction *containerAction() const = 0;
    // Result may be null, in which case insertLocation() looks further along.
    virtual QAction *actionForItem(QObject *item) const;

    // A null before means the end of the widget. These four functions change the widget alone and
    // leave m_groups to the caller.
    virtual void insertAction(QAction *before, Command *command) = 0;
    virtual void insertMenu(QAction *before, ActionContainer *container) = 0;
    virtual void removeAction(Command *command) = 0;
    virtual void removeMenu(ActionContainer *container) = 0;

    // Whether there is anything usable; applies the all-disabled behaviour.
    virtual bool update() = 0;
    // Called on the child with the future parent as the argument, so each variant names the
    // parents it accepts.
    virtual bool canBeAddedToContainer(ActionContainerPrivate *container) const = 0;

    // Runs update() once on the next turn of the event loop.
    void scheduleUpdate();
    // Connected to the destroyed signal of every item added; clear() disconnects it again.
    void itemDestroyed(QObject *sender);

protected:
    // List order is display order, both between groups and within one.
    QList<Group> m_groups;

private:
    QList<Group>::const_iterator findGroup(Utils::Id groupId) const;
    // Expects a valid iterator, not constEnd(), since it steps past the given group at once.
    QAction *insertLocation(QList<Group>::const_iterator group) const;

    // MenuActionContainer sets Disable and MenuBarActionContainer sets Show in their constructors;
    // the touch bar keeps this default.
    OnAllDisabledBehavior m_onAllDisabledBehavior = Disable;
    Utils::Id m_id;
    // Not owned. It has to outlive the container, as scheduleUpdate() uses it without a check.
    ActionManagerPrivate *m_actionManagerPrivate = nullptr;
};

// Creates and deletes its own QMenu, unless a Qt parent has deleted it before.
class MenuActionContainer : public ActionContainerPrivate
{
    Q_OBJECT

public:
    MenuActionContainer(Utils::Id id, ActionManagerPrivate *actionManagerPrivate);
    ~MenuActionContainer() override;

    QMenu *menu() const override;
    QAction *containerAction() const override;
    void insertAction(QAction *before, Command *command) override;
    void insertMenu(QAction *before, ActionContainer *container) override;
    void removeAction(Command *command) override;
    void removeMenu(ActionContainer *container) override;
    bool update() override;
    bool canBeAddedToContainer(ActionContainerPrivate *container) const override;

private:
    // Turns null when the menu is deleted from outside, which the functions using it check for.
    QPointer<QMenu> m_menu;
};

// Wraps a menu bar that is handed in from outside; it is the top of a menu tree and cannot be
// nested.
class MenuBarActionContainer : public ActionContainerPrivate
{
    Q_OBJECT

public:
    MenuBarActionContainer(Utils::Id id, ActionManagerPrivate *actionManagerPrivate);

    void setMenuBar(QMenuBar *menuBar);
    QMenuBar *menuBar() const override;
    QAction *containerAction() const override;
    void insertAction(QAction *before, Command *command) override;
    void insertMenu(QAction *before, ActionContainer *container) override;
    void removeAction(Command *command) override;
    void removeMenu(ActionContainer *container) override;
    bool update() override;
    bool canBeAddedToContainer(ActionContainerPrivate *container) const override;

private:
    // Not owned and not tracked: the bar must exist as long as items are added or removed here.
    QMenuBar *m_menuBar = nullptr;
};

// A touch bar: nothing shows it on this platform, so the container only
// keeps its groups and items.
class TouchBar
{
public:
    TouchBar(const QByteArray &id, const QIcon &icon, const QString &text);
    ~TouchBar();

    QByteArray id() const { return m_id; }
    // Remains owned by the touch bar and is valid for as long as it lives.
    QAction *touchBarAction() const { return m_action.get(); }

private:
    QByteArray m_id;
    std::unique_ptr<QAction> m_action;
};

// Its insert and remove functions change no widget, and update() reports nothing usable.
class TouchBarActionContainer : public ActionContainerPrivate
{
    Q_OBJECT

public:
    TouchBarActionContainer(Utils::Id id, ActionManagerPrivate *actionManagerPrivate, const QIcon &icon,
                            const QString &text);
    ~TouchBarActionContainer() override;

    TouchBar *touchBar() const override;
    QAction *containerAction() const override;
    QAction *actionForItem(QObject *item) const override;
    void insertAction(QAction *before, Command *command) override;
    void insertMenu(QAction *before, ActionContainer *container) override;
    void removeAction(Command *command) override;
    void removeMenu(ActionContainer *container) override;
    bool update() override;
    bool canBeAddedToContainer(ActionContainerPrivate *container) const override;

private:
    std::unique_ptr<TouchBar> m_touchBar;
};

} // namespace Core::Internal
