#pragma once

#include "ostype.h"

#include <QMap>
#include <QString>

#include <utility>

namespace Utils {

// A variable name together with the case rule it is compared by.
class DictKey
{
public:
    DictKey(const QString &name, Qt::CaseSensitivity cs) : name(name), nameCaseSensitivity(cs) {}

    // Compares with the case rule of the left-hand key.
    friend bool operator<(const DictKey &a, const DictKey &b)
    {
        return a.name.compare(b.name, a.nameCaseSensitivity) < 0;
    }
    friend bool operator==(const DictKey &a, const DictKey &b) { return !(a < b) && !(b < a); }

    QString name;
    Qt::CaseSensitivity nameCaseSensitivity;
};

using NameValueMap = QMap<DictKey, std::pair<QString, bool>>;

// Variable names mapped to values with an enabled flag. Copies share their
// map until one of them changes.
class NameValueDictionary
{
public:
    using const_iterator = NameValueMap::const_iterator;
    using iterator = NameValueMap::iterator;

    explicit NameValueDictionary(OsType osType = hostOsType()) : m_osType(osType) {}

    void set(const QString &key, const QString &value, bool enabled = true);
    void unset(const QString &key);
    // The value of an enabled entry; empty otherwise.
    QString value(const QString &key) const;
    bool hasKey(const QString &key) const { return findKey(key) != m_values.constEnd(); }
    void clear() { m_values.clear(); }

    const_iterator findKey(const QString &key) const;
    iterator findKey(const QString &key);

    QString key(const_iterator it) const { return it.key().name; }
    QString value(const_iterator it) const { return it.value().first; }
    bool isEnabled(const_iterator it) const { return it.value().second; }

    const_iterator begin() const { return m_values.constBegin(); }
    const_iterator end() const { return m_values.constEnd(); }
    const_iterator constBegin() const { return m_values.constBegin(); }
    const_iterator constEnd() const { return m_values.constEnd(); }
    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }

    OsType osType() const { return m_osType; }
    Qt::CaseSensitivity nameCaseSensitivity() const { return Utils::nameCaseSensitivity(m_osType); }

    friend bool operator==(const NameValueDictionary &a, const NameValueDictionary &b)
    {
        return a.m_osType == b.m_osType && a.m_values == b.m_values;
    }
    friend bool operator!=(const NameValueDictionary &a, const NameValueDictionary &b) { return !(a == b); }

private:
    NameValueMap m_values;
    OsType m_osType;
};

} // namespace Utils
