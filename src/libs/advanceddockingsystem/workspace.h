/*
 * A small value type pairing a display name with a path, whose equality rests on the last path
 * component alone.
 */
#pragma once

#include <QFileInfo>
#include <QString>

namespace ADS {

// One stored layout, a .wrk file; workspaces are known by their file name.
class Workspace
{
public:
    Workspace() = default;
    Workspace(const QString &displayName, const QString &filePath)
        : m_displayName(displayName)
        , m_filePath(filePath)
    {}

    QString displayName() const { return m_displayName; }
    QString filePath() const { return m_filePath; }
    QString fileName() const { return QFileInfo(m_filePath).fileName(); }
    // A default-constructed workspace has an empty path and counts as not existing.
    bool exists() const { return !m_filePath.isEmpty() && QFileInfo::exists(m_filePath); }

    // The directory is ignored: /a/x.wrk equals /b/x.wrk whatever their display names.
    friend bool operator==(const Workspace &a, const Workspace &b) { return a.fileName() == b.fileName(); }
    friend bool operator==(const Workspace &a, const QString &fileName) { return a.fileName() == fileName; }

private:
    QString m_displayName;
    QString m_filePath;
};

} // namespace ADS
