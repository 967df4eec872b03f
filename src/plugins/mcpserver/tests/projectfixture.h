/*
 * Gives each test a project of its own in a temporary directory and runs the designer tools
 * against it in process. A call goes as JSON text through Mcp::callTool, and the answer is parsed
 * into a CallAnswer that the helpers reduce to ids or objects. rows and execute go past the tools
 * to the project database, so a test can check or prepare what is stored. A test may call close
 * and then open to reopen the same project, because path and directory live as long as the
 * fixture.
 */
#pragma once

// A project file on disk attached to a project model, and the designer tools
// running over it, as the plugin sets them up in the program.

#include "mcptestsupport.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectresources.h>
#include <mcpserver/commands.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <sqlite/sqlitereadstatement.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <filesystem>
#include <format>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace McpTest {

class OpenProjectAccess : public Mcp::ProjectAccess
{
public:
    bool isProjectOpen() const override { return open; }
    // The flag decides, not the stored identity: after a close, project still holds its old values
    // but an empty identity is returned.
    Mcp::ProjectIdentity currentProject() const override { return open ? project : Mcp::ProjectIdentity{}; }
    bool open = false;
    Mcp::ProjectIdentity project;
};

// One tools/call answer, taken apart.
struct CallAnswer
{
    QJsonObject object;

    QJsonArray content() const { return object["content"].toArray(); }
    // The first content item's text: the tool's result JSON.
    QString text() const { return content().at(0).toObject()["text"].toString(); }
    // The text item is itself a JSON document and needs a second parse. Text that is not a JSON
    // object gives an empty object, so error() is then empty too.
    QJsonObject result() const { return QJsonDocument::fromJson(text().toUtf8()).object(); }
    QString error() const { return result()["error"].toString(); }
    // A missing flag reads as false, which makes such an answer count as a success.
    bool isError() const { return object["isError"].toBool(); }
};

class ProjectFixture : public ::testing::Test
{
protected:
    ProjectFixture()
    {
        // Has to come before open(), which brings up the project's databases.
        Sqlite::LibraryInitializer::initialize();
        open();
    }

    ~ProjectFixture() override { close(); }

    void open()
    {
        // The cache on disk, as in the program, so that it outlives a close.
        resources = std::make_unique<DesignerCore::ProjectResources>(
            path, &observers, nullptr, DesignerCore::ProjectActivationContext{dir.filePath("cache").toStdString()});
        current = &resources->storage();
        model.attachProject(resources->storage(), resources->cacheStorage());
        access.open = true;
        // The display name is the file name without its extension: "Project.orvex" becomes
        // "Project".
        access.project = {path, std::filesystem::path(path).stem().string()};
    }

    void close()
    {
        // Turned off first, so that the tools see no open project while it is taken apart.
        access.open = false;
        // Makes a second close harmless, as when a test closes the project itself and the
        // destructor closes it again.
        if (!resources)
            return;
        // The model was attached to storages that belong to resources, so it has to let go of them
        // before resources is destroyed.
        model.detachProject();
        current = nullptr;
        resources.reset();
    }

    CallAnswer call(std::string_view name, std::string_view arguments = "{}")
    {
        const std::string answer = Mcp::callTool(commands, name, arguments);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(answer), &error);
        // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns
        // a value. After a parse failure the caller goes on with an empty object.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << answer;
        return {document.object()};
    }

    // The result of a call that must succeed.
    QJsonObject succeed(std::string_view name, std::string_view arguments = "{}")
    {
        const CallAnswer answer = call(name, arguments);
        EXPECT_FALSE(answer.isError()) << name << " " << arguments << ": " << answer.text().toStdString();
        return answer.result();
    }

    QJsonObject node(int id, int maxDepth = 4)
    {
        // Doubled braces are literal ones in std::format: node(7) sends {"nodeId":7,"maxDepth":4}.
        return succeed("get_node", std::format(R"({{"nodeId":{},"maxDepth":{}}})", id, maxDepth))["tree"].toObject();
    }

    int createPage(std::string_view name)
    {
        // The name is inserted unescaped, so it must not contain quotes or backslashes. A result
        // without a pageId gives 0.
        return succeed("create_page", std::format(R"({{"displayName":"{}"}})", name))["pageId"].toInt();
    }

    // The ids that one apply_changes call created.
    std::vector<int> apply(std::string_view changes)
    {
        // Takes the change objects separated by commas, without the enclosing brackets, which are
        // added here.
        const QJsonObject result = succeed("apply_changes", std::format(R"({{"changes":[{}]}})", changes));
        std::vector<int> ids;
        for (const QJsonValue id : result["created"].toArray())
            ids.push_back(id.toInt());
        return ids;
    }

    std::vector<std::string> rows(std::string_view sql)
    {
        Sqlite::SingleThreadedDatabase &database = resources->projectDatabase();
        // Declared before the statement, so the lock is held while the statement is prepared, run
        // and destroyed.
        Sqlite::DatabaseLockGuard lock{database};
        // Reads a single column, so the query must select exactly one. Integers are turned into
        // decimal text, letting tests compare every row as a string.
        Sqlite::ReadStatement<1> statement(sql, database);
        std::vector<std::string> out;
        statement.readCallback([&](Sqlite::ValueView value) {
            out.emplace_back(value.type() == Sqlite::ValueType::Integer ? std::to_string(value.toInteger())
                                                                        : std::string(value.toStringView()));
        });
        return out;
    }

    void execute(std::string_view sql)
    {
        Sqlite::SingleThreadedDatabase &database = resources->projectDatabase();
        Sqlite::DatabaseLockGuard lock{database};
        // Runs directly on the database, with no tool call and no call to the model.
        database.execute(sql);
    }

    std::vector<std::string> history() { return rows("SELECT description FROM history ORDER BY id"); }

    QTemporaryDir dir;
    // Initialised from dir, which therefore has to be declared before it.
    std::string path = dir.filePath("Project.orvex").toStdString();
    DesignerCore::ProjectModelObservers observers;
    std::unique_ptr<DesignerCore::ProjectResources> resources;
    DesignerCore::ProjectStorageInterface *current = nullptr;
    DesignerCore::ProjectModel model{&current, &observers, nullptr, nullptr};
    OpenProjectAccess access;
    Mcp::Commands commands{&access, &model};
};

} // namespace McpTest
