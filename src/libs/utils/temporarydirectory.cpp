#include "temporarydirectory.h"

#include "softassert.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

namespace Utils {

namespace {

std::unique_ptr<QTemporaryDir> s_masterTemporaryDir;
std::unique_ptr<QLockFile> s_masterOwner;

// Held by the program for as long as its master exists: a crash or a kill
// leaves the folder behind, and the lock tells the next start that nobody
// uses it any more.
const char ownerFileName[] = ".owner.lock";

void removeMasterTemporaryDirectory()
{
    s_masterOwner.reset();
    s_masterTemporaryDir.reset();
}

// The masters of the same pattern whose program is gone. A folder without
// the lock file may belong to a program that runs still, and stays.
void removeMastersOfEndedPrograms(const QString &pattern)
{
    const QFileInfo patternInfo(pattern);
    QString prefix = patternInfo.fileName();
    if (!prefix.endsWith(QLatin1String("XXXXXX")))
        return;
    prefix.chop(6);
    const QDir folder = patternInfo.absoluteDir();
    const QStringList candidates = folder.entryList({prefix + QStringLiteral("??????")},
                                                    QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : candidates) {
        QDir candidate(folder.filePath(name));
        const QString lockPath = candidate.filePath(QLatin1String(ownerFileName));
        if (!QFileInfo::exists(lockPath))
            continue;
        QLockFile owner(lockPath);
        // Only a holder that is gone makes the lock stale, never its age.
        owner.setStaleLockTime(std::chrono::milliseconds::zero());
        if (!owner.tryLock(std::chrono::milliseconds::zero()))
            continue;
        owner.unlock();
        candidate.removeRecursively();
    }
}

} // namespace

TemporaryDirectory::TemporaryDirectory(const QString &pattern)
    : QTemporaryDir(masterDirectoryPath() + '/' + pattern)
{
    SOFT_CHECK(!QFileInfo(pattern).isAbsolute());
}

void TemporaryDirectory::setMasterTemporaryDirectory(const QString &pattern)
{
    if (s_masterTemporaryDir) {
        s_masterOwner.reset();
        s_masterTemporaryDir.reset();
    } else {
        qAddPostRoutine(removeMasterTemporaryDirectory);
    }
    removeMastersOfEndedPrograms(pattern);
    s_masterTemporaryDir = std::make_unique<QTemporaryDir>(pattern);
    if (s_masterTemporaryDir->isValid()) {
        s_masterOwner = std::make_unique<QLockFile>(s_masterTemporaryDir->filePath(QLatin1String(ownerFileName)));
        s_masterOwner->tryLock(std::chrono::milliseconds::zero());
    }
}

QString TemporaryDirectory::masterDirectoryPath()
{
    // Without a master, fall back to the system's temporary directory rather
    // than building paths from the filesystem root.
    SOFT_ASSERT(s_masterTemporaryDir, return QDir::tempPath());
    return s_masterTemporaryDir->path();
}

QString TemporaryDirectory::folderPath()
{
    return s_masterTemporaryDir ? s_masterTemporaryDir->path() : QDir::tempPath();
}

std::filesystem::path TemporaryDirectory::path() const
{
    return QTemporaryDir::path().toStdU16String();
}

} // namespace Utils
