#pragma once

#include "sqliteglobal.h"
#include "sqlitevalue.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace Sqlite {

class BasicDatabase;
class SessionChangeSetIterator;

enum class ChangeSetOperation : std::uint8_t { Invalid, Insert, Update, Delete };

// Flags of applying a change-set, as SQLite defines them.
enum ChangeSetApplyFlag : int {
    NoSavePoint = 1,
    Invert = 2,
    IgnoreNoOpUpdates = 4,
    ForeignKeysNoAction = 8,
};

// A single-pass range over the rows of change-set bytes it does not own.
class SessionChangeSetView
{
public:
    SessionChangeSetView() = default;
    explicit SessionChangeSetView(BlobView data) noexcept
        : m_data(data)
    {}

    SessionChangeSetIterator begin() const;
    std::default_sentinel_t end() const noexcept { return {}; }

    BlobView data() const noexcept { return m_data; }

private:
    BlobView m_data;
};

// A change-set in SQLite's format, in memory allocated by SQLite.
class SessionChangeSet
{
public:
    SessionChangeSet() = default;
    // Takes memory allocated by SQLite.
    SessionChangeSet(void *data, int size) noexcept
        : m_data(data)
        , m_size(data ? size : 0)
    {}
    // Copies the bytes, for example of a change-set read from a table.
    explicit SessionChangeSet(BlobView blob);

    SessionChangeSet(const SessionChangeSet &) = delete;
    SessionChangeSet &operator=(const SessionChangeSet &) = delete;
    SessionChangeSet(SessionChangeSet &&other) noexcept;
    SessionChangeSet &operator=(SessionChangeSet &&other) noexcept;
    ~SessionChangeSet();

    const void *data() const noexcept { return m_data; }
    int size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    BlobView asBlobView() const noexcept
    {
        return m_data ? BlobView(static_cast<const std::byte *>(m_data), static_cast<std::size_t>(m_size))
                      : BlobView();
    }
    operator BlobView() const noexcept { return asBlobView(); }

    SessionChangeSetIterator begin() const;
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    void *m_data = nullptr;
    int m_size = 0;
};

struct ChangeSetValues
{
    std::optional<ValueView> newValue;
    std::optional<ValueView> oldValue;
};

// One row change, valid while its iterator stays on the row.
class ChangeSetTuple
{
public:
    std::string_view table;
    sqlite3_changeset_iter *iterator = nullptr;
    int columnCount = 0;
    ChangeSetOperation operation = ChangeSetOperation::Invalid;
    bool isIndirect = false;

    // Values SQLite does not record (for example unchanged columns of an
    // update) are absent.
    ChangeSetValues values(int column) const;
    std::optional<ValueView> newValue(int column) const;
    std::optional<ValueView> oldValue(int column) const;
};

class SessionChangeSetIterator
{
public:
    enum class State : std::uint8_t { Error = 0, Row = 1, End = 2 };

    using iterator_category = std::input_iterator_tag;
    using value_type = ChangeSetTuple;
    using difference_type = std::ptrdiff_t;

    SessionChangeSetIterator() = default;
    explicit SessionChangeSetIterator(BlobView data);
    SessionChangeSetIterator(SessionChangeSetIterator &&other) noexcept;
    SessionChangeSetIterator &operator=(SessionChangeSetIterator &&other) noexcept;
    SessionChangeSetIterator(const SessionChangeSetIterator &) = delete;
    SessionChangeSetIterator &operator=(const SessionChangeSetIterator &) = delete;
    ~SessionChangeSetIterator();

    ChangeSetTuple operator*() const;
    SessionChangeSetIterator &operator++();
    void operator++(int) { ++*this; }

    State state() const noexcept { return m_state; }
    long long index() const noexcept { return m_index; }

    friend bool operator==(const SessionChangeSetIterator &iterator, std::default_sentinel_t) noexcept
    {
        return iterator.m_state != State::Row;
    }

private:
    BlobView m_data;
    long long m_index = -1;
    sqlite3_changeset_iter *m_iterator = nullptr;
    State m_state = State::End;
};

// Combines change-sets: a row changed by several keeps the old values of the
// first and the new values of the last.
class ChangeGroup
{
public:
    ChangeGroup();
    ChangeGroup(const ChangeGroup &) = delete;
    ChangeGroup &operator=(const ChangeGroup &) = delete;
    ~ChangeGroup();

    void add(BlobView changeSet, const SourceLocation &location = {});
    SessionChangeSet output(const SourceLocation &location = {});

private:
    sqlite3_changegroup *m_group = nullptr;
};

SessionChangeSet mergeChangeSets(BlobView first, BlobView second, const SourceLocation &location = {});

// Applies with the layer's conflict policy: differing or conflicting rows
// are replaced, missing rows, constraint and foreign key conflicts omitted.
void applyChangeSet(BasicDatabase &database, BlobView changeSet, int flags, const SourceLocation &location = {});

} // namespace Sqlite
