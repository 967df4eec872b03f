/*
 * Checks command line parsing, the help, version and failure texts, message collection and the
 * high DPI setting by comparing exact results. The parser cases pass their arguments through Args,
 * which supplies a writable argc/argv pair and turns what the parser kept back into strings.
 * Option rows are first pinned on their own through row() and then again inside the whole help
 * text. The two collector tests depend on the order in which message handlers are installed, and
 * one of them ends a child process with a fatal message.
 */
#include "commandline.h"
#include <app/testsupport/programtestsupport.h>

#include <extensionsystem/pluginspec.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

using namespace App;

namespace {

struct Args
{
    // The list copy shares its bytes with the caller until the non-const loop and data() detach
    // it. The pointers therefore lead into buffers owned by storage, and storage must not be
    // changed afterwards.
    explicit Args(const QList<QByteArray> &list)
        : storage(list)
    {
        for (QByteArray &arg : storage)
            pointers.push_back(arg.data());
    }
    int argc() const { return int(pointers.size()); }
    // No null pointer follows the last entry, so argc() is the only bound for a reader.
    char **argv() { return pointers.data(); }

    // The options carry raw char pointers, not copies, so call this while the Args object is still
    // alive.
    QStringList kept(const StartupOptions &options) const
    {
        QStringList result;
        for (char *arg : options.applicationArguments)
            result << QString::fromLocal8Bit(arg);
        return result;
    }

    QList<QByteArray> storage;
    std::vector<char *> pointers;
};

QString row(const QString &name, const QString &parameter, const QString &description)
{
    QString text;
    QTextStream str(&text);
    formatOptionRow(str, name, parameter, description);
    str.flush();
    return text;
}

} // namespace

// Options taken with a value vanish from the kept list together with that value, whereas -tcs is
// reported as handled and still kept. Repeated -pluginpath values add up in order.
TEST(CommandLine, PreParseTakesItsOwnOptionsAndKeepsTheRest)
{
    Args args({"orvex", "-settingspath", "/tmp/s", "-pluginpath", "a", "-load", "core",
               "-pluginpath", "b", "-tcs", "-clientid", "two", "-user-library-path", "/opt/lib",
               "-pid", "42", "-style", "fusion", "file.orvex"});
    const StartupOptions options = parseCommandLine(args.argc(), args.argv());
    EXPECT_EQ(options.settingsPath, QStringLiteral("/tmp/s"));
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(options.pluginPaths, (QStringList{"a", "b"}));
    EXPECT_EQ(options.clientId, QStringLiteral("two"));
    EXPECT_EQ(options.userLibraryPath, std::optional<QString>(QStringLiteral("/opt/lib")));
    EXPECT_TRUE(options.cleanSettings);
    EXPECT_FALSE(options.testMode);
    // Neither -client nor -block is among the arguments, so the flag has to follow from the others
    // given here.
    EXPECT_TRUE(options.connectToRunningInstance);
    EXPECT_EQ(options.handledArguments,
              (QStringList{"-settingspath", "/tmp/s", "-pluginpath", "a", "-pluginpath", "b", "-tcs",
                           "-clientid", "two", "-user-library-path", "/opt/lib"}));
    EXPECT_EQ(args.kept(options),
              (QStringList{"orvex", "-load", "core", "-tcs", "-pid", "42", "-style", "fusion", "file.orvex"}));
}

