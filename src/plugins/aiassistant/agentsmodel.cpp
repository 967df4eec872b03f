#include "agentsmodel.h"

#include "acppackageinstaller.h"
#include "aiassistantlogging.h"
#include "packageinstallation.h"

#include <utils/settings.h>

#include <QClipboard>
#include <QGuiApplication>

namespace AiAssistant {

AgentsModel::AgentsModel(Utils::Settings *settings,
                         QList<AgentDescriptor> builtInAgents,
                         std::function<bool()> isAnswering,
                         const QString &agentDataFolder,
                         const QString &workingFolder,
                         QStringList agentIds,
                         int activeIndex,
                         QObject *parent)
    : QAbstractListModel(parent)
    , m_settings(settings)
    , m_availableAgents(std::move(builtInAgents))
    , m_isAnswering(std::move(isAnswering))
    , m_agentIds(std::move(agentIds))
    , m_activeIndex(activeIndex)
    , m_agentDataFolder(agentDataFolder)
    , m_workingFolder(workingFolder)
{}

AgentsModel::~AgentsModel()
{
    delete m_installer;
}

void AgentsModel::setInstaller(AcpPackageInstaller *installer)
{
    m_installer = installer;
    m_installer->setParent(nullptr);
    connect(installer, &AcpPackageInstaller::changed, this, &AgentsModel::refreshActiveAgentInstalled);
    connect(installer, &AcpPackageInstaller::changed, this, &AgentsModel::installationIndexChanged);
    connect(installer, &AcpPackageInstaller::changed, this, &AgentsModel::onInstallerChanged);
    connect(this, &AgentsModel::activeIndexChanged, this, &AgentsModel::refreshActiveAgentInstalled);
    connect(this, &AgentsModel::activeIndexChanged, this, &AgentsModel::followActiveAgent);
    followActiveAgent();
}

std::pair<QStringList, int> AgentsModel::readStoredAgents(Utils::Settings &settings)
{
    QStringList ids;
    settings.beginGroup("AiAssistant");
    const int size = settings.beginReadArray(QStringLiteral("agents"));
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        ids.append(settings.value("agent").toString());
    }
    settings.endArray();
    const int index = settings.value("activeAgentIndex", -1).toInt();
    settings.endGroup();
    return {ids, index};
}

void AgentsModel::removeHiddenAgents()
{
    const QString remembered = m_activeIndex >= 0 && m_activeIndex < m_agentIds.size() ? m_agentIds.at(m_activeIndex)
                                                                                        : QString();
    QStringList kept;
    for (const QString &id : std::as_const(m_agentIds)) {
        const auto agent = findBuiltInAgent(id);
        if (!agent || !agent->hidden)
            kept.append(id);
    }
    m_availableAgents.removeIf([](const AgentDescriptor &agent) { return agent.hidden; });
    if (kept.size() != m_agentIds.size()) {
        m_agentIds = kept;
        const qsizetype position = remembered.isEmpty() ? -1 : m_agentIds.indexOf(remembered);
        m_activeIndex = m_agentIds.isEmpty() ? -1 : position >= 0 ? int(position) : 0;
        writeAgents();
        writeActiveIndex();
    }
    if (m_agentIds.isEmpty())
        m_activeIndex = -1;
    else if (m_activeIndex < 0 || m_activeIndex >= m_agentIds.size())
        m_activeIndex = 0;
}

int AgentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_agentIds.size());
}

QVariant AgentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_agentIds.size() || role != AgentNameRole)
        return {};
    const QString id = m_agentIds.at(index.row());
    const AgentDescriptor *agent = availableAgent(id);
    return agent ? agent->displayName : id;
}

QHash<int, QByteArray> AgentsModel::roleNames() const
{
    return {{AgentNameRole, "agentName"}};
}

const AgentDescriptor *AgentsModel::availableAgent(const QString &id) const
{
    for (const AgentDescriptor &agent : m_availableAgents) {
        if (agent.id == id)
            return &agent;
    }
    return nullptr;
}

void AgentsModel::setActiveIndex(int index)
{
    if (index == m_activeIndex || index < 0 || index >= m_agentIds.size())
        return;
    if (m_isAnswering && m_isAnswering()) {
        qCWarning(agentsLog) << "dropped a change of the agent while it was answering" << index;
        return;
    }
    m_activeIndex = index;
    writeActiveIndex();
    emit activeIndexChanged();
}

QString AgentsModel::activeAgentId() const
{
    if (m_activeIndex < 0 || m_activeIndex >= m_agentIds.size())
        return {};
    const QString id = m_agentIds.at(m_activeIndex);
    return availableAgent(id) ? id : QString();
}

QStringList AgentsModel::availableAgentNames() const
{
    QStringList names;
    for (const AgentDescriptor &agent : m_availableAgents)
        names << agent.displayName;
    return names;
}

int AgentsModel::installationIndex() const
{
    if (!m_installer)
        return -1;
    for (int i = 0; i < m_availableAgents.size(); ++i) {
        if (m_availableAgents.at(i).id == m_installer->agentId())
            return i;
    }
    return -1;
}

void AgentsModel::writeAgents()
{
    if (!m_settings)
        return;
    m_settings->beginGroup("AiAssistant");
    m_settings->remove("agents");
    m_settings->beginWriteArray(QStringLiteral("agents"), int(m_agentIds.size()));
    for (int i = 0; i < m_agentIds.size(); ++i) {
        m_settings->setArrayIndex(i);
        m_settings->setValue("agent", m_agentIds.at(i));
    }
    m_settings->endArray();
    m_settings->endGroup();
}

