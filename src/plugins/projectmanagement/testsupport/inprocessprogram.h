#pragma once

// The program's plugins started in the test's own process, over a home of
// the test's own, with the database library set up first as main does.

#include <coreplugin/testsupport/coretestsupport.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <gtest/gtest.h>

namespace ProjectManagementTest {

// Base is CoreTest::ProgramTestBase, or RenderingProgramTestBase for render
// processes that draw.
template<typename Base = CoreTest::ProgramTestBase>
class InProcessProgram : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        // As main does before any plugin runs.
        Sqlite::LibraryInitializer::initialize();
    }

    // Starts the linked plugins; the project management plugin is one of them.
    void start()
    {
        this->startPlugins();
        m_management = Base::template startedPlugin<ProjectManagement::ProjectManagementPlugin>("projectmanagement");
        ASSERT_TRUE(m_management);
    }

    ProjectManagement::ProjectManagementPlugin *m_management = nullptr;
};

} // namespace ProjectManagementTest
