/*
 * Routes Qt's log output into a list that a test can query, and gives GoogleTest a printer for
 * QString. Qt's handler is a plain function without a user pointer, so handle() finds the live
 * object through the static current(). One static mutex guards that pointer and the entries. The
 * queries all go through texts(), which copies under the lock.
 */
#pragma once

#include <QList>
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

namespace TestSupport {

// Records every Qt log message while alive, from any thread; the handler
// that was installed before comes back afterwards.
class MessageCapture
{
public:
    MessageCapture()
    {
        // A message logged by another thread right after the install waits here until the object
        // is ready to record.
        QMutexLocker locker(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        // The handler goes back first; a call already inside handle() then either appends before
        // the pointer is cleared or finds null and drops its message.
        qInstallMessageHandler(m_previous);
        QMutexLocker locker(&mutex());
        current() = nullptr;
    }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList messages() const { return texts([](QtMsgType) { return true; }); }
    QStringList warnings() const { return texts([](QtMsgType t) { return t == QtWarningMsg; }); }
    QStringList debugMessages() const { return texts([](QtMsgType t) { return t == QtDebugMsg; }); }

    // Messages equal to the text.
    qsizetype count(const QString &text) const { return messages().count(text); }
    // Whether any message holds the text.
    bool contains(const QString &text) const { return !messages().filter(text).isEmpty(); }
    // Index of the first message that begins with the prefix, or -1.
    qsizetype indexOfPrefix(const QString &prefix) const
    {
        // One snapshot keeps the index steady while other threads log. It counts messages of all
        // types, so it fits messages(), not warnings().
        const QStringList all = messages();
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).startsWith(prefix))
                return i;
        }
        return -1;
    }
    qsizetype softAssertCount() const { return messages().filter(QStringLiteral("SOFT ASSERT")).size(); }

    void clear()
    {
        QMutexLocker locker(&mutex());
        m_entries.clear();
    }

private:
    struct Entry
    {
        QtMsgType type;
        QString text;
    };

    // The predicate runs with the non-recursive mutex held, so it must not log: handle() would
    // deadlock.
    template<typename Predicate>
    QStringList texts(Predicate wanted) const
    {
        QMutexLocker locker(&mutex());
        QStringList result;
        for (const Entry &entry : m_entries) {
            if (wanted(entry.type))
                result << entry.text;
        }
        return result;
    }

    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker locker(&mutex());
        if (MessageCapture *capture = current())
            capture->m_entries.append({type, text});
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static MessageCapture *&current()
    {
        static MessageCapture *instance = nullptr;
        return instance;
    }

    QtMessageHandler m_previous = nullptr;
    QList<Entry> m_entries;
};

} // namespace TestSupport
