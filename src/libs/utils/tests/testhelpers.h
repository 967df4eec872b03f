/*
 * Gives GoogleTest programs a QString printer and a scoped recorder of Qt log output. The message
 * handler, a static function, appends to a static list under a static mutex, and the queries work
 * on a copy taken under that lock, so two recorders alive at once would share one list.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtLogging>

#include <ostream>

// Lets GoogleTest print texts readably.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Collects every Qt log message while alive; messages may come from any thread.
class MessageCapture
{
public:
    MessageCapture() { qInstallMessageHandler(&MessageCapture::handle); }
    ~MessageCapture()
    {
        // Uninstalled first, so that messages logged from here on go to Qt's default handler.
        qInstallMessageHandler(nullptr);
        QMutexLocker locker(&mutex());
        store().clear();
    }

    QStringList messages() const
    {
        QMutexLocker locker(&mutex());
        return store();
    }

    qsizetype softAssertCount() const { return messages().filter(QStringLiteral("SOFT ASSERT")).size(); }

    bool contains(const QString &text) const { return !messages().filter(text).isEmpty(); }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker locker(&mutex());
        store().append(message);
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &store()
    {
        static QStringList s;
        return s;
    }
};
