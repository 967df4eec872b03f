/*
 * Holds the state behind one Command: which action is registered for which context, and the proxy
 * that forwards to the current one.
 */
#pragma once

#include "command.h"

#include <utils/proxyaction.h>

#include <QHash>
#include <QIcon>
#include <QMap>
#include <QPointer>

#include <memory>

namespace Core::Internal {

class CommandPrivate : public QObject
{
public:
    CommandPrivate(Command *parent, Utils::Id id);
    ~CommandPrivate() override;

    void setCurrentContext(const Context &context);
    void addOverrideAction(QAction *action, const Context &context, bool scriptable);
    void removeOverrideAction(QAction *action);
    bool isEmpty() const { return m_contextActions.isEmpty(); }
    void updateActiveState();

    Command *m_q;
    Context m_context;
    int m_attributes = 0;
    Utils::Id m_id;
    QList<QKeySequence> m_defaultKeys;
    QString m_description;
    QString m_touchBarText;
    QIcon m_touchBarIcon;
    bool m_keyInitialized = false;
    Utils::ProxyAction *m_action = nullptr;
    // Built on the first call of the const Command::touchBarAction(), hence mutable.
    mutable std::unique_ptr<Utils::ProxyAction> m_touchBarAction;
    // Guarded pointers, which turn null when an action is destroyed while still registered.
    QMap<Utils::Id, QPointer<QAction>> m_contextActions;
    QHash<QAction *, bool> m_scriptable;
    bool m_active = false;
};

} // namespace Core::Internal
