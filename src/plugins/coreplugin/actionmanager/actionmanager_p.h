#pragma once

#include "command.h"

#include <QHash>
#include <QObject>
#include <QSet>

namespace Core::Internal {

class ActionContainerPrivate;

class ActionManagerPrivate : public QObject
{
    Q_OBJECT

public:
    ActionManagerPrivate();
    ~ActionManagerPrivate() override;

    static ActionManagerPrivate *instance();

    // The command for the id, created (with its saved keys) when missing.
    Command *commandForId(Utils::Id id);
    void setContext(const Context &context);
    Context context() const { return m_context; }

    void saveSettings();
    void saveSettings(Command *command);

    // Registers a new container under its id; it leaves the registry when destroyed.
    ActionContainerPrivate *addContainer(ActionContainerPrivate *container);
    void scheduleContainerUpdate(ActionContainerPrivate *container);
    void containerDestroyed(QObject *sender);

    void setPresentationModeEnabled(bool enabled);
    bool isPresentationModeEnabled() const { return m_presentationReceiver != nullptr; }

    QHash<Utils::Id, Command *> m_commands;
    QHash<Utils::Id, ActionContainerPrivate *> m_containers;
    QSet<ActionContainerPrivate *> m_scheduledContainerUpdates;
    Context m_context;
    QObject *m_presentationReceiver = nullptr;

private:
    void updateContainers();
    void readUserSettings(Utils::Id id, Command *command);
    void connectPresentation(Command *command);
};

} // namespace Core::Internal
