/*
 * Wraps a byte array as a distinct key type and defines the list and map types built on it;
 * equality, order and hash all work on the raw bytes, so keys that differ only in case are
 * different and a Store iterates in byte order.
 */
#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace Utils {

// A settings key: Latin-1 bytes, turned into a QString only where QSettings
// wants one.
class Key
{
public:
    Key() = default;
    Key(const QByteArray &key) : m_data(key) {}
    // Takes the length from the array type: "abc" has N = 4 and gives 3 bytes, without the
    // terminating null.
    template<int N>
    Key(const char (&key)[N]) : m_data(key, N - 1) {}
    Key(const char *key, qsizetype length) : m_data(key, length) {}

    // The text must be Latin-1; other characters do not survive the way back through toString().
    static Key fromLatin1(const QString &text) { return Key(text.toLatin1()); }

    const QByteArray &toByteArray() const { return m_data; }
    QString toString() const { return QString::fromLatin1(m_data); }
    bool isEmpty() const { return m_data.isEmpty(); }
    const char *data() const { return m_data.constData(); }
    qsizetype size() const { return m_data.size(); }

    Key operator+(const Key &other) const { return Key(m_data + other.m_data); }

    friend bool operator==(const Key &a, const Key &b) { return a.m_data == b.m_data; }
    friend bool operator!=(const Key &a, const Key &b) { return a.m_data != b.m_data; }
    friend bool operator<(const Key &a, const Key &b) { return a.m_data < b.m_data; }
    friend size_t qHash(const Key &key, size_t seed = 0) { return qHash(key.m_data, seed); }

private:
    QByteArray m_data;
};

using KeyList = QList<Key>;
using Store = QMap<Key, QVariant>;

inline QString stringFromKey(const Key &key) { return key.toString(); }
inline Key keyFromString(const QString &text) { return Key::fromLatin1(text); }

} // namespace Utils

Q_DECLARE_METATYPE(Utils::Key)
Q_DECLARE_METATYPE(Utils::KeyList)
Q_DECLARE_METATYPE(Utils::Store)
