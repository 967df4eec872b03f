// orvex itself, started with a home of the test's own.
#include "projectmanagementtesthelpers.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>
#include <QThread>
#include <QUuid>

using namespace ProjectManagementTest;

namespace {

class Startup : public FolderTest
{
protected:
    ~Startup() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    void start(const QStringList &arguments, const QMap<QString, QString> &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("TMPDIR", tmp.path());
        for (const char *variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            environment.insert(variable, home.path() + '/' + QString::fromLatin1(variable).section('_', 1, 1).toLower());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVEX_PROGRAM),
                      QStringList{"-clientid", QUuid::createUuid().toString(QUuid::WithoutBraces)} + arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // The first file below the folder with that name, waiting for it.
    QString waitForFile(const QString &root, const QString &name)
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            QDirIterator it(root, {name}, QDir::Files, QDirIterator::Subdirectories);
            if (it.hasNext())
                return it.next();
            QThread::msleep(50);
        }
        return {};
    }

    QTemporaryDir tmp;
    QProcess process;
};

TEST_F(Startup, AnEmptyDocumentsFolderGetsTheSampleProject)
{
    start({});

    const QString sample = waitForFile(home.path() + "/Documents", "Welcome to Orvex!.orvex");

    EXPECT_EQ(sample, home.path() + "/Documents/Orvex/Welcome to Orvex!.orvex") << process.readAllStandardError().toStdString();
}

TEST_F(Startup, CleanSettingsUseATemporaryProjectFolder)
{
    start({"-tcs"});

    const QString sample = waitForFile(tmp.path(), "Welcome to Orvex!.orvex");

    EXPECT_FALSE(sample.isEmpty()) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(sample.startsWith(tmp.path() + "/ZIZIdozivez-")) << sample.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Documents/Orvex"));
}

TEST_F(Startup, AProjectFolderOnANetworkFileSystemStopsTheStart)
{
    // The folder does not exist yet: its nearest existing ancestor counts.
    start({}, {{"LD_PRELOAD", QStringLiteral(NFS_PRELOAD)}, {"ORVEX_TEST_NFS_PREFIX", home.path()}});

    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("Project repository path must not be on a network device."));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Documents/Orvex"));
}

} // namespace