void AgentsModel::writeActiveIndex()
{
    if (m_settings)
        m_settings->setValue("AiAssistant/activeAgentIndex", m_activeIndex);
}

void AgentsModel::removeAgent(int row)
{
    if (row < 0 || row >= m_agentIds.size())
        return;
    const int oldActive = m_activeIndex;
    beginRemoveRows({}, row, row);
    m_agentIds.removeAt(row);
    endRemoveRows();
    writeAgents();
    if (row < m_activeIndex)
        --m_activeIndex;
    if (m_agentIds.isEmpty())
        m_activeIndex = -1;
    else if (m_activeIndex < 0 || m_activeIndex >= m_agentIds.size())
        m_activeIndex = 0;
    writeActiveIndex();
    if (row == oldActive || m_activeIndex != oldActive)
        emit activeIndexChanged();
    if (m_agentIds.isEmpty())
        emit hasAgentsChanged();
}

void AgentsModel::setTerminalState(int state)
{
    if (m_terminalState == state)
        return;
    m_terminalState = state;
    emit terminalChanged();
}

void AgentsModel::selectInstallation(int index)
{
    setTerminalState(0);
    if (index >= 0 && index < m_availableAgents.size() && m_installer)
        m_installer->setAgentId(m_availableAgents.at(index).id);
}

void AgentsModel::followActiveAgent()
{
    const QString id = activeAgentId();
    if (id.isEmpty() || !m_installer || id == m_installer->agentId())
        return;
    setTerminalState(0);
    m_installer->setAgentId(id);
}

void AgentsModel::refreshActiveAgentInstalled()
{
    const QString id = activeAgentId();
    const bool installed = m_installer && !m_installer->busy() && !id.isEmpty() && isInstalled(id, m_agentDataFolder);
    if (installed == m_activeAgentInstalled)
        return;
    m_activeAgentInstalled = installed;
    emit installationChanged();
}

void AgentsModel::openTheSettings()
{
    followActiveAgent();
    if (!m_installer)
        return;
    m_installer->refreshIfIdle();
    m_installer->checkSignIn();
}

void AgentsModel::closeTheSettings()
{
    m_waitingForSignInCheck = false;
    followActiveAgent();
}

void AgentsModel::finishTheSetup()
{
    if (!m_installer)
        return;
    if (!m_installer->signInConfirmed() || m_installer->signInCheckRunning()) {
        m_installer->checkSignIn();
        m_waitingForSignInCheck = m_installer->signInCheckRunning();
        return;
    }
    addInstalledAgentAndContinue();
    emit continuedToChat();
}

void AgentsModel::onInstallerChanged()
{
    if (!m_waitingForSignInCheck || !m_installer || m_installer->signInCheckRunning())
        return;
    m_waitingForSignInCheck = false;
    if (m_installer->signInConfirmed()) {
        addInstalledAgentAndContinue();
        emit continuedToChat();
    }
}

void AgentsModel::continueToChat()
{
    addInstalledAgentAndContinue();
    emit continuedToChat();
}

void AgentsModel::addInstalledAgentAndContinue()
{
    if (!m_installer || !m_installer->installed() || m_installer->busy() || (m_isAnswering && m_isAnswering()))
        return;
    setTerminalState(0);
    for (const AgentDescriptor &agent : std::as_const(m_availableAgents)) {
        if (agent.displayName != m_installer->agentName() || m_agentIds.contains(agent.id))
            continue;
        const bool wasEmpty = m_agentIds.isEmpty();
        const int row = int(m_agentIds.size());
        beginInsertRows({}, row, row);
        m_agentIds.append(agent.id);
        endInsertRows();
        writeAgents();
        if (wasEmpty)
            emit hasAgentsChanged();
        if (m_activeIndex < 0) {
            m_activeIndex = 0;
            writeActiveIndex();
            emit activeIndexChanged();
        }
        break;
    }
    setActiveIndex(int(m_agentIds.indexOf(m_installer->agentId())));
}

void AgentsModel::install()
{
    m_waitingForSignInCheck = false;
    setTerminalState(0);
    if (m_installer)
        m_installer->install();
}

void AgentsModel::openTerminal()
{
    if (!m_installer || m_installer->claudeToolFolder().isEmpty() || m_workingFolder.isEmpty())
        return;
    const QString command = terminalFolderCommand(m_workingFolder, m_installer->claudeToolFolder())
                            + QStringLiteral(" && { clear; printf '\\nClaude sign-in\\n\\n> claude /login\\n\\nPress Enter "
                                             "to run the command above: '; IFS= read -r claudeSignInConfirmation && "
                                             "claude /login; }");
    setTerminalState(launchTerminal(command) ? 1 : 2);
}

bool AgentsModel::openAgentTerminal()
{
    followActiveAgent();
    if (!m_installer || m_installer->busy() || m_installer->claudeToolFolder().isEmpty() || m_workingFolder.isEmpty())
        return false;
    return launchTerminal(terminalFolderCommand(m_workingFolder, m_installer->claudeToolFolder()));
}

void AgentsModel::copyCommand()
{
    const QString command = m_installer ? m_installer->terminalCommand() : QString();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (command.isEmpty() || !clipboard)
        return;
    clipboard->setText(command);
    if (clipboard->supportsSelection())
        clipboard->setText(command, QClipboard::Selection);
}

void AgentsModel::onAgentNeedsSignIn()
{
    followActiveAgent();
    if (m_installer)
        m_installer->resetSignIn();
    if (m_terminalState == 0)
        setTerminalState(1);
}

} // namespace AiAssistant
