/*
 * Shares helpers among the library's sources: two logging categories, a path conversion, and a
 * translation call that looks texts up in one fixed context.
 */
#pragma once

#include <utils/fileutils.h>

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

using Utils::toPath;

} // namespace ExtensionSystem::Internal
