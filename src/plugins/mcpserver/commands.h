#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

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

// The context every designer tool runs in.
class Commands : public QObject
{
    Q_OBJECT

public:
    explicit Commands(ProjectAccess *projectAccess)
        : m_projectAccess(projectAccess)
    {}

    ProjectAccess *projectAccess() const { return m_projectAccess; }

private:
    ProjectAccess *m_projectAccess;
};

// The tools/call result object for one call. Failures come back inside it
// with "isError" set; it throws only when the answer cannot be written.
std::string callTool(Commands &commands, std::string_view name, std::string_view arguments);

} // namespace Mcp
