#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_session;
struct sqlite3_changeset_iter;
struct sqlite3_changegroup;

namespace Sqlite {

// Where an exception of this layer was raised. Every throwing operation takes
// one as its last argument; an empty one stands for "the operation itself".
struct SourceLocation
{
    const char *fileName = nullptr;
    const char *functionName = nullptr;
    std::uint32_t line = 0;

    static constexpr SourceLocation current(const char *fileName = __builtin_FILE(),
                                            const char *functionName = __builtin_FUNCTION(),
                                            std::uint32_t line = __builtin_LINE()) noexcept
    {
        return {fileName, functionName, line};
    }

    constexpr bool isEmpty() const noexcept { return fileName == nullptr; }

    // The location itself, or where this is called when it is empty.
    constexpr SourceLocation orHere(const char *fileName = __builtin_FILE(),
                                    const char *functionName = __builtin_FUNCTION(),
                                    std::uint32_t line = __builtin_LINE()) const noexcept
    {
        return isEmpty() ? SourceLocation{fileName, functionName, line} : *this;
    }
};

enum class JournalMode : std::uint8_t { Delete, Truncate, Persist, Memory, Wal };
enum class OpenMode : std::uint8_t { ReadOnly, ReadWrite };
enum class LockingMode : std::uint8_t { Default, Normal, Exclusive };
enum class Synchronous : std::uint8_t { Default, Off, Normal, Full, Extra };

using BlobView = std::span<const std::byte>;

} // namespace Sqlite
