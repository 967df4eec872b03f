#pragma once

// What a test of the whole program (build/bin/orvex on a display of its own)
// shares: a home of its own, a project file in the projects folder written
// before the start, and the start that waits until the project shows.

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/testsupport/projectfilesetup.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <testsupport/treepaths.h>

namespace DesignerCoreTest {

using ProjectEdit = std::function<void(DesignerCore::ProjectModel &, DesignerCore::ProjectStorage &)>;

// One page, "Page 1", the active one.
inline void onePage(DesignerCore::ProjectModel &model, DesignerCore::ProjectStorage &)
{
    using namespace DesignerCore;
    model.setActivePage(model.createPage(PageCreationRequest{NodeId{}, false, "Page1", "Page 1"}));
}

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sqlite::LibraryInitializer::initialize();
        DesignerCore::registerIdMetaTypes();
        ASSERT_TRUE(QDir().mkpath(program.projectsFolder()));
    }

    // Makes the projects folder's `name`.orvex the test's file.
    void useProject(const QString &name) { file = program.projectsFolder() + '/' + name + QStringLiteral(".orvex"); }

    // Where a test's own writes of its file keep their cache.
    QString prepareCache() const { return home.filePath(QStringLiteral("prepare-cache")); }

    // Writes the projects folder's `name`.orvex with `edit` run in one
    // transaction, "Set up", and makes it the test's file.
    void writeProject(const QString &name, const ProjectEdit &edit = onePage)
    {
        useProject(name);
        editProjectFile(file.toStdString(), prepareCache().toStdString(),
                        [&](DesignerCore::ProjectModel &model, DesignerCore::ProjectStorage &storage) {
                            DesignerCore::ProjectModelTransaction transaction{model, "Set up"};
                            edit(model, storage);
                        });
    }

#ifdef ORVEX_PROGRAM
    // Starts the program and opens the first project of the welcome page,
    // waiting until the render process has drawn it.
    ::testing::AssertionResult startAndOpen(const QDeadlineTimer &deadline, const QProcessEnvironment &extra = {})
    {
        if (!program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)), extra))
            return ::testing::AssertionFailure() << "the program did not show its window";
        if (!program.openFirstProject(deadline))
            return ::testing::AssertionFailure() << program.output().toStdString();
        return ::testing::AssertionSuccess();
    }
#endif

    QTemporaryDir home;
    TestSupport::WholeProgram program{home.path()};
    QString file;
};

} // namespace DesignerCoreTest
