/*
 * Picks the folder path once, in the constructor: a temporary directory when the command line asks
 * for clean settings, otherwise the name below the standard location.
 */
#include "standardfolder.h"

#include <utils/fileutils.h>
#include <utils/temporarydirectory.h>

#include <QCoreApplication>

#include <stdexcept>

namespace ProjectManagement {

namespace {

bool useCleanSettings()
{
    // Read once, on the first call, so the application object must already exist then.
    static const bool clean = [] {
        const QStringList arguments = QCoreApplication::arguments();
        return arguments.contains(QLatin1String("-temporarycleansettings")) || arguments.contains(QLatin1String("-tcs"));
    }();
    return clean;
}

} // namespace

StandardFolder::StandardFolder(const QString &name, QStandardPaths::StandardLocation location)
{
    if (useCleanSettings()) {
        m_temporary = true;
        m_temporaryDirectory = std::make_unique<Utils::TemporaryDirectory>(name);
        if (!m_temporaryDirectory->isValid())
            m_temporaryDirectory.reset();
    }

    // Looked up in temporary mode too, so a missing location throws there as well.
    const QString standardPath = QStandardPaths::writableLocation(location);
    if (standardPath.isEmpty())
        throw std::runtime_error("Failed to determine standard location directory for project repository.");

    m_path = m_temporaryDirectory ? m_temporaryDirectory->path() : Utils::toPath(standardPath) / Utils::toPath(name);
}

// Defined here because the header only forward-declares TemporaryDirectory, which unique_ptr needs
// complete to delete.
StandardFolder::~StandardFolder() = default;

} // namespace ProjectManagement
