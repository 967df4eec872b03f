#include "childenvironment.h"

#include <utils/environment.h>

#include <gtest/gtest.h>

using Utils::Environment;

namespace {

// Value that child processes get, or nullopt when they do not get the name.
std::optional<QString> childValue(const QString &name)
{
    const auto entry = Environment::systemEnvironment().find(name);
    if (!entry || !entry->enabled)
        return std::nullopt;
    return entry->value;
}

} // namespace

// Every case runs in a process of its own, so the system environment is
// captured from the variables set at the start of the case.
TEST(ChildEnvironment, RestorationVariablesTakeOutWhatWasAddedForThisProgram)
{
    qputenv("_ZEL_LD_LIBRARY_PATH", "/opt/x/lib");
    qputenv("LD_LIBRARY_PATH", "/opt/x/lib:/usr/local/lib:/opt/x/lib");
    qputenv("_ZEL_ORVEX_TEST_UNSET", "/a");
    qunsetenv("ORVEX_TEST_UNSET");
    qputenv("_ZEL_ORVEX_TEST_SLASH", "/opt/x/lib/");
    qputenv("ORVEX_TEST_SLASH", ":/opt/x/lib::/b:");

    App::restoreChildProcessEnvironment(std::nullopt);

    // Both occurrences go; a trailing "/" names another path; empty parts vanish.
    EXPECT_EQ(childValue("LD_LIBRARY_PATH"), QStringLiteral("/usr/local/lib"));
    EXPECT_EQ(childValue("ORVEX_TEST_UNSET"), QString());
    EXPECT_EQ(childValue("ORVEX_TEST_SLASH"), QStringLiteral("/opt/x/lib:/b"));
    EXPECT_EQ(childValue("_ZEL_LD_LIBRARY_PATH"), std::nullopt);
    EXPECT_EQ(childValue("_ZEL_ORVEX_TEST_UNSET"), std::nullopt);
    EXPECT_EQ(childValue("_ZEL_ORVEX_TEST_SLASH"), std::nullopt);

    // The program's own environment stays as it was.
    EXPECT_EQ(qgetenv("LD_LIBRARY_PATH"), QByteArray("/opt/x/lib:/usr/local/lib:/opt/x/lib"));
    EXPECT_EQ(qgetenv("_ZEL_LD_LIBRARY_PATH"), QByteArray("/opt/x/lib"));
}

TEST(ChildEnvironment, PreloadDroppedOnRequestAndEmptyUserLibraryPathUnsets)
{
    qputenv("LD_PRELOAD", "libfake.so");
    qputenv("QD_DO_NOT_PROPAGATE_LD_PRELOAD", "");
    qputenv("LD_LIBRARY_PATH", "/usr/local/lib");

    App::restoreChildProcessEnvironment(QString());

    EXPECT_EQ(childValue("LD_PRELOAD"), std::nullopt);
    EXPECT_EQ(childValue("LD_LIBRARY_PATH"), std::nullopt);
    EXPECT_EQ(qgetenv("LD_PRELOAD"), QByteArray("libfake.so"));
    EXPECT_EQ(qgetenv("LD_LIBRARY_PATH"), QByteArray("/usr/local/lib"));
}

TEST(ChildEnvironment, UserLibraryPathIsSetAndPreloadKeptByDefault)
{
    qputenv("LD_PRELOAD", "libfake.so");
    qunsetenv("QD_DO_NOT_PROPAGATE_LD_PRELOAD");
    qputenv("_ZEL_LD_LIBRARY_PATH", "/opt/x/lib");
    qputenv("LD_LIBRARY_PATH", "/opt/x/lib");

    App::restoreChildProcessEnvironment(QStringLiteral("/opt/mine/lib"));

    EXPECT_EQ(childValue("LD_PRELOAD"), QStringLiteral("libfake.so"));
    // The option comes after the restoration, so it wins.
    EXPECT_EQ(childValue("LD_LIBRARY_PATH"), QStringLiteral("/opt/mine/lib"));
}
