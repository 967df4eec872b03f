/*
 * Turns an exception into a sentence for the user by testing its type against a list of known
 * failures. failureReason() first asks actionableFailureReason(), then adds the cases the user can
 * do little about, and ends with a general text or the exception's own. The tests run from top to
 * bottom and the first match wins, so a derived class has to stand before its base.
 */
#include "failurereason.h"

#include <sqlite/sqliteexception.h>

#include <sqlite3.h>

#include <filesystem>
#include <format>
#include <new>

namespace ProjectManagement {

// Matches classes derived from Kind as well, which is why the order of the tests matters.
template<typename Kind>
static bool is(const std::exception &error)
{
    return dynamic_cast<const Kind *>(&error) != nullptr;
}

std::optional<std::string> actionableFailureReason(const std::exception &error)
{
    using namespace Sqlite;
    // The exception's message is read as the file path: "/a/b/x.orvex" names the folder "/a/b".
    if (const auto *wrongPath = dynamic_cast<const WrongFilePath *>(&error)) {
        const std::filesystem::path file(wrongPath->message().toStdString());
        return std::format("the folder \"{}\" does not exist or is not a folder", file.parent_path().string());
    }
    if (is<DatabaseFilePathIsEmpty>(error))
        return "no file name was given";
    if (is<CannotOpenDirectoryPath>(error))
        return "a folder has the file's name";
    if (is<CannotOpen>(error))
        return "the file cannot be opened; check that its folder exists and may be written to";
    // Before the moved and read-only checks: the class is one of their kinds.
    if (is<DatabaseChangedByAnotherProgram>(error))
        return "the file was changed by another program while it was open; nothing more is saved into it, close "
               "the project and open it again";
    if (is<CannotWriteToMovedDatabase>(error))
        return "the file was renamed, moved or deleted while it was open; close the project and open the file "
               "where it is now";
    if (is<CannotWriteToReadOnlyConnection>(error))
        return "the file or its folder is read-only";
    if (is<StatementIsBusy>(error) || is<ConnectionIsLocked>(error) || is<DatabaseIsBusy>(error) || is<DeadLock>(error))
        return "another program is using the file; close it and try again";
    // Asked before the general input/output test, so that a full disk gets its own text.
    if (isDiskFull(error))
        return "the disk is full";
    if (is<DatabaseExceedsMaximumFileSize>(error) || is<TooBig>(error))
        return "the file has grown too large";
    if (is<InputOutputError>(error))
        return "the disk could not be read or written; check that it is connected and has free space";
    if (is<std::bad_alloc>(error))
        return "there is not enough memory";
    return std::nullopt;
}

std::string failureReason(const std::exception &error)
{
    using namespace Sqlite;
    if (std::optional<std::string> reason = actionableFailureReason(error))
        return *std::move(reason);
    if (is<NotADatabase>(error))
        return "the file is not an Orvex project";
    // Undo and redo apply stored changes through a layer that names no
    // class for damaged ones either.
    if (const auto *unknown = dynamic_cast<const UnknowError *>(&error);
        is<DatabaseIsCorrupt>(error)
        || (unknown && unknown->message().toStringView() == std::string_view(sqlite3_errstr(SQLITE_CORRUPT)))) {
        // Reached by the corruption class, or by an unknown error whose message equals SQLite's
        // text for SQLITE_CORRUPT; a longer message would not match.
        return "the file is damaged";
    }
    if (is<ExecutionInterrupted>(error))
        return "it was interrupted";
    // Catches what is left of the database layer, so new tests for its classes belong above this
    // one.
    if (is<Sqlite::Exception>(error))
        return "the project file could not be read or written (the log has the details)";
    // Exceptions from outside the database layer are shown with their own text, so it should be
    // fit for users.
    return error.what();
}

} // namespace ProjectManagement
