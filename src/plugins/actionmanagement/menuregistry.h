#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace ActionManagement {

// QML menus by id, for native views that open them.
class MenuRegistry : public QObject
{
    Q_OBJECT

public:
    MenuRegistry();
    ~MenuRegistry() override;

    // The registry of the running plugin, or null.
    static MenuRegistry *published();
    static void publish(MenuRegistry *registry);

    void add(QObject *menu);
    // The menu with the id; when none is registered yet, the QML that would
    // register it is loaded first (see addPendingLoader).
    QObject *menu(QStringView id) const;
    // The menu with the id if its QML is loaded, without loading any.
    QObject *loadedMenu(QStringView id) const;
    void remove(QObject *menu);

    // QML whose menus register once it loads, deferred by its owner: a lookup
    // of an id not registered yet runs the pending loads first, so callers
    // never see the deferral. A load runs once, and not after its owner is
    // gone.
    void addPendingLoader(QObject *owner, std::function<void()> load);

private:
    struct PendingLoader
    {
        QPointer<QObject> owner;
        std::function<void()> load;
    };

    QHash<QString, QPointer<QObject>> m_menusById;
    QHash<const QObject *, QString> m_idsByMenu;
    mutable std::vector<PendingLoader> m_pendingLoaders;
};

// The QML side: the singleton MenuRegistry of module ActionManagement.
class MenuRegistration : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuRegistry)
    QML_SINGLETON

public:
    explicit MenuRegistration(QObject *parent = nullptr);

    Q_INVOKABLE void add(QObject *menu);
};

// What a native view keeps to open its QML menu.
class RegisteredMenu
{
public:
    RegisteredMenu(MenuRegistry *registry, QString menuId);

    void popup(QPoint globalPosition) const;
    void close() const;
    QString menuId() const { return m_menuId; }

private:
    MenuRegistry *m_registry;
    QString m_menuId;
};

using MenuPopup = RegisteredMenu;
using MenuHandle = RegisteredMenu;

} // namespace ActionManagement
