#pragma once

#include "agents.h"

#include <QAbstractListModel>

#include <functional>

namespace Utils { class Settings; }

namespace AiAssistant {

class AcpPackageInstaller;

// The agents the user has set up, the active one, and the steps of the
// settings view from installing through signing in to the chat.
class AgentsModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool hasAgents READ hasAgents NOTIFY hasAgentsChanged)
    Q_PROPERTY(int activeIndex READ activeIndex WRITE setActiveIndex NOTIFY activeIndexChanged)
    Q_PROPERTY(QString activeAgentId READ activeAgentId NOTIFY activeIndexChanged)
    Q_PROPERTY(AiAssistant::AcpPackageInstaller *installation READ installation CONSTANT)
    Q_PROPERTY(QStringList availableAgentNames READ availableAgentNames CONSTANT)
    Q_PROPERTY(int installationIndex READ installationIndex NOTIFY installationIndexChanged)
    Q_PROPERTY(bool activeAgentInstalled READ activeAgentInstalled NOTIFY installationChanged)
    Q_PROPERTY(bool terminalFailed READ terminalFailed NOTIFY terminalChanged)
    Q_PROPERTY(bool signInPending READ signInPending NOTIFY terminalChanged)

public:
    enum Role { AgentNameRole = Qt::UserRole + 1 };

    AgentsModel(Utils::Settings *settings,
                QList<AgentDescriptor> builtInAgents,
                std::function<bool()> isAnswering,
                const QString &agentDataFolder,
                const QString &workingFolder,
                QStringList agentIds,
                int activeIndex,
                QObject *parent = nullptr);
    ~AgentsModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool hasAgents() const { return !m_agentIds.isEmpty(); }
    int activeIndex() const { return m_activeIndex; }
    void setActiveIndex(int index);
    QString activeAgentId() const;
    AcpPackageInstaller *installation() const { return m_installer; }
    void setInstaller(AcpPackageInstaller *installer); // owned from then on
    QStringList availableAgentNames() const;
    int installationIndex() const;
    bool activeAgentInstalled() const { return m_activeAgentInstalled; }
    bool terminalFailed() const { return m_terminalState == 2; }
    bool signInPending() const { return m_terminalState != 0; }
    QStringList agentIds() const { return m_agentIds; }
    const QList<AgentDescriptor> &availableAgents() const { return m_availableAgents; }
    // The stored list and index, as the settings hold them.
    static std::pair<QStringList, int> readStoredAgents(Utils::Settings &settings);
    // Drops hidden agents from the stored list (and the available ones).
    void removeHiddenAgents();

    Q_INVOKABLE void removeAgent(int row);
    Q_INVOKABLE void selectInstallation(int index);
    Q_INVOKABLE void openTheSettings();
    Q_INVOKABLE void closeTheSettings();
    Q_INVOKABLE void finishTheSetup();
    Q_INVOKABLE void continueToChat();
    Q_INVOKABLE void install();
    Q_INVOKABLE void openTerminal();
    Q_INVOKABLE bool openAgentTerminal();
    Q_INVOKABLE void copyCommand();

    void refreshActiveAgentInstalled();
    void followActiveAgent();
    void addInstalledAgentAndContinue();
    void onInstallerChanged();
    void onAgentNeedsSignIn();

signals:
    void hasAgentsChanged();
    void activeIndexChanged();
    void installationChanged();
    void installationIndexChanged();
    void terminalChanged();
    void continuedToChat();

private:
    const AgentDescriptor *availableAgent(const QString &id) const;
    void setTerminalState(int state);
    void writeAgents();
    void writeActiveIndex();

    Utils::Settings *m_settings;
    QList<AgentDescriptor> m_availableAgents;
    std::function<bool()> m_isAnswering;
    QStringList m_agentIds;
    int m_activeIndex = -1;
    QString m_agentDataFolder;
    QString m_workingFolder;
    AcpPackageInstaller *m_installer = nullptr;
    bool m_activeAgentInstalled = false;
    bool m_waitingForSignInCheck = false;
    int m_terminalState = 0;
};

} // namespace AiAssistant
