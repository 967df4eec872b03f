#include <app/testsupport/programtestsupport.h>

#include <testsupport/programoutput.h>

#include <QFile>
#include <QSharedMemory>
#include <QUuid>

#include "qtsingleapplication.h"

#include <semaphore.h>
#include <sys/mman.h>

TemporaryTmpDir::TemporaryTmpDir()
    : m_hadPrevious(qEnvironmentVariableIsSet("TMPDIR"))
{
    m_previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_dir.path().toLocal8Bit());
}

TemporaryTmpDir::~TemporaryTmpDir()
{
    if (m_hadPrevious)
        qputenv("TMPDIR", m_previous);
    else
        qunsetenv("TMPDIR");
}

QProcessEnvironment isolatedEnvironment(const QString &tmp, const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp);
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.remove("QD_FREEZE_DETECTOR");
    env.remove("QD_UI_WATCHDOG");
    TestSupport::checkTheCollector(env);
    return env;
}

TestAppId::TestAppId()
{
    // The instance table's key holds only a 16-bit checksum of the id: an id
    // whose table another run left behind would start with its entries.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        m_id = QStringLiteral("OrvexTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSharedMemory table(QSharedMemory::platformSafeKey(SharedTools::instancesKey(m_id)));
        if (!table.attach(QSharedMemory::ReadOnly))
            return;
    }
}

TestAppId::TestAppId(const QString &id)
    : m_id(id)
{}

TestAppId::~TestAppId()
{
    const QNativeIpcKey key = QSharedMemory::platformSafeKey(SharedTools::instancesKey(m_id));
    const QByteArray name = QFile::encodeName(key.nativeKey());
    shm_unlink(name.constData());
    sem_unlink(name.constData()); // the segment's lock, made alongside it

}

ProgramOutcome programOutcome(QProcess &process, int timeout)
{
    ProgramOutcome outcome;
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished();
        outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
        TestSupport::expectNoQmlWarnings(outcome.err.toUtf8());
        return outcome;
    }
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
    outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
    TestSupport::expectNoQmlWarnings((outcome.out + outcome.err).toUtf8());
    return outcome;
}

OffscreenProgram::OffscreenProgram()
    : clientId(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , table(QStringLiteral("Orvex") + clientId)
{}

QProcessEnvironment OffscreenProgram::offscreenEnvironment() const
{
    QProcessEnvironment env = isolatedEnvironment(tmp.path(), home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("QT_LOGGING_RULES");
    return env;
}
