/*
 * Keeps QML menus findable by id and opens them for native views. Two maps are kept in step: id to
 * menu for lookups, and menu to id so that a menu can be taken out when its id changes or it is
 * destroyed. A lookup that misses runs the deferred QML loads and then looks again. RegisteredMenu
 * goes through that lookup to open a menu and through the non-loading one to close it;
 * MenuRegistration passes menus from QML to the published registry.
 */
#include "menuregistry.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>

namespace ActionManagement {

namespace {

Q_LOGGING_CATEGORY(registrationLog, "zel.actionmanagement.menuregistration", QtWarningMsg)
Q_LOGGING_CATEGORY(registryLog, "zel.actionmanagement.menuregistry", QtWarningMsg)
Q_LOGGING_CATEGORY(popupLog, "zel.actionmanagement.menupopup", QtWarningMsg)

QPointer<MenuRegistry> s_published;

// An item in a quick widget is rendered offscreen: its window does not know
// where it is on the screen, the widget does.
QPointF mapFromGlobal(QQuickItem *item, QPoint globalPosition)
{
    if (QQuickWindow *window = item->window()) {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto quickWidget = qobject_cast<QQuickWidget *>(widget);
            if (quickWidget && quickWidget->quickWindow() == window)
                return item->mapFromScene(QPointF(quickWidget->mapFromGlobal(globalPosition)));
        }
    }
    return item->mapFromGlobal(QPointF(globalPosition));
}

} // namespace

MenuRegistry::MenuRegistry() = default;

MenuRegistry::~MenuRegistry() = default;

MenuRegistry *MenuRegistry::published()
{
    // A guarded pointer, so this turns null once the published registry is destroyed.
    return s_published;
}

void MenuRegistry::publish(MenuRegistry *registry)
{
    s_published = registry;
}

void MenuRegistry::add(QObject *menu)
{
    if (!menu)
        return;
    const QString id = menu->property("menuId").toString();
    const QString previous = m_idsByMenu.value(menu);
    // An unknown menu yields an empty previous id, so a new menu without an id ends here and
    // nothing is connected.
    if (previous == id)
        return;
    // A menu that had an id is connected already. One that lost its id and now gets a new one
    // comes through the other branch a second time; the unique connection keeps that from
    // doubling.
    if (!previous.isEmpty())
        remove(menu);
    else
        connect(menu, &QObject::destroyed, this, &MenuRegistry::remove, Qt::UniqueConnection);
    // Reached with an empty id when a registered menu gave its id up: it has just been removed and
    // stays out.
    if (id.isEmpty())
        return;

    // The replaced menu keeps its own entry by menu; remove() later sees that the id points
    // elsewhere.
    if (QObject *current = m_menusById.value(id); current && current != menu)
        qCWarning(registryLog) << "The menu id" << id << "is taken and gets replaced";
    m_menusById.insert(id, menu);
    m_idsByMenu.insert(menu, id);
}

QObject *MenuRegistry::menu(QStringView id) const
{
    if (QObject *menu = loadedMenu(id))
        return menu;
    // Taken first: a load may register further loaders or look menus up.
    std::vector<PendingLoader> pending = std::exchange(m_pendingLoaders, {});
    // A loader whose owner is gone is skipped and not kept. Loaders added during this loop wait
    // for the next lookup that misses.
    for (PendingLoader &loader : pending) {
        if (loader.owner)
            loader.load();
    }
    if (QObject *menu = loadedMenu(id))
        return menu;
    qCDebug(registryLog) << "No menu is registered as" << id;
    return nullptr;
}

QObject *MenuRegistry::loadedMenu(QStringView id) const
{
    return m_menusById.value(id.toString());
}

void MenuRegistry::addPendingLoader(QObject *owner, std::function<void()> load)
{
    if (owner && load)
        m_pendingLoaders.push_back({owner, std::move(load)});
}

void MenuRegistry::remove(QObject *menu)
{
    const auto found = m_idsByMenu.constFind(menu);
    if (found == m_idsByMenu.cend())
        return;
    const QString id = *found;
    m_idsByMenu.erase(found);
    // The id may belong to a later menu by now; that one stays registered.
    // The destroyed signal comes after the guarded pointer was cleared, so a
    // null entry is this menu's too.
    if (!id.isEmpty()) {
        const auto entry = m_menusById.constFind(id);
        if (entry != m_menusById.cend() && (entry->isNull() || entry->data() == menu))
            m_menusById.erase(entry);
    }
}

MenuRegistration::MenuRegistration(QObject *parent)
    : QObject(parent)
{}

void MenuRegistration::add(QObject *menu)
{
    MenuRegistry *registry = MenuRegistry::published();
    if (!registry) {
        qCWarning(registrationLog) << "No menu registry is published, the menu is dropped";
        return;
    }
    registry->add(menu);
}

RegisteredMenu::RegisteredMenu(MenuRegistry *registry, QString menuId)
    : m_registry(registry)
    , m_menuId(std::move(menuId))
{}

void RegisteredMenu::popup(QPoint globalPosition) const
{
    if (!m_registry)
        return;
    QPointer<QObject> menu = m_registry->menu(m_menuId);
    if (!menu)
        return;
    auto parentItem = menu->property("parent").value<QQuickItem *>();
    if (!parentItem) {
        qCWarning(popupLog) << menu->objectName() << "has no parent item";
        return;
    }
    // A menu's popup function takes a position relative to its parent item.
    const QPointF position = mapFromGlobal(parentItem, globalPosition);
    if (!QMetaObject::invokeMethod(menu, "popup", Q_ARG(QPointF, position)))
        qCWarning(popupLog) << menu->objectName() << "has no popup function";
}

void RegisteredMenu::close() const
{
    if (!m_registry)
        return;
    // A menu whose QML has not loaded is not open.
    QPointer<QObject> menu = m_registry->loadedMenu(m_menuId);
    if (menu)
        QMetaObject::invokeMethod(menu, "close");
}

} // namespace ActionManagement
