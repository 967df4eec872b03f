#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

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
    QObject *menu(QStringView id) const;
    void remove(QObject *menu);

private:
    QHash<QString, QPointer<QObject>> m_menusById;
    QHash<const QObject *, QString> m_idsByMenu;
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
