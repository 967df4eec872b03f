/*
 * Checks the settings cache against a real INI file in a temporary directory and against the
 * process environment. The tests cover where a value comes from, which is an override, the store,
 * the default table or the caller, and what an insert writes to the file. Each test opens its own
 * file object and builds the settings on it, so the file object has to be declared first to
 * outlive them.
 */
#include <designercore/settings/designersettings.h>

#include <testsupport/messagecapture.h>
#include <utils/environment.h>
#include <utils/settings.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ZizIdozivez::DesignerSettings;

class DesignerSettingsTest : public testing::Test
{
protected:
    std::unique_ptr<Utils::Settings> settingsFile()
    {
        return std::make_unique<Utils::Settings>(dir.filePath("settings.ini"), QSettings::IniFormat);
    }

    void setVariable(const QString &name, const QString &value)
    {
        // Changes the environment of the whole test process, not just of this fixture, so a test
        // that sets a variable has to unset it again.
        Utils::Environment::modifySystemEnvironment({Utils::NameValueItem(name, value)});
    }

    QTemporaryDir dir;
};

TEST_F(DesignerSettingsTest, ReadsDefaultsCachedValuesAndCallerDefaults)
{
    auto file = settingsFile();
    DesignerSettings settings(file.get());

    // The key is in the default table, so 40000 is already cached and the caller's 0 is not used.
    EXPECT_EQ(settings.value("CanvasWidth", 0), QVariant(40000));
    // The cached invalid value wins over the caller's default.
    EXPECT_FALSE(settings.value("ControlsStyle", QStringLiteral("Basic")).isValid());
    EXPECT_EQ(settings.value("NotAKey", 7), QVariant(7));
}

TEST_F(DesignerSettingsTest, StoredValuesWinAndOneInsertWritesTheWholeGroup)
{
    {
        // Written with the full path, which must name the same entry as the two nested groups in
        // the constructor. The inner scope ends this settings object before the next one opens the
        // file.
        auto file = settingsFile();
        file->setValue(Utils::Key("QML/Designer/CanvasHeight"), 1234);
    }
    auto file = settingsFile();
    DesignerSettings settings(file.get());
    EXPECT_EQ(settings.value("CanvasHeight").toInt(), 1234);

    settings.insert("ColorPaletteRecent", QStringList{"#ff0000"});
    // Has pending changes written out before the file is read through a separate QSettings.
    file->sync();

    QSettings raw(dir.filePath("settings.ini"), QSettings::IniFormat);
    raw.beginGroup("QML");
    raw.beginGroup("Designer");
    // The number of keys in the default table. One insert of a single key stores them all, so
    // adding a key to the table or removing one changes this number.
    EXPECT_EQ(raw.childKeys().size(), 29);
    EXPECT_EQ(raw.value("CanvasHeight").toInt(), 1234);
    EXPECT_EQ(raw.value("CanvasWidth").toInt(), 40000);
    // Guards the spelling of the stored key, which differs from the name of its constant.
    EXPECT_TRUE(raw.contains("IgnoreDevicePixelRaio"));
    EXPECT_EQ(raw.value("ColorPaletteRecent").toStringList(), QStringList{"#ff0000"});
}

TEST_F(DesignerSettingsTest, EnvironmentOverrides)
{
    struct Case
    {
        const char *variable;
        QString value;
        const char *key;
        QVariant expected; // invalid: rejected, the stored value is read
        const char *expectedText;
    };
    const Case cases[] = {
        {"ZIZIDOZIVEZ_PUPPET_KILL_TIMEOUT", " 5000 ", "PuppetKillTimeout", 5000, nullptr},
        {"ZIZIDOZIVEZ_PUPPET_KILL_TIMEOUT", "5s", "PuppetKillTimeout", {}, "integer milliseconds"},
        {"ZIZIDOZIVEZ_PUPPET_KILL_TIMEOUT", "99999999999", "PuppetKillTimeout", {}, "integer milliseconds"},
        {"ZIZIDOZIVEZ_ENABLE_MODEL_EXCEPTION_OUTPUT", "YES", "WarnException", true, nullptr},
        {"ZIZIDOZIVEZ_ENABLE_MODEL_EXCEPTION_OUTPUT", "2", "WarnException", {}, "0|1, false|true, off|on, no|yes"},
        {"ZIZIDOZIVEZ_DUMP_PUPPET_INIT_INFORMATION", " off", "DumpPuppetInitInformation", false, nullptr},
        {"ZIZIDOZIVEZ_DEBUG_PUPPET", "", "DebugPuppet", QString(), nullptr},
        {"ZIZIDOZIVEZ_DEBUG_PUPPET", "EditorMode", "DebugPuppet", {}, "<empty>, all, editormode, rendermode"},
        {"ZIZIDOZIVEZ_FORWARD_PUPPET_OUTPUT", " all", "ForwardPuppetOutput", {}, "<empty>, all, editormode, rendermode"},
        {"ZIZIDOZIVEZ_FORWARD_PUPPET_OUTPUT", "rendermode", "ForwardPuppetOutput", QString("rendermode"), nullptr},
    };

    auto file = settingsFile();
    DesignerSettings settings(file.get());
    // Stored values that differ from what the overrides give, so a read shows which source
    // answered. With DumpPuppetInitInformation stored as true, the override " off" must turn it to
    // false, and an empty DebugPuppet must hide "stored".
    settings.insert("DebugPuppet", QStringLiteral("stored"));
    settings.insert("ForwardPuppetOutput", QStringLiteral("stored"));
    settings.insert("DumpPuppetInitInformation", true);

    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value.toStdString());
        setVariable(QString::fromLatin1(c.variable), c.value);
        // Created after the variable is set and before the first read, so the capture covers the
        // warnings of this case's reads.
        TestSupport::MessageCapture capture;
        const QVariant read = settings.value(Utils::Key(c.key, qstrlen(c.key)));
        if (c.expected.isValid()) {
            EXPECT_EQ(read, c.expected);
            EXPECT_TRUE(capture.warnings().isEmpty());
        } else {
            // Rejected: the cached (stored or default) value comes back with one warning.
            EXPECT_EQ(read, settings.value(Utils::Key(c.key, qstrlen(c.key)))) << "stays stable";
            // The two keys that were not inserted fall back to their table defaults, 30000 and
            // false; the others return the inserted text.
            const QVariant cached = QByteArray(c.key) == "PuppetKillTimeout" ? QVariant(30000)
                                    : QByteArray(c.key) == "WarnException" ? QVariant(false)
                                                                            : QVariant(QStringLiteral("stored"));
            EXPECT_EQ(read, cached);
            // Has to stop the test on failure, because first() must not be called on an empty
            // list.
            ASSERT_FALSE(capture.warnings().isEmpty());
            const QString warning = capture.warnings().first();
            EXPECT_TRUE(warning.startsWith(QStringLiteral("Ignoring invalid value in ") + c.variable + " for " + c.key))
                << warning.toStdString();
            // The blank before the closing bracket is there because QDebug separates streamed
            // items with a space.
            EXPECT_TRUE(warning.endsWith(QStringLiteral("(expected: ") + c.expectedText + " )")) << warning.toStdString();
        }
        // Without this the variable would stay set for the cases and tests that follow; a later
        // case for the same key under test would no longer start from a clear environment.
        Utils::Environment::modifySystemEnvironment({Utils::NameValueItem(QString::fromLatin1(c.variable), {}, Utils::NameValueItem::Unset)});
    }
}

} // namespace
