#include "projectfilecheck.h"

#include "projectstorageschema.h"

#include <designercore/model/exceptions.h>

#include <sqlite3.h>

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <format>
#include <fstream>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DesignerCore {

namespace {

Q_LOGGING_CATEGORY(fileCheckLog, "zel.designercore.projectfile", QtWarningMsg)

namespace fs = std::filesystem;
using Reason = ProjectFileRefused::Reason;

constexpr std::string_view sqliteMagic{"SQLite format 3\0", 16};
unsigned bigEndian(const std::string &bytes, std::size_t offset, std::size_t count)
{
    unsigned value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

std::string readHeader(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::string header(100, '\0');
    stream.read(header.data(), std::streamsize(header.size()));
    header.resize(std::size_t(std::max<std::streamsize>(stream.gcount(), 0)));
    return header;
}

// What the header alone tells; returns whether the file is in WAL mode.
bool checkHeader(const std::string &path, std::uintmax_t size)
{
    if (size == 0)
        throw ProjectFileRefused(Reason::NotAProject, "the file is empty");
    const std::string header = readHeader(path);
    const std::size_t compared = std::min(header.size(), sqliteMagic.size());
    if (std::string_view(header).substr(0, compared) != sqliteMagic.substr(0, compared))
        throw ProjectFileRefused(Reason::NotAProject, {});
    if (header.size() < 100)
        throw ProjectFileRefused(Reason::Damaged, "the file is cut short");

    unsigned pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        throw ProjectFileRefused(Reason::Damaged, "its page size is invalid");
    if (size % pageSize != 0)
        throw ProjectFileRefused(Reason::Damaged, "the file is cut short");
    const bool wal = header[18] == 2 && header[19] == 2;
    // A checkpoint writes the first page first: one that a killed session
    // left unfinished counts pages that only the log holds yet.
    std::error_code error;
    const bool logged = wal && fs::file_size(path + "-wal", error) > 0 && !error;
    // The page count is valid when the change counter matches its copy.
    const unsigned pages = bigEndian(header, 28, 4);
    if (!logged && pages > 0 && bigEndian(header, 92, 4) == bigEndian(header, 24, 4) && size / pageSize < pages)
        throw ProjectFileRefused(Reason::Damaged, "the file is cut short");

    return wal;
}

// SQLite opens a file it may not write read-only without a word, and its
// log needs the folder; the first edit would fail, so the opening does. What
// lies beside the file in the place of its log or journal must be a file.
void checkWritable(const std::string &path)
{
    if (mayNotWrite(path))
        throw ProjectFileRefused(Reason::ReadOnly, "the file may not be written");
    const fs::path folder = fs::path(path).parent_path();
    if (mayNotWrite(folder.empty() ? fs::path(".") : folder))
        throw ProjectFileRefused(Reason::ReadOnly, "its folder may not be written");
    // SQLite would say no more than that the file is read-only, or that it
    // cannot open what is not a file.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path companion = path + suffix;
        std::error_code error;
        const fs::file_status status = fs::status(companion, error);
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            throw ProjectFileRefused(Reason::Damaged,
                                     std::format("the file \"{}\" beside it is not a regular file",
                                                 companion.filename().string()));
        }
        if (fs::exists(status) && mayNotWrite(companion)) {
            throw ProjectFileRefused(Reason::ReadOnly,
                                     std::format("the file \"{}\" beside it may not be written",
                                                 companion.filename().string()));
        }
    }
}

class Inspection
{
public:
    Inspection(const std::string &path, bool wal)
    {
        // A WAL file read through a read-only connection would leave its
        // -wal and -shm files behind; a writing connection that only reads
        // removes them again and leaves the file's bytes as they are.
        const bool logExisted = wal && fs::exists(path + "-wal");
        const int flags = wal ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        const int result = sqlite3_open_v2(path.c_str(), &m_connection, flags, nullptr);
        if (result != SQLITE_OK)
            fail(result);
        // A log from an earlier run stays for the project to recover.
        if (logExisted)
            sqlite3_db_config(m_connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(m_connection, 2000);
    }

    ~Inspection() { sqlite3_close_v2(m_connection); }

    std::vector<std::string> texts(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (const int result = sqlite3_prepare_v2(m_connection, sql, -1, &statement, nullptr); result != SQLITE_OK)
            fail(result);
        std::vector<std::string> rows;
        int result;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            rows.emplace_back(text ? text : "");
        }
        sqlite3_finalize(statement);
        if (result != SQLITE_DONE)
            fail(result);
        return rows;
    }

