// The build's sample-project tool removes its output before writing it, so
// what it takes for that output matters.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <testsupport/treepaths.h>

namespace {

struct ToolRun
{
    // Stands for a run without a normal exit; no test expects it.
    int exitCode = -1;
    QStringList files;
};

ToolRun runTool(const QStringList &arguments)
{
    // Fresh for each run and also the working directory, so a relative output name lands here. The
    // listing is taken before the folder is removed on return.
    QTemporaryDir folder;
    QProcess tool;
    tool.setWorkingDirectory(folder.path());
    tool.start(TestSupport::buildPath(QStringLiteral(MAKE_SAMPLE_PROJECT)), arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    // Hidden files count too, so a leftover starting with a dot would show up.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QDir(folder.path()).entryList(QDir::Files | QDir::Hidden)};
}

} // namespace

TEST(MakeSampleProject, OptionsAreNeverTakenForTheOutputFile)
{
    // Help requests exit with 0, misuse with 2. {""} passes one empty argument, so argc is 2,
    // while {} passes none and argc is 1.
    const struct
    {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{"--help"}, 0},
        {{"-h"}, 0},
        {{"-o"}, 2},
        {{""}, 2},
        {{}, 2},
        {{"a.orvex", "b.orvex"}, 2},
    };
    for (const auto &example : cases) {
        const ToolRun run = runTool(example.arguments);
        EXPECT_EQ(run.exitCode, example.exitCode) << example.arguments.join(' ').toStdString();
        // Even a correct exit code fails here if the tool left a file behind.
        EXPECT_TRUE(run.files.isEmpty()) << example.arguments.join(' ').toStdString() << ": "
                                         << run.files.join(' ').toStdString();
    }
}

TEST(MakeSampleProject, WritesTheNamedProject)
{
    const ToolRun run = runTool({"sample.orvex"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.files.contains("sample.orvex"));
}