TEST(CommandLine, PreParseEdgeCases)
{
    struct Case
    {
        QList<QByteArray> arguments;
        QStringList kept;
        // A case written as {} gives a null string, which compares equal to an empty one, so it
        // covers both.
        QString settingsPath;
        bool testMode;
        bool connect;
    };
    const QList<Case> cases = {
        // A value-taking option at the end is an ordinary argument.
        {{"orvex", "-settingspath"}, {"orvex", "-settingspath"}, {}, false, false},
        // The last occurrence wins.
        {{"orvex", "-settingspath", "a", "-settingspath", "b"}, {"orvex"}, "b", false, false},
        {{"orvex", "-test", "core"}, {"orvex", "-test", "core"}, {}, true, false},
        {{"orvex", "-client", "f"}, {"orvex", "-client", "f"}, {}, false, true},
        {{"orvex", "-block"}, {"orvex", "-block"}, {}, false, true},
        // Comparison is exact.
        {{"orvex", "-Client", "-TCS"}, {"orvex", "-Client", "-TCS"}, {}, false, false},
    };
    for (const Case &c : cases) {
        Args args(c.arguments);
        const StartupOptions options = parseCommandLine(args.argc(), args.argv());
        const std::string label = QString::fromLatin1(c.arguments.join(' ')).toStdString();
        EXPECT_EQ(args.kept(options), c.kept) << label;
        EXPECT_EQ(options.settingsPath, c.settingsPath) << label;
        EXPECT_EQ(options.testMode, c.testMode) << label;
        EXPECT_EQ(options.connectToRunningInstance, c.connect) << label;
        // None of the cases holds -tcs in lower case; the one with -TCS shows that a near match
        // does not switch the setting on.
        EXPECT_FALSE(options.cleanSettings) << label;
    }
}

// Four blanks of indent leave 30 characters for the option and at least one blank. "-load
// <plugin>" has 14, so 16 blanks follow: 4 + 14 + 16 = 34.
TEST(CommandLine, OptionRowsPutTheDescriptionAtColumn34)
{
    EXPECT_EQ(row("-load", "plugin", "Load it"),
              "    -load <plugin>" + QString(16, ' ') + "Load it\n");
    EXPECT_EQ(row("-presentationMode", {}, "Enable"), "    -presentationMode" + QString(13, ' ') + "Enable\n");
    // 29 characters still fit with one blank; 30 move to the next line.
    EXPECT_EQ(row(QString(29, 'x'), {}, "d"), "    " + QString(29, 'x') + " d\n");
    EXPECT_EQ(row(QString(30, 'x'), {}, "d"), "    " + QString(30, 'x') + "\n" + QString(34, ' ') + "d\n");
    EXPECT_EQ(row("-test <plugin>[,testfunction[:testdata]]...", {}, "Run"),
              "    -test <plugin>[,testfunction[:testdata]]...\n" + QString(34, ' ') + "Run\n");
    // The name alone has 22 characters and would fit. With the blank and the bracketed parameter
    // it has 37, so the wrap depends on both together.
    EXPECT_EQ(row("-capture-puppet-stream", "capture file", "Captures"),
              "    -capture-puppet-stream <capture file>\n" + QString(34, ' ') + "Captures\n");
}

