#pragma once

#include <QApplication>

QT_BEGIN_NAMESPACE
class QSharedMemory;
QT_END_NAMESPACE

namespace SharedTools {

class QtLocalPeer;

// The instance table: 1024 bytes of process ids, ended by the first 0.
inline constexpr int InstanceTableBytes = 1024;
inline constexpr int InstanceTableSlots = InstanceTableBytes / int(sizeof(qint64));

// Names shared by every instance of one application id.
QString instancesKey(const QString &appId);
QString instancesLockFilePath(const QString &appId);

// The application object: besides being the QApplication it finds another
// instance of the same application id run by the same user and hands it a
// message.
class QtSingleApplication : public QApplication
{
    Q_OBJECT

public:
    QtSingleApplication(const QString &id, int &argc, char **argv);
    ~QtSingleApplication() override;

    bool isRunning(qint64 pid = -1);
    bool sendMessage(const QString &message, qint64 pid = -1);
    void setBlock(bool value) { m_block = value; }

    QString applicationId() const { return m_appId; }
    qint64 firstPeer() const { return m_firstPeer; }

signals:
    void messageReceived(const QString &message, QObject *socket);
    void fileOpenRequest(const QString &file);

protected:
    bool event(QEvent *event) override;

private:
    qint64 m_firstPeer = -1;
    QSharedMemory *m_instances = nullptr;
    QtLocalPeer *m_pidPeer = nullptr;
    QString m_appId;
    bool m_block = false;
};

} // namespace SharedTools
