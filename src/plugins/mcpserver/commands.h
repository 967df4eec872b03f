#pragma once

#include "toolrecords.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace DesignerCore {
class ProjectModel;
}

namespace Mcp {

// What the tools may ask of the project manager.
class ProjectAccess
{
public:
    virtual ~ProjectAccess() = default;
    virtual QStringList projects() const { return {}; }
    // The opened project's path, or empty when no listed project has that path.
    virtual QString openProject(const QString &path) { return {}; }
    virtual bool isProjectOpen() const { return false; }
};

// The context every designer tool runs in: the project model of the open
// project, through which the tools read and change it.
class Commands : public QObject
{
    Q_OBJECT

public:
    explicit Commands(ProjectAccess *projectAccess, DesignerCore::ProjectModel *projectModel = nullptr)
        : m_projectAccess(projectAccess)
        , m_projectModel(projectModel)
    {}

    ProjectAccess *projectAccess() const { return m_projectAccess; }
    // Throws std::logic_error when there is none.
    DesignerCore::ProjectModel &projectModel() const;

private:
    ProjectAccess *m_projectAccess;
    DesignerCore::ProjectModel *m_projectModel;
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
std::string callTool(Commands &commands, std::string_view name, std::string_view arguments);

} // namespace Mcp
