// What the plugin prepares at start for the puppet processes.
#include <projectmanagement/startupchecks.h>

#include <utils/environment.h>

#include <gtest/gtest.h>

using namespace ProjectManagement;

namespace {

// Runs puppetEnvironment twice on one hand-made base, first with default options and then with
// four set, so the variables found only in the second result come from the options.
TEST(PuppetEnvironment, CrashReportingAndTheCrashTestAddTheirVariables)
{
    Utils::Environment system;
    system.set("PATH", "/bin");

    const Utils::Environment plain = puppetEnvironment(system, {});
    EXPECT_EQ(plain.value("PATH"), "/bin");
    // Looks for presence, not for a value, so a variable that is set but empty fails here too; the
    // streamed name tells which one.
    for (const char *name : {"QML_PUPPET_CRASH_REPORTING", "QML_PUPPET_CRASH_REPORTS_PATH", "SENTRY_RELEASE",
                             "SENTRY_ENVIRONMENT", "QML_PUPPET_CRASH_IN_RANDOM_SECONDS"})
        EXPECT_FALSE(plain.find(name)) << name;

    const Utils::Environment reporting = puppetEnvironment(
        system, {.crashReporting = true, .crashReportsPath = "/reports", .applicationVersion = "0.6.0", .crashTestPuppet = true});
    EXPECT_EQ(reporting.value("QML_PUPPET_CRASH_REPORTING"), "1");
    EXPECT_EQ(reporting.value("QML_PUPPET_CRASH_REPORTS_PATH"), "/reports");
    EXPECT_EQ(reporting.value("SENTRY_RELEASE"), "zizidozivez@0.6.0");
    EXPECT_EQ(reporting.value("SENTRY_ENVIRONMENT"), "snapshot");
    // The option is only a bool, so the number is chosen inside puppetEnvironment.
    EXPECT_EQ(reporting.value("QML_PUPPET_CRASH_IN_RANDOM_SECONDS"), "5");
    // The additions must leave the base's own variables as they were.
    EXPECT_EQ(reporting.value("PATH"), "/bin");
}

} // namespace
