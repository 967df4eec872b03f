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

inline QString toQString(const std::filesystem::path &path)
{
    return QString::fromStdU16String(path.generic_u16string());
}

inline std::filesystem::path toPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace ExtensionSystem::Internal
