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

#include <algorithm>
#include <functional>

namespace TestSupport {

// What the accessibility bus shows of one object and those below it.
struct Accessible
{
    QString role;
    QString name;
    QString text; // of an editable or selectable text on the screen
    QRect extents; // on the screen
    QVariant value; // what a spin box, slider or bar holds; invalid for others
    bool showing = false;
    QList<Accessible> children;

    // The first object that `matches`, depth first.
    const Accessible *find(const std::function<bool(const Accessible &)> &matches) const
    {
        if (matches(*this))
            return this;
        for (const Accessible &child : children) {
            if (const Accessible *found = child.find(matches))
                return found;
        }
        return nullptr;
    }

    // A null name matches any name.
    const Accessible *find(const QString &wantedRole, const QString &wantedName = {}) const
    {
        return find([&](const Accessible &a) {
            return a.role == wantedRole && (wantedName.isNull() || a.name == wantedName);
        });
    }

    // As find(), among the objects that take up room on the screen.
    const Accessible *shown(const QString &wantedRole, const QString &wantedName = {}) const
    {
        return find([&](const Accessible &a) {
            return a.role == wantedRole && (wantedName.isNull() || a.name == wantedName) && !a.extents.isEmpty();
        });
    }

    // An object of any role on the screen whose name starts with `prefix`.
    const Accessible *named(const QString &prefix) const
    {
        return find([&](const Accessible &a) { return a.name.startsWith(prefix) && !a.extents.isEmpty(); });
    }

    QList<const Accessible *> all(const std::function<bool(const Accessible &)> &matches) const
    {
        QList<const Accessible *> found;
        if (matches(*this))
            found << this;
        for (const Accessible &child : children)
            found << child.all(matches);
        return found;
    }

    QList<const Accessible *> all(const QString &wantedRole) const
    {
        return all([&](const Accessible &a) { return a.role == wantedRole; });
    }

    // One line per object, indented by depth, for a failure message.
    QString dump(int depth = 0) const
    {
        QString line = QString(depth * 2, ' ') + role + " \"" + name + "\" "
                       + QStringLiteral("%1,%2 %3x%4").arg(extents.x()).arg(extents.y()).arg(extents.width()).arg(extents.height())
                       + (showing ? "" : " hidden") + (text.isEmpty() ? "" : " text \"" + text + '"') + '\n';
        for (const Accessible &child : children)
            line += child.dump(depth + 1);
        return line;
    }
};

// A private accessibility (AT-SPI) bus, as an assistive-technology session
// provides one; Qt programs started with accessibilityEnvironment() put
// their user interface on it.
class AccessibilityBus
{
public:
    enum class Reading {
        // Every object with its role, name, place and text.
        Everything,
        // Objects without room on the screen are read without their
        // children, as nothing of them could be found; the others also with
        // their showing state and with children they count but do not list
        // (as QML panels do).
        WhatTakesRoom,
    };

