#pragma once

// The user interface of a Qt program as a screen reader sees it, on a
// private accessibility (AT-SPI) bus. Link Qt6::DBus to use it.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QVariant>

namespace TestSupport {

// What the accessibility bus shows of one object and those below it.
struct Accessible
{
    QString role;
    QString name;
    QRect extents; // on the screen
    QVariant value; // what a spin box, slider or bar holds; invalid for others
    QList<Accessible> children;

    const Accessible *find(const QString &wantedRole, const QString &wantedName = {}) const
    {
        if (role == wantedRole && (wantedName.isNull() || name == wantedName))
            return this;
        for (const Accessible &child : children) {
            if (const Accessible *found = child.find(wantedRole, wantedName))
                return found;
        }
        return nullptr;
    }

    QList<const Accessible *> all(const QString &wantedRole) const
    {
        QList<const Accessible *> found;
        if (role == wantedRole)
            found << this;
        for (const Accessible &child : children)
            found << child.all(wantedRole);
        return found;
    }
};

// A private accessibility (AT-SPI) bus, as an assistive-technology session
// provides one; Qt programs started with accessibilityEnvironment() put
// their user interface on it.
class AccessibilityBus
{
public:
    AccessibilityBus(const QString &directory)
    {
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--address=unix:path=" + directory + "/a11y-bus",
                                       "--print-address=1"});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(60000))
            return;
        m_address = QString::fromUtf8(m_daemon.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    }

    ~AccessibilityBus()
    {
        QDBusConnection::disconnectFromBus("a11y");
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    bool isValid() const { return !m_address.isEmpty(); }

    void addTo(QProcessEnvironment &env) const
    {
        env.insert("AT_SPI_BUS_ADDRESS", m_address);
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

    // The user interface of the first program on the bus that shows one.
    Accessible application()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, "a11y");
        const QDBusMessage names = bus.call(QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames"));
        for (const QString &name : names.arguments().value(0).toStringList()) {
            if (name.startsWith(':') && name != bus.baseService()) {
                Accessible root = read(bus, name, "/org/a11y/atspi/accessible/root");
                if (root.role == "application")
                    return root;
            }
        }
        return {};
    }

private:
    static QDBusMessage call(QDBusConnection &bus, const QString &service, const QString &path,
                             const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return bus.call(message);
    }

    static Accessible read(QDBusConnection &bus, const QString &service, const QString &path)
    {
        Accessible node;
        node.role = call(bus, service, path, "org.a11y.atspi.Accessible", "GetRoleName").arguments().value(0).toString();
        node.name = call(bus, service, path, "org.freedesktop.DBus.Properties", "Get",
                         {"org.a11y.atspi.Accessible", "Name"})
                        .arguments().value(0).value<QDBusVariant>().variant().toString();
        const QDBusMessage extents = call(bus, service, path, "org.a11y.atspi.Component", "GetExtents", {0u});
        if (extents.type() == QDBusMessage::ReplyMessage) {
            const QDBusArgument rect = extents.arguments().value(0).value<QDBusArgument>();
            int x = 0, y = 0, width = 0, height = 0;
            rect.beginStructure();
            rect >> x >> y >> width >> height;
            rect.endStructure();
            node.extents = QRect(x, y, width, height);
        }
        if (node.role == "spin button" || node.role == "spin box" || node.role == "slider"
            || node.role == "scroll bar" || node.role == "progress bar") {
            const QDBusMessage value = call(bus, service, path, "org.freedesktop.DBus.Properties", "Get",
                                            {"org.a11y.atspi.Value", "CurrentValue"});
            if (value.type() == QDBusMessage::ReplyMessage)
                node.value = value.arguments().value(0).value<QDBusVariant>().variant();
        }
        const QDBusArgument children = call(bus, service, path, "org.a11y.atspi.Accessible", "GetChildren")
                                           .arguments().value(0).value<QDBusArgument>();
        QList<QDBusObjectPath> paths;
        children.beginArray();
        while (!children.atEnd()) {
            QString childService;
            QDBusObjectPath childPath;
            children.beginStructure();
            children >> childService >> childPath;
            children.endStructure();
            paths << childPath;
        }
        children.endArray();
        for (const QDBusObjectPath &child : paths)
            node.children << read(bus, service, child.path());
        return node;
    }

    QProcess m_daemon;
    QString m_address;
};

} // namespace TestSupport
