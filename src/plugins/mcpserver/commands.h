#pragma once

#include "toolrecords.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace DesignerCore {
class ProjectModel;
}
namespace TileManagement {
class TileManager;
}

namespace Mcp {

// Which project is open: ids read from one project name other objects, or
// none, in another.
struct ProjectIdentity
{
    std::string path;
    std::string name;

    bool isEmpty() const { return path.empty(); }
    friend bool operator==(const ProjectIdentity &, const ProjectIdentity &) = default;
};

// What the tools may ask of the project manager.
class ProjectAccess
{
public:
    virtual ~ProjectAccess() = default;
    virtual QStringList projects() const { return {}; }
    // The opened project's path, or empty when no listed project has that path.
    virtual QString openProject(const QString &path) { return {}; }
    virtual bool isProjectOpen() const { return false; }
    // Empty when none is open.
    virtual ProjectIdentity currentProject() const { return {}; }
};

// The main window's workspace mode as the tools may see it: mode 1 is the
// design workspace, every other value the welcome workspace.
class WorkspaceModeSwitch
{
public:
    virtual ~WorkspaceModeSwitch() = default;
    virtual bool isDesignMode() const = 0;
    virtual void setWorkspaceMode(int mode) = 0;
};

// The switch over the tile manager of the window shell.
class TileWorkspaceModeSwitch final : public WorkspaceModeSwitch
{
public:
    explicit TileWorkspaceModeSwitch(TileManagement::TileManager &tiles);
    bool isDesignMode() const override;
    void setWorkspaceMode(int mode) override;

private:
    TileManagement::TileManager &m_tiles;
};

// The context every designer tool runs in: the project model of the open
// project, through which the tools read and change it.
class Commands : public QObject
{
    Q_OBJECT

public:
    explicit Commands(ProjectAccess *projectAccess, DesignerCore::ProjectModel *projectModel = nullptr,
                      WorkspaceModeSwitch *workspace = nullptr)
        : m_projectAccess(projectAccess)
        , m_projectModel(projectModel)
        , m_workspace(workspace)
    {}

    ProjectAccess *projectAccess() const { return m_projectAccess; }
    WorkspaceModeSwitch *workspaceModeSwitch() const { return m_workspace; }
    // Throws std::logic_error when there is none.
    DesignerCore::ProjectModel &projectModel() const;

    // The project a client session last read from; empty before its first
    // read.
    ProjectIdentity projectReadBy(std::string_view session) const;
    void noteProjectRead(std::string_view session, ProjectIdentity project);

    // A tool that runs long calls this between its steps; the server lets
    // the event loop take a turn there, or throws when the program closes.
    void setBetweenSteps(std::function<void()> hook) { m_betweenSteps = std::move(hook); }
    void betweenSteps() const
    {
        if (m_betweenSteps)
            m_betweenSteps();
    }

    // The buffer a call's result JSON was written in, kept for the next
    // call: a page's JSON is megabytes, which the system would take back
    // after each call and fault in again. Empty, with what capacity is kept.
    std::string takeJsonBuffer() { return std::exchange(m_jsonBuffer, {}); }
    // Kept unless far larger than this call needed.
    void keepJsonBuffer(std::string &&buffer)
    {
        if (buffer.capacity() > 4 * buffer.size() + (1 << 20))
            return;
        buffer.clear();
        m_jsonBuffer = std::move(buffer);
    }

private:
    std::string m_jsonBuffer;
    std::map<std::string, ProjectIdentity, std::less<>> m_projectsRead;
    std::function<void()> m_betweenSteps;
    ProjectAccess *m_projectAccess;
    DesignerCore::ProjectModel *m_projectModel;
    WorkspaceModeSwitch *m_workspace;
};

// What a tool returns: its result JSON (or a tool error) and the content
// items that follow the text item.
struct ToolResult
{
    std::string json;
    std::vector<ContentItem> content;
};

// The tools/call result object for one call. Failures come back inside it
// with "isError" set; it throws only when the answer cannot be written.
// session tells client sessions apart; each keeps the project it read from.
std::string callTool(Commands &commands,
                     std::string_view name,
                     std::string_view arguments,
                     std::string_view session = {});

} // namespace Mcp
