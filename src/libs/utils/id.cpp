/*
 * Interns names process-wide: idFromName() maps a text to a number through one table, and name()
 * maps it back through a second. Both tables live in a single IdTables guarded by a read-write
 * lock, and entries are only added, never erased, while the program runs. The conversions, the
 * prefix and suffix helpers and the streaming all go through these two functions.
 */
#include "id.h"

#include "softassert.h"

#include <QDataStream>
#include <QDebug>
#include <QReadWriteLock>

#include <cstring>
#include <unordered_map>

namespace Utils {

namespace {

struct NameRecord
{
    int length = 0;
    const char *name = nullptr;
    quintptr hash = 0;
};

// Folds each byte into a 28-bit value: shift by four, add, then mix the bits pushed past bit 27
// back into bits 5 to 8. For "ab", 97 becomes 97 * 16 + 98 = 1650. Going through signed char gives
// the same result whether plain char is signed or not.
quintptr nameHash(const char *name, qsizetype length)
{
    quintptr h = 0;
    for (qsizetype i = 0; i < length; ++i) {
        h = (h << 4) + static_cast<quintptr>(static_cast<qintptr>(static_cast<signed char>(name[i])));
        h ^= (h >> 23) & 0x1e0;
        h &= 0xfffffff;
    }
    return h;
}

struct RecordHash
{
    size_t operator()(const NameRecord &record) const noexcept { return record.hash; }
};

struct RecordEqual
{
    bool operator()(const NameRecord &a, const NameRecord &b) const noexcept
    {
        // Comparing the hashes first spares most string comparisons.
        return a.hash == b.hash && std::strcmp(a.name, b.name) == 0;
    }
};

class IdTables
{
public:
    ~IdTables()
    {
        // Both tables point to the same copies, so they are freed through one table only.
        for (auto &entry : nameToNumber)
            delete[] entry.first.name;
    }

    QReadWriteLock lock;
    std::unordered_map<NameRecord, quintptr, RecordHash, RecordEqual> nameToNumber;
    std::unordered_map<quintptr, NameRecord> numberToName;
    // Counting up from here keeps 0 free to mean an invalid id.
    quintptr nextNumber = 10000000;
};

IdTables &tables()
{
    static IdTables instance;
    return instance;
}

} // namespace

// The name must not be empty. Length 0 means "measure it"; otherwise only that many bytes count,
// so ("FooBar", 3) interns "Foo".
quintptr Id::idFromName(const char *name, qsizetype length)
{
    SOFT_ASSERT(name && *name, return 0);
    if (length == 0)
        length = static_cast<qsizetype>(std::strlen(name));

    // The lookup key needs a NUL-terminated name for the comparison.
    const QByteArray terminated(name, length);
    const NameRecord key{int(length), terminated.constData(), nameHash(name, length)};

    IdTables &t = tables();
    {
        // Known names need only the shared lock, so lookups do not block each other.
        QReadLocker locker(&t.lock);
        auto found = t.nameToNumber.find(key);
        if (found != t.nameToNumber.end() && found->second != 0)
            return found->second;
    }

    QWriteLocker locker(&t.lock);
    // Another thread may have interned the name in between.
    auto found = t.nameToNumber.find(key);
    if (found != t.nameToNumber.end() && found->second != 0)
        return found->second;

    const quintptr number = t.nextNumber++;
    // The table needs its own copy, as the key's text dies with this call.
    char *copy = new char[length + 1];
    std::memcpy(copy, terminated.constData(), length + 1);
    const NameRecord record{int(length), copy, key.hash};
    t.nameToNumber.emplace(record, number);
    t.numberToName.emplace(number, record);
    return number;
}

Id Id::fromString(QStringView name)
{
    if (name.isEmpty())
        return {};
    const QByteArray utf8 = name.toUtf8();
    return fromNumber(idFromName(utf8.constData(), utf8.size()));
}

Id Id::fromName(QByteArrayView name)
{
    if (name.isEmpty())
        return {};
    return fromNumber(idFromName(name.data(), name.size()));
}

Id Id::fromSetting(const QVariant &variant)
{
    return fromString(variant.toString());
}

QByteArray Id::name() const
{
    NameRecord record;
    {
        IdTables &t = tables();
        QReadLocker locker(&t.lock);
        auto found = t.numberToName.find(m_id);
        if (found == t.numberToName.end())
            return {};
        // The record is copied out under the lock; its text stays valid afterwards because entries
        // are not erased.
        record = found->second;
    }
    return QByteArray(record.name, record.length);
}

QString Id::toString() const
{
    return QString::fromUtf8(name());
}

// Id "Foo" with suffix 3 becomes "Foo3", interned like any other name; an invalid id contributes
// no text.
Id Id::withSuffix(qint64 suffix) const
{
    return fromName(name() + QByteArray::number(suffix));
}

Id Id::withSuffix(QStringView suffix) const
{
    return fromName(name() + suffix.toUtf8());
}

Id Id::withPrefix(QStringView prefix) const
{
    return fromName(prefix.toUtf8() + name());
}

QDataStream &operator<<(QDataStream &stream, Id id)
{
    return stream << id.name();
}

// An empty name, as written for an invalid id, reads back as an invalid id.
QDataStream &operator>>(QDataStream &stream, Id &id)
{
    QByteArray name;
    stream >> name;
    id = Id::fromName(name);
    return stream;
}

QDebug operator<<(QDebug debug, Id id)
{
    return debug << id.name();
}

} // namespace Utils
