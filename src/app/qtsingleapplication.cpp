#include "qtsingleapplication.h"

#include "qtlocalpeer.h"
#include "uiwatchdog.h"

#include <QDir>
#include <QFileOpenEvent>
#include <QLockFile>
#include <QSharedMemory>

#include <cerrno>
#include <climits>

#include <signal.h>

namespace SharedTools {

namespace {

QString peerId(const QString &appId, qint64 pid)
{
    return appId + QLatin1Char('-') + QString::number(pid);
}

// Number of ids in use; a table without a terminating 0 is full.
int usedSlots(const qint64 *table)
{
    int count = 0;
    while (count < InstanceTableSlots && table[count] != 0)
        ++count;
    return count;
}

} // namespace

QString instancesKey(const QString &appId)
{
    return socketNameForId(appId);
}

QString instancesLockFilePath(const QString &appId)
{
    QString path = QDir::tempPath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + instancesKey(appId) + QLatin1String("-instances");
}

QtSingleApplication::QtSingleApplication(const QString &appId, int &argc, char **argv)
    : QApplication(argc, argv)
{
    if (qEnvironmentVariableIsSet("QD_UI_WATCHDOG"))
        new UiWatchdog(this);

    m_appId = appId;
    m_instances = new QSharedMemory(QSharedMemory::platformSafeKey(instancesKey(m_appId)), this);
    const bool created = m_instances->create(InstanceTableBytes, QSharedMemory::ReadWrite);
    if (!created && !m_instances->attach(QSharedMemory::ReadWrite)) {
        qWarning("Failed to initialize instances shared memory: %s",
                 qPrintable(m_instances->errorString()));
        delete m_instances;
        m_instances = nullptr;
        return;
    }
    // An attached segment may have been made by anything with the key; one
    // smaller than the table would be read and written past its end.
    if (m_instances->size() < InstanceTableBytes) {
        qWarning("Failed to initialize instances shared memory: the segment has %lld bytes, the table needs %d",
                 qlonglong(m_instances->size()), InstanceTableBytes);
        delete m_instances;
        m_instances = nullptr;
        return;
    }

    QLockFile lock(instancesLockFilePath(m_appId));
    lock.lock();

    auto *table = static_cast<qint64 *>(m_instances->data());
    const int count = usedSlots(table);
    if (!created) {
        for (int i = 0; i < count && m_firstPeer == -1; ++i) {
            if (isRunning(table[i]))
                m_firstPeer = table[i];
        }
    }

    // The last slot must stay free for the terminating 0: with 127 ids the
    // table is full and this instance stays unregistered.
    const qint64 ownPid = QCoreApplication::applicationPid();
    if (count < InstanceTableSlots - 1) {
        table[count] = ownPid;
        table[count + 1] = 0;
    } else {
        qWarning("QtSingleApplication: the instance table is full; this instance is not registered");
    }

    m_pidPeer = new QtLocalPeer(this, peerId(m_appId, ownPid));
    connect(m_pidPeer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
    m_pidPeer->isClient();
}

QtSingleApplication::~QtSingleApplication()
{
    if (!m_instances)
        return;
    const qint64 ownPid = QCoreApplication::applicationPid();
    QLockFile lock(instancesLockFilePath(m_appId));
    lock.lock();
    auto *table = static_cast<qint64 *>(m_instances->data());
    const int count = usedSlots(table);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 pid = table[i];
        if (pid != ownPid && isRunning(pid))
            table[kept++] = pid;
    }
    if (kept < InstanceTableSlots)
        table[kept] = 0;
}

bool QtSingleApplication::isRunning(qint64 pid)
{
    if (pid == -1) {
        pid = m_firstPeer;
        if (pid == -1)
            return false;
    }
    // An id with no process behind it (a crashed instance's) needs no peer:
    // asking the peer takes its lock file, synced to disk, and a socket.
    if (pid <= 0 || pid > INT_MAX || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
        return false;
    QtLocalPeer peer(this, peerId(m_appId, pid));
    return peer.isClient();
}

bool QtSingleApplication::sendMessage(const QString &message, qint64 pid)
{
    if (pid == -1) {
        pid = m_firstPeer;
        if (pid == -1)
            return false;
    }
    QtLocalPeer peer(this, peerId(m_appId, pid));
    return peer.sendMessage(message, m_block);
}

bool QtSingleApplication::event(QEvent *event)
{
    if (event->type() == QEvent::FileOpen) {
        emit fileOpenRequest(static_cast<QFileOpenEvent *>(event)->file());
        return true;
    }
    return QApplication::event(event);
}

} // namespace SharedTools