    long long number(const char *sql)
    {
        const std::vector<std::string> rows = texts(sql);
        return rows.empty() ? 0 : std::stoll(rows.front());
    }

private:
    [[noreturn]] void fail(int result)
    {
        const std::string message = m_connection ? sqlite3_errmsg(m_connection) : sqlite3_errstr(result);
        switch (result & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            // Orvex windows exclude each other by the file lock before.
            throw ProjectFileRefused(Reason::Busy, {});
        default:
            throw ProjectFileRefused(Reason::Damaged, message);
        }
    }

    sqlite3 *m_connection = nullptr;
};

} // namespace

ProjectFileLock::ProjectFileLock(const std::string &path)
{
    if (path.empty())
        return;
    // Without waiting: another program's FIFO in the file's place would
    // hold the open until something wrote to it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (descriptor < 0)
        return;
    struct stat status{};
    if (::fstat(descriptor, &status) == 0 && !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw ProjectFileRefused(Reason::NotAProject, "it is not a regular file");
    }
    // flock, not fcntl: SQLite's own locks are fcntl locks, which this must
    // neither take nor release.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            throw ProjectFileRefused(Reason::InUse, {});
        qCWarning(fileCheckLog) << "The project file cannot be locked:" << path.c_str();
        return;
    }
    m_descriptor = descriptor;
}

ProjectFileLock::~ProjectFileLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool mayNotWrite(const std::filesystem::path &path)
{
    if (::access(path.c_str(), W_OK) == 0)
        return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

std::vector<std::string> checkProjectFile(const std::string &path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    // What cannot be read is left for the database to report.
    if (error)
        return {};
    const bool wal = checkHeader(path, size);
    checkWritable(path);

    Inspection inspection(path, wal);
    const std::vector<std::string> tables = inspection.texts(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    const long long applicationId = inspection.number("PRAGMA main.application_id");
    const long long userVersion = inspection.number("PRAGMA main.user_version");

    const auto isProjectTable = [](const std::string &table) {
        return std::ranges::find(ProjectStorageSchema::tableNames, std::string_view(table))
               != ProjectStorageSchema::tableNames.end();
    };
    const auto hasTable = [&](std::string_view table) { return std::ranges::find(tables, table) != tables.end(); };

    if (applicationId == projectApplicationId) {
        // The schema only ever gains tables; a version number is not ours.
        if (userVersion != 0)
            throw ProjectFileRefused(Reason::NewerVersion, {});
    } else if (applicationId != 0) {
        throw ProjectFileRefused(Reason::NotAProject, "it belongs to another program");
    } else if (userVersion != 0) {
        throw ProjectFileRefused(Reason::NotAProject, "it belongs to another program");
    } else if (tables.empty()) {
        throw ProjectFileRefused(Reason::NotAProject, "the database is empty");
    } else if (!std::ranges::all_of(tables, isProjectTable)) {
        throw ProjectFileRefused(Reason::NotAProject, "it holds the tables of another program");
    }

    if (const std::vector<std::string> check = inspection.texts("PRAGMA quick_check(1)");
        check.empty() || check.front() != "ok") {
        throw ProjectFileRefused(Reason::Damaged, check.empty() ? std::string() : check.front());
    }

    std::vector<std::string> notes;
    if (!hasTable("history"))
        notes.emplace_back("its undo history is missing; the project opens without undo history");
    return notes;
}

bool usesRollbackJournal(const std::string &path)
{
    const std::string header = readHeader(path);
    return header.size() == 100 && std::string_view(header).starts_with(sqliteMagic) && header[18] == 1
           && header[19] == 1;
}

} // namespace DesignerCore
