#pragma once

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>

#include <filesystem>

namespace ExtensionSystem::Internal {

Q_DECLARE_LOGGING_CATEGORY(managerLog)
Q_DECLARE_LOGGING_CATEGORY(specLog)

struct Tr
{
    static QString tr(const char *text)
    {
        return QCoreApplication::translate("Zel::ExtensionSystem", text);
    }
};

inline std::filesystem::path toPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace ExtensionSystem::Internal
