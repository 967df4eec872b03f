#pragma once

#include "sqlitedatabase.h"
#include "sqliteglobal.h"

#include <exception>
#include <mutex>

namespace Sqlite {

namespace Internal {

enum class BeginKind { Deferred, Immediate, Exclusive };

// Locks the database, begins a transaction and rolls it back unless it was
// committed. A throwing guard lets a failed rollback escape from its
// destructor only when no other exception is in flight.
template<typename DatabaseType, BeginKind beginKind, bool throwingDestructor>
class TransactionGuard
{
public:
    explicit TransactionGuard(DatabaseType &database, const SourceLocation &location = {})
        : m_database(database)
        , m_lock(database)
        , m_location(location.orHere())
    {
        if constexpr (beginKind == BeginKind::Deferred)
            m_database.deferredBegin(m_location);
        else if constexpr (beginKind == BeginKind::Immediate)
            m_database.immediateBegin(m_location);
        else
            m_database.exclusiveBegin(m_location);
    }

    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    ~TransactionGuard() noexcept(!throwingDestructor)
    {
        if (m_committed)
            return;

        if constexpr (throwingDestructor) {
            if (std::uncaught_exceptions() == 0) {
                m_database.rollback(m_location);
                return;
            }
        }
        try {
            m_database.rollback(m_location);
        } catch (...) {
        }
    }

    void commit()
    {
        m_database.commit(m_location);
        m_committed = true;
        m_lock.unlock();
    }

private:
    DatabaseType &m_database;
    std::unique_lock<DatabaseType> m_lock;
    bool m_committed = false;
    SourceLocation m_location;
};

} // namespace Internal

// Takes the file's read lock at the first read: a run of reads sees one
// state of the file and locks it once.
template<typename DatabaseType>
class DeferredTransaction final
    : public Internal::TransactionGuard<DatabaseType, Internal::BeginKind::Deferred, true>
{
public:
    using Internal::TransactionGuard<DatabaseType, Internal::BeginKind::Deferred, true>::TransactionGuard;
};

template<typename DatabaseType>
class ImmediateTransaction final
    : public Internal::TransactionGuard<DatabaseType, Internal::BeginKind::Immediate, true>
{
public:
    using Internal::TransactionGuard<DatabaseType, Internal::BeginKind::Immediate, true>::TransactionGuard;
};

template<typename DatabaseType>
class ExclusiveTransaction final
    : public Internal::TransactionGuard<DatabaseType, Internal::BeginKind::Exclusive, true>
{
public:
    using Internal::TransactionGuard<DatabaseType, Internal::BeginKind::Exclusive, true>::TransactionGuard;
};

template<typename DatabaseType>
class ExclusiveNonThrowingDestructorTransaction final
    : public Internal::TransactionGuard<DatabaseType, Internal::BeginKind::Exclusive, false>
{
public:
    using Internal::TransactionGuard<DatabaseType, Internal::BeginKind::Exclusive, false>::TransactionGuard;
};

template<typename DatabaseType>
DeferredTransaction(DatabaseType &) -> DeferredTransaction<DatabaseType>;
template<typename DatabaseType>
DeferredTransaction(DatabaseType &, const SourceLocation &) -> DeferredTransaction<DatabaseType>;
template<typename DatabaseType>
ImmediateTransaction(DatabaseType &) -> ImmediateTransaction<DatabaseType>;
template<typename DatabaseType>
ImmediateTransaction(DatabaseType &, const SourceLocation &) -> ImmediateTransaction<DatabaseType>;
template<typename DatabaseType>
ExclusiveTransaction(DatabaseType &) -> ExclusiveTransaction<DatabaseType>;
template<typename DatabaseType>
ExclusiveTransaction(DatabaseType &, const SourceLocation &) -> ExclusiveTransaction<DatabaseType>;
template<typename DatabaseType>
ExclusiveNonThrowingDestructorTransaction(DatabaseType &) -> ExclusiveNonThrowingDestructorTransaction<DatabaseType>;
template<typename DatabaseType>
ExclusiveNonThrowingDestructorTransaction(DatabaseType &, const SourceLocation &)
    -> ExclusiveNonThrowingDestructorTransaction<DatabaseType>;

// Runs a run of reads in one read transaction: on their own, each of
// thousands of reads takes and gives back the file's read lock. Within a
// transaction already open (which holds the lock flag) the reads just run.
template<typename DatabaseType, typename Reads>
void inOneRead(DatabaseType *database, Reads &&reads)
{
    if (!database || database->isLocked()) {
        reads();
        return;
    }
    DeferredTransaction transaction{*database};
    reads();
    transaction.commit();
}

} // namespace Sqlite
