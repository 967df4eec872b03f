#pragma once

#include <utils/id.h>

#include <QKeySequence>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

QT_BEGIN_NAMESPACE
class QAction;
class QDebug;
QT_END_NAMESPACE

namespace Core {

class ActionManager;

namespace Internal {
class ActionManagerPrivate;
class CommandPrivate;
} // namespace Internal

// An ordered list of context ids; the first entry has the highest priority.
class Context
{
public:
    using const_iterator = QList<Utils::Id>::const_iterator;

    Context() = default;
    explicit Context(Utils::Id c1) { add(c1); }
    Context(Utils::Id c1, Utils::Id c2)
    {
        add(c1);
        add(c2);
    }
    Context(Utils::Id c1, Utils::Id c2, Utils::Id c3)
    {
        add(c1);
        add(c2);
        add(c3);
    }

    bool contains(Utils::Id c) const { return d.contains(c); }
    bool isEmpty() const { return d.isEmpty(); }
    qsizetype size() const { return d.size(); }
    Utils::Id at(qsizetype i) const { return d.at(i); }
    qsizetype indexOf(Utils::Id c) const { return d.indexOf(c); }

    const_iterator begin() const { return d.cbegin(); }
    const_iterator end() const { return d.cend(); }

    void add(Utils::Id c) { d.append(c); }
    void add(const Context &c) { d += c.d; }
    void prepend(Utils::Id c) { d.prepend(c); }
    void removeAt(qsizetype i) { d.removeAt(i); }
    void removeOne(Utils::Id c) { d.removeOne(c); }

    friend bool operator==(const Context &a, const Context &b) { return a.d == b.d; }

private:
    QList<Utils::Id> d;
};

QDebug operator<<(QDebug debug, const Context &context);

// The stable handle of one action id. Plugins register their own actions
// for the id in contexts of their own; the command's proxy action, which
// sits in menus and carries the shortcuts, forwards to the action of the
// first matching context of the application's current context.
class Command : public QObject
{
    Q_OBJECT

public:
    enum CommandAttribute {
        Hide = 1,       // hidden while it forwards to nothing
        UpdateText = 2, // follows the forwarded action's text and tool tip
        UpdateIcon = 4, // follows the forwarded action's icon
    };

    ~Command() override;

    Utils::Id id() const;
    QAction *action() const;
    Context context() const;

    QKeySequence keySequence() const;
    QList<QKeySequence> keySequences() const;
    void setKeySequences(const QList<QKeySequence> &keys);

    // Applied only while no keys were set (saved keys come first).
    void setDefaultKeySequence(const QKeySequence &key);
    void setDefaultKeySequences(const QList<QKeySequence> &keys);
    QList<QKeySequence> defaultKeySequences() const;

    void setDescription(const QString &text);
    QString description() const;

    void setAttribute(CommandAttribute attribute);
    bool hasAttribute(CommandAttribute attribute) const;

    bool isActive() const;

    static QString toolTipWithShortcut(const QString &text, const QKeySequence &key);
    QString decorateWithShortcut(const QString &text) const;
    // Keeps the action's tool tip showing its text and this command's shortcut.
    void decorateToolTip(QAction *action);

    QAction *touchBarAction() const;

signals:
    void keySequenceChanged();
    void activeStateChanged();

private:
    friend class ActionManager;
    friend class Internal::ActionManagerPrivate;
    friend class Internal::CommandPrivate;

    explicit Command(Utils::Id id);

    Internal::CommandPrivate *d;
};

} // namespace Core

Q_DECLARE_METATYPE(Core::Context)
