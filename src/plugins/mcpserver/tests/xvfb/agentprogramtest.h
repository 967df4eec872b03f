#pragma once

// build/bin/orvex on Xvfb with a project of one active page open, its MCP
// endpoint found in its log and its bearer secret in its settings, and a
// session opened: what the whole-program tests of the tools start from.

#include <mcpserver/testsupport/httpclient.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/testsupport/programtest.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

namespace McpProgramTest {

constexpr int Timeout = 60000;

class AgentProgramTest : public DesignerCoreTest::ProgramTest
{
protected:
    void SetUp() override
    {
        using namespace DesignerCore;
        ProgramTest::SetUp();
        writeProject("Agent", [&](ProjectModel &model, ProjectStorage &storage) {
            page = model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"});
            model.setActivePage(page);
            fillProject(model, storage);
        });
        changeFileBeforeStart();

        // The endpoint says when a body has arrived and when it answered,
        // the display's drops say when they are taken, and a write that
        // meets another writer's change says that it waits.
        programEnvironment.insert("QT_LOGGING_RULES", "zizidozivez.mcpserver.http.debug=true;qt.qpa.xdnd.debug=true;"
                                                      "zel.designercore.projectwrites.debug=true");
        startAgain();
    }

    // The program started on the project, its endpoint found and a session
    // opened; again after the program has ended.
    void startAgain()
    {
        ASSERT_TRUE(startAndOpen(QDeadlineTimer(3 * Timeout), programEnvironment));
        log.clear();
        const QRegularExpression listening("the designer tools server listens on port (\\d+)");
        port = 0;
        ASSERT_TRUE(TestSupport::pollUntil(QDeadlineTimer(Timeout), [&] {
            log += program.output();
            port = quint16(listening.match(log).captured(1).toUInt());
            return port != 0;
        })) << log.toStdString();
        QFile secretFile(home.filePath("settings/Tarnwick/mcp-server-secret"));
        ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
        authorization = "Authorization: Bearer " + secretFile.readAll().trimmed().toStdString();
        HttpClient client;
        ASSERT_TRUE(client.connect(port));
        session = openMcpSession(client, port, {authorization});
        ASSERT_FALSE(session.empty());
    }

    // What a test adds to the project before the program opens it, through
    // the model and then as another program would.
    virtual void fillProject(DesignerCore::ProjectModel &, DesignerCore::ProjectStorage &) {}
    virtual void changeFileBeforeStart() {}

    DesignerCore::PageId page;
    QProcessEnvironment programEnvironment;
    QString log;
    quint16 port = 0;
    std::string authorization;
    // The "Mcp-Session-Id: <id>" header of the session.
    std::string session;
};

} // namespace McpProgramTest
