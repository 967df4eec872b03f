#pragma once

#include <projectmanagement/testsupport/projectmanagerstack.h>

#include <projectmanagement/projectrepository.h>

#include <testsupport/files.h>
#include <utils/fileutils.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace ProjectManagementTest {

namespace fs = std::filesystem;

// Answers the access question as told and counts the questions.
class AccessAnswers : public ProjectManagement::FolderAccessQuestion
{
public:
    bool askRetry(const QString &, const QString &message) override
    {
        lastMessage = message;
        return ++asked < retries;
    }

    int asked = 0;
    int retries = 0;
    QString lastMessage;
};

// A home of its own, so that the desktop trash is one of the test's too.
class FolderTest : public ::testing::Test
{
protected:
    FolderTest()
    {
        useOwnHome(home.path());
    }

    fs::path folder() const { return Utils::toPath(home.path()) / "Orvex"; }
    fs::path trashFiles() const { return Utils::toPath(home.path()) / "data" / "Trash" / "files"; }

    static void write(const fs::path &path, const QByteArray &bytes = "x")
    {
        ASSERT_TRUE(TestSupport::writeFile(Utils::toQString(path), bytes));
    }

    static bool exists(const fs::path &path)
    {
        std::error_code error;
        return fs::exists(path, error);
    }

    static fs::path withSuffix(fs::path path, const char *suffix)
    {
        path += suffix;
        return path;
    }

    QTemporaryDir home;
};

} // namespace ProjectManagementTest

#include <sqlite3.h>

namespace ProjectManagementTest {

// One value of a query on a database file, as text; "error" when it fails.
inline std::string queryText(const fs::path &database, const char *sql)
{
    sqlite3 *connection = nullptr;
    std::string result = "error";
    if (sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // The program's SQLite locks exclusively by default.
        sqlite3_exec(connection, "PRAGMA locking_mode=normal", nullptr, nullptr, nullptr);
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW) {
            const auto text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char *>(text) : "NULL";
        } else {
            result = std::string("error: ") + sqlite3_errmsg(connection);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(connection);
    return result;
}

} // namespace ProjectManagementTest
