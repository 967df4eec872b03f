/*
 * Wraps the number from Id::idFromName() in a small value type, with 0 standing for "no name".
 * Constructing from text interns it at once, while comparing and hashing touch only the number.
 * Settings, keys and streams carry the name instead, so toSetting() and fromSetting() form a pair
 * that survives a restart.
 */
#pragma once

#include "key.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <string_view>

QT_BEGIN_NAMESPACE
class QDataStream;
class QDebug;
QT_END_NAMESPACE

namespace Utils {

// An interned name: copied, compared and hashed as a number; the name is
// looked up only when text is needed. Numbers differ between runs.
class Id
{
public:
    Id() = default;
    // For string literals: N counts the closing NUL, so "Foo" has N = 4 and passes length 3.
    template<int N>
    Id(const char (&name)[N]) : Id(name, N - 1) {}
    Id(const char *name, qsizetype length) : m_id(idFromName(name, length)) {}

    static quintptr idFromName(const char *name, qsizetype length);
    static Id fromString(QStringView name);
    static Id fromName(QByteArrayView name);
    static Id fromSetting(const QVariant &variant);
    // Takes the number as it is, without checking that a name belongs to it.
    static Id fromNumber(quintptr number) { Id id; id.m_id = number; return id; }

    QByteArray name() const;
    QString toString() const;
    Key toKey() const { return Key(name()); }
    QVariant toSetting() const { return QVariant(toString()); }

    Id withSuffix(qint64 suffix) const;
    Id withSuffix(QStringView suffix) const;
    Id withPrefix(QStringView prefix) const;

    bool isValid() const { return m_id != 0; }
    quintptr uniqueIdentifier() const { return m_id; }

    friend bool operator==(Id a, Id b) { return a.m_id == b.m_id; }
    friend bool operator!=(Id a, Id b) { return a.m_id != b.m_id; }
    // Orders by number, that is by when names were first interned, not alphabetically.
    friend bool operator<(Id a, Id b) { return a.m_id < b.m_id; }
    friend bool operator>(Id a, Id b) { return a.m_id > b.m_id; }
    friend size_t qHash(Id id, size_t seed = 0) { return ::qHash(id.m_id, seed); }

private:
    quintptr m_id = 0;
};

QDataStream &operator<<(QDataStream &stream, Id id);
QDataStream &operator>>(QDataStream &stream, Id &id);
QDebug operator<<(QDebug debug, Id id);

} // namespace Utils

template<>
struct std::hash<Utils::Id>
{
    size_t operator()(Utils::Id id) const noexcept { return std::hash<quintptr>()(id.uniqueIdentifier()); }
};

Q_DECLARE_METATYPE(Utils::Id)
