#include "temporarydirectory.h"

#include "softassert.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace Utils {

namespace {

std::unique_ptr<QTemporaryDir> s_masterTemporaryDir;

void removeMasterTemporaryDirectory()
{
    s_masterTemporaryDir.reset();
}

} // namespace

TemporaryDirectory::TemporaryDirectory(const QString &pattern)
    : QTemporaryDir(masterDirectoryPath() + '/' + pattern)
{
    SOFT_CHECK(!QFileInfo(pattern).isAbsolute());
}

void TemporaryDirectory::setMasterTemporaryDirectory(const QString &pattern)
{
    if (s_masterTemporaryDir)
        s_masterTemporaryDir.reset();
    else
        qAddPostRoutine(removeMasterTemporaryDirectory);
    s_masterTemporaryDir = std::make_unique<QTemporaryDir>(pattern);
}

QString TemporaryDirectory::masterDirectoryPath()
{
    // Without a master, fall back to the system's temporary directory rather
    // than building paths from the filesystem root.
    SOFT_ASSERT(s_masterTemporaryDir, return QDir::tempPath());
    return s_masterTemporaryDir->path();
}

std::filesystem::path TemporaryDirectory::path() const
{
    return QTemporaryDir::path().toStdU16String();
}

} // namespace Utils
