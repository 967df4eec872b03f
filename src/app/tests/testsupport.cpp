/*
 * Scoped helpers for tests that change state outside themselves and clean up in their destructors:
 * the Qt message handler, TMPDIR and the shared memory of an application id. Captured messages sit
 * in one file-level list behind a mutex, since Qt can log from several threads.
 */
#include "testsupport.h"

#include <QMutex>
#include <QMutexLocker>
#include <QFile>
#include <QSharedMemory>
#include <QUuid>

#include "qtsingleapplication.h"

#include <semaphore.h>
#include <sys/mman.h>

namespace {
QMutex s_mutex;
QStringList s_messages;
QtMessageHandler s_previous = nullptr;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&s_mutex);
    s_messages.append(message);
}
} // namespace

MessageCapture::MessageCapture()
{
    QMutexLocker locker(&s_mutex);
    s_messages.clear();
    s_previous = qInstallMessageHandler(capture);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(s_previous);
}

QStringList MessageCapture::messages() const
{
    QMutexLocker locker(&s_mutex);
    return s_messages;
}

bool MessageCapture::contains(const QString &text) const
{
    // Compares whole messages; a part of one does not match.
    return messages().contains(text);
}

qsizetype MessageCapture::indexOfPrefix(const QString &prefix) const
{
    // One copy serves the whole search, so messages logged meanwhile cannot shift the index.
    const QStringList all = messages();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

TemporaryTmpDir::TemporaryTmpDir()
    : m_hadPrevious(qEnvironmentVariableIsSet("TMPDIR"))
{
    m_previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_dir.path().toLocal8Bit());
}

TemporaryTmpDir::~TemporaryTmpDir()
{
    // An unset variable and an empty one are restored differently.
    if (m_hadPrevious)
        qputenv("TMPDIR", m_previous);
    else
        qunsetenv("TMPDIR");
}

TestAppId::TestAppId()
    : m_id(QStringLiteral("OrvexTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

TestAppId::TestAppId(const QString &id)
    : m_id(id)
{}

TestAppId::~TestAppId()
{
    const QNativeIpcKey key = QSharedMemory::platformSafeKey(SharedTools::instancesKey(m_id));
    const QByteArray name = QFile::encodeName(key.nativeKey());
    // Results are ignored, as a test need not have created the segment.
    shm_unlink(name.constData());
    sem_unlink(name.constData()); // the segment's lock, made alongside it

}