TEST(CommandLine, HelpTextLayout)
{
    // The second argument is text already laid out as rows and appears unchanged after the head.
    // The assets entry has no options and must not leave a heading behind.
    const QString text = helpText(QStringLiteral("orvex"),
                                  QStringLiteral("    -profile                      Profile plugin loading\n"),
                                  {{"core", {{"-color", "color", "Override selected UI color"}}},
                                   {"assets", {}},
                                   {"zizidozivezbase", {{"-qml-lite-designer", {}, "Enable lite designer mode"}}}});
    const QString expected = QLatin1String(ExpectedHelpHead) + QStringLiteral(
        "    -profile                      Profile plugin loading\n"
        "\n"
        "Plugin: core\n"
        "    -color <color>                Override selected UI color\n"
        "\n"
        "Plugin: zizidozivezbase\n"
        "    -qml-lite-designer            Enable lite designer mode\n");
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST(CommandLine, VersionTextLayout)
{
    VersionInfo info;
    info.coreVersion = "0.6.0";
    info.qtVersion = "6.11.2";
    info.plugins = {{"core", "0.6.0", "The core plugin."}, {"assets", "0.6.0", "Assets"}};
    info.rightsNotice = "(C) Maker";
    // With revision and build number unset, their lines are missing altogether, not printed empty.
    EXPECT_EQ(versionText(info).toStdString(),
              "\nOrvex 0.6.0 based on Qt 6.11.2\n\n"
              "  core 0.6.0 The core plugin.\n"
              "  assets 0.6.0 Assets\n"
              "\n(C) Maker\n");

    // The same info is reused, so versions and notice carry over. Of the 40 revision characters
    // the first 10 are shown. Without plugins, the blank lines before and after the list both
    // remain.
    info.revision = "0123456789abcdef0123456789abcdef01234567";
    info.buildNumber = "77";
    info.plugins.clear();
    EXPECT_EQ(versionText(info).toStdString(),
              "\nOrvex 0.6.0 based on Qt 6.11.2\nFrom revision 0123456789\nBuild 77\n\n\n(C) Maker\n");
}

TEST(CommandLine, CoreFailureMessage)
{
    EXPECT_EQ(coreLoadFailureMessage("Core plugin is disabled."),
              QStringLiteral("Failed to load core: Core plugin is disabled."));
}

// A fatal message while the collector is installed goes to the display
// program with everything collected so far, then ends the process as usual.
TEST(MessageCollectorDeathTest, FatalMessageStartsTheDisplayProgramWithAllMessages)
{
    QTemporaryDir dir;
    const QString output = dir.filePath("shown.txt");
    const QString program = dir.filePath("show");
    {
        // The inner scope closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The text is written under a temporary name in the same directory and then renamed, so
        // the wait below cannot find a half-written file.
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" " + QFile::encodeName(output) + "\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The block runs in a child process, so the program setting, the collector and the abort do
    // not touch this one. The pattern is matched against the child's standard error.
    EXPECT_DEATH(
        {
            setFatalMessageProgram(program);
            MessageCollector collector;
            qWarning("first");
            qFatal("second");
        },
        "second");

    // The display program runs detached; wait for what it wrote.
    const QDeadlineTimer deadline(30000);
    // If time runs out the loop simply ends, and opening the file below reports the failure.
    while (!QFile::exists(output) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile shown(output);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    // Messages are joined by a newline with none at the end; printf '%s' adds nothing of its own.
    EXPECT_EQ(shown.readAll(), QByteArray("first\nsecond"));
}

TEST(MessageCollector, CollectsWhileItLivesAndPutsTheOldHandlerBack)
{
    // Must be installed before the collector, so that it is the handler the collector passes
    // messages on to and later restores. "inside" reaching both shows the first, "after" the
    // second.
    MessageCapture outer;
    {
        MessageCollector collector;
        qWarning("inside");
        EXPECT_EQ(collector.messages(), QStringList{"inside"});
    }
    qWarning("after");
    EXPECT_EQ(outer.messages(), (QStringList{"inside", "after"}));
}

// The policies run from 0 to 5, so 5 is the last accepted number while 6 and -1 lie just outside
// and give Round. Text that is no number converts to 0, which is Unset, yet a missing value gives
// Round and so cannot be treated as a plain 0.
TEST(CommandLine, HighDpiRoundingSettingFallsBackForValuesOutsideThePolicies)
{
    using Policy = Qt::HighDpiScaleFactorRoundingPolicy;
    const struct
    {
        QVariant value;
        Policy expected;
    } cases[] = {{QVariant(), Policy::Round},          {QVariant(2), Policy::Ceil},
                 {QVariant("5"), Policy::PassThrough}, {QVariant("round"), Policy::Unset},
                 {QVariant(99), Policy::Round},        {QVariant(-1), Policy::Round},
                 {QVariant(6), Policy::Round}};
    for (const auto &c : cases)
        EXPECT_EQ(highDpiRoundingPolicy(c.value), c.expected) << c.value.toString().toStdString();
}