    AccessibilityBus(const QString &directory)
    {
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--address=unix:path=" + directory + "/a11y-bus",
                                       "--print-address=1"});
        if (!m_daemon.waitForStarted(60000) || !m_daemon.waitForReadyRead(60000))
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
    Accessible application(Reading reading = Reading::Everything)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, "a11y");
        const QDBusMessage names = bus.call(QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames"));
        for (const QString &name : names.arguments().value(0).toStringList()) {
            if (name.startsWith(':') && name != bus.baseService()) {
                // A process that does not answer (a render process of a killed
                // instance, busy or on its way out) is skipped at once rather
                // than waited for once per call of the full reading.
                QDBusMessage probe = QDBusMessage::createMethodCall(
                    name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetRoleName");
                if (bus.call(probe, QDBus::Block, ProbeTimeoutMs).arguments().value(0).toString() != "application")
                    continue;
                // Processes started by the program inherit the bus: a render
                // process's windows are never shown.
                if (!showsAWindow(bus, name))
                    continue;
                Accessible root = read(bus, name, "/org/a11y/atspi/accessible/root", reading, true);
                if (root.role == "application")
                    return root;
            }
        }
        return {};
    }

private:
    static constexpr int ProbeTimeoutMs = 5000;

    static QDBusMessage call(QDBusConnection &bus, const QString &service, const QString &path,
                             const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return bus.call(message);
    }

    // Whether a top-level window of the program is showing.
    static bool showsAWindow(QDBusConnection &bus, const QString &service)
    {
        const QDBusMessage children = call(bus, service, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible",
                                           "GetChildren");
        if (children.type() != QDBusMessage::ReplyMessage)
            return false;
        QList<QDBusObjectPath> paths;
        const QDBusArgument list = children.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd())
            paths << childPath(list);
        list.endArray();
        return std::ranges::any_of(paths, [&](const QDBusObjectPath &path) { return isShowing(bus, service, path.path()); });
    }

    // State bit 25 is "showing".
    static bool isShowing(QDBusConnection &bus, const QString &service, const QString &path)
    {
        const QDBusMessage state = call(bus, service, path, "org.a11y.atspi.Accessible", "GetState");
        if (state.type() != QDBusMessage::ReplyMessage)
            return false;
        const QList<uint> words = qdbus_cast<QList<uint>>(state.arguments().value(0));
        return !words.isEmpty() && (words.first() & (1u << 25));
    }

    static QDBusObjectPath childPath(const QDBusArgument &reference)
    {
        QString service;
        QDBusObjectPath path;
        reference.beginStructure();
        reference >> service >> path;
        reference.endStructure();
        return path;
    }

    static Accessible read(QDBusConnection &bus, const QString &service, const QString &path, Reading reading,
                           bool isRoot = false)
    {
        Accessible node;
        node.role = call(bus, service, path, "org.a11y.atspi.Accessible", "GetRoleName").arguments().value(0).toString();
        node.name = call(bus, service, path, "org.freedesktop.DBus.Properties", "Get",
                         {"org.a11y.atspi.Accessible", "Name"})
                        .arguments().value(0).value<QDBusVariant>().variant().toString();
        if (reading == Reading::WhatTakesRoom)
            node.showing = isRoot || isShowing(bus, service, path);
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
        if (node.role == "text" && !node.extents.isEmpty()) {
            node.text = call(bus, service, path, "org.a11y.atspi.Text", "GetText", {0, -1})
                            .arguments().value(0).toString();
        }
        // Items of a QML panel report themselves hidden, since the panel's
        // scene draws into a window that is never shown itself: only the
        // area tells.
        if (reading == Reading::WhatTakesRoom && !isRoot && node.extents.isEmpty())
            return node;
        QList<QDBusObjectPath> paths;
        const QDBusMessage children = call(bus, service, path, "org.a11y.atspi.Accessible", "GetChildren");
        if (children.type() == QDBusMessage::ReplyMessage) {
            const QDBusArgument list = children.arguments().value(0).value<QDBusArgument>();
            list.beginArray();
            while (!list.atEnd())
                paths << childPath(list);
            list.endArray();
        }
        if (reading == Reading::WhatTakesRoom && paths.isEmpty()) {
            const int count = call(bus, service, path, "org.freedesktop.DBus.Properties", "Get",
                                   {"org.a11y.atspi.Accessible", "ChildCount"})
                                  .arguments().value(0).value<QDBusVariant>().variant().toInt();
            for (int i = 0; i < count; ++i) {
                const QDBusMessage child = call(bus, service, path, "org.a11y.atspi.Accessible", "GetChildAtIndex", {i});
                if (child.type() == QDBusMessage::ReplyMessage)
                    paths << childPath(child.arguments().value(0).value<QDBusArgument>());
            }
        }
        for (const QDBusObjectPath &child : paths)
            node.children << read(bus, service, child.path(), reading);
        return node;
    }

    QProcess m_daemon;
    QString m_address;
};

} // namespace TestSupport
