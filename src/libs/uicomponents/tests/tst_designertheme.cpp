/*
 * Tests the designer theme: replacing theme references in style sheets, font sizes by screen
 * density, loading the QML constants and the numeric lookups. The fixtures differ only in the
 * screen density their application starts with, and Theme objects are then built on the current
 * theme from Utils. Constants are loaded while a Theme is constructed, so a test has to put its
 * QML file in place first.
 */
#include "uicomponentstestsupport.h"

#include <uicomponents/designertheme.h>

#include <testsupport/messagecapture.h>

#include <QFile>
#include <QSettings>
#include <QQmlEngine>
#include <testsupport/treepaths.h>

using UIComponents::Theme;
using UIComponentsTest::UIComponentsTestBase;

namespace {

// Builds the expected text from the current theme instead of fixed numbers. Alpha is written as 0
// to 255, not as a fraction.
QString rgba(Utils::Theme::Color role)
{
    const QColor color = Utils::mavrenTheme()->color(role);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// Has to return void, because ASSERT_TRUE leaves by a plain return. A failure ends only this
// helper and the calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

class DesignerTheme : public UIComponentsTestBase
{};

class DenseScreen : public UIComponentsTestBase
{
protected:
    // Just above 100, so that the pair of fixtures pins the limit from both sides.
    void SetUp() override { startApplication(100.5); }
};

class ExactlyHundredDpiScreen : public UIComponentsTestBase
{
protected:
    // The limit itself still counts as normal density.
    void SetUp() override { startApplication(100); }
};

} // namespace

TEST_F(DesignerTheme, SubstitutesStyleSheetReferences)
{
    struct Case
    {
        QString input;
        QString expected;
    };
    // A semicolon, a space or a newline ends a reference. Before a closing brace, a closing
    // parenthesis or the end of the text the name stays as it is. Numbers get a px suffix, so 8
    // becomes "8px", and every reference in a text is replaced, as the last case shows with three.
    const QList<Case> cases{
        {"color: mavrenTheme.Token_Text_Default;", "color: " + rgba(Utils::Theme::Token_Text_Default) + ";"},
        {"padding: mavrenTheme.Token_Space_100 2px;", "padding: 8px 2px;"},
        {"font-size: mavrenTheme.captionFontPixelSize;", "font-size: 11px;"},
        {"a: mavrenTheme.smallFontPixelSize\n", "a: 9px\n"},
        {"b { c: mavrenTheme.DSinteraction}", "b { c: mavrenTheme.DSinteraction}"},
        {"d: mavrenTheme.DSinteraction", "d: mavrenTheme.DSinteraction"},
        {"e: f(mavrenTheme.DSinteraction)", "e: f(mavrenTheme.DSinteraction)"},
        {"", ""},
        {"no references here;", "no references here;"},
        {"x: mavrenTheme.DSinteraction; y: mavrenTheme.DSinteraction; z: mavrenTheme.DSinteraction;",
         "x: " + rgba(Utils::Theme::DSinteraction) + "; y: " + rgba(Utils::Theme::DSinteraction)
             + "; z: " + rgba(Utils::Theme::DSinteraction) + ";"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Theme::substituteStyleSheetTokens(c.input), c.expected) << c.input.toStdString();
}

TEST_F(DesignerTheme, UnknownNameWarnsAndBecomesOpaqueBlack)
{
    // Names are case sensitive: the same letters as Token_Text_Default in small type are unknown.
    TestSupport::MessageCapture messages;
    EXPECT_EQ(Theme::substituteStyleSheetTokens("color: mavrenTheme.token_text_default;"),
              "color: rgba(0, 0, 0, 255);");
    // QStringList::contains() compares whole entries, so this fixes the complete warning, function
    // signature included.
    EXPECT_TRUE(messages.warnings().contains(
        "QColor UIComponents::Theme::evaluateColorAtThemeInstance(const QString&) error while evaluating "
        "\"token_text_default\""))
        << messages.warnings().join('\n').toStdString();
}

TEST_F(DenseScreen, FontSizesFollowTheDensity)
{
    Theme theme(Utils::mavrenTheme());
    EXPECT_TRUE(theme.highPixelDensity());
    // On a dense screen the small size goes from 9 to 13 and the caption size from 11 to 14; the
    // static substitution follows as well.
    EXPECT_EQ(theme.smallFontPixelSize(), 13);
    EXPECT_EQ(Theme::substituteStyleSheetTokens("font: mavrenTheme.captionFontPixelSize;"), "font: 14px;");
}

TEST_F(ExactlyHundredDpiScreen, IsNotDense)
{
    Theme theme(Utils::mavrenTheme());
    EXPECT_FALSE(theme.highPixelDensity());
    EXPECT_EQ(theme.smallFontPixelSize(), 9);
    EXPECT_EQ(Theme::substituteStyleSheetTokens("font: mavrenTheme.captionFontPixelSize;"), "font: 11px;");
}

TEST_F(DesignerTheme, MissingConstantsFileWarnsAndKeepsAnEmptyObject)
{
    TestSupport::MessageCapture messages;
    Theme theme(Utils::mavrenTheme());
    const QString file = qmlDirectory() + "/DravikTheme/InternalConstants.qml";
    // Only the beginning is compared, as the QML engine's own error text follows it.
    EXPECT_GE(messages.indexOfPrefix("Couldn't load \"" + file + "\" due to the following error(s):"), 0)
        << messages.warnings().join('\n').toStdString();
    ASSERT_NE(theme.constants(), nullptr);
    // A plain QObject stands in for the constants, so looking up a property gives an invalid value
    // instead of going through a null pointer.
    EXPECT_EQ(theme.constants()->metaObject(), &QObject::staticMetaObject);
    EXPECT_EQ(theme.mainWindowHandle(), nullptr);
}

TEST_F(DesignerTheme, LoadsTheInstalledConstants)
{
    // The directory and file must exist before the Theme below is constructed, since that is when
    // they are read.
    QDir().mkpath(qmlDirectory() + "/DravikTheme");
    writeFile(qmlDirectory() + "/DravikTheme/InternalConstants.qml",
              "import QtQml\nQtObject { property int answer: 42 }\n");
    Theme theme(Utils::mavrenTheme());
    EXPECT_EQ(theme.constants()->property("answer").toInt(), 42);
}

// A constants file that reads the designer theme singleton makes the engine
// build a second designer theme while the first loads the file.
TEST_F(DesignerTheme, ConstantsThatNameTheThemeLoadOnce)
{
    QDir().mkpath(qmlDirectory() + "/DravikTheme");
    writeFile(qmlDirectory() + "/DravikTheme/InternalConstants.qml",
              "import QtQml\nimport VelmoraTheme\n"
              "QtObject { property int caption: Theme.captionFontPixelSize() }\n");
    Theme theme(Utils::mavrenTheme());
    // 11 is the caption size at normal density, so the singleton was usable while the file was
    // loading.
    EXPECT_EQ(theme.constants()->property("caption").toInt(), 11);
}

TEST_F(DesignerTheme, ProcessWideInstanceAndNumbers)
{
    EXPECT_EQ(Theme::instance(), Theme::instance());
    EXPECT_EQ(Theme::designerColor(Utils::Theme::DSinteraction), Utils::mavrenTheme()->color(Utils::Theme::DSinteraction));
    EXPECT_EQ(Theme::designerNumber(Utils::Theme::Token_Space_100), 8);
}

TEST_F(DesignerTheme, QmlSourcePath)
{
    // The variable may come in with the environment of the test run, so it is cleared before the
    // default is checked.
    qunsetenv("LOAD_QML_FROM_SOURCE");
    EXPECT_EQ(Theme::qmlSourcePath(), qmlDirectory());
    qputenv("LOAD_QML_FROM_SOURCE", "");
    EXPECT_EQ(Theme::qmlSourcePath(), TestSupport::buildPath(QStringLiteral(ORVEX_SOURCE_SHARE_DIR "/qml")));
    // The environment belongs to the process; left set, it would redirect the later tests.
    qunsetenv("LOAD_QML_FROM_SOURCE");
}

TEST_F(DesignerTheme, NumbersAreTruncatedTowardZero)
{
    const QString file = m_dir.filePath("numbers.theme");
    writeFile(file, "[Numbers]\nToken_Space_100=2.9\nToken_Space_050=-2.9\n");
    auto *theme = new Utils::Theme(QStringLiteral("numbers"));
    QSettings settings(file, QSettings::IniFormat);
    // Only the two numbers in the file matter here, so the theme is filled before it becomes the
    // current one.
    theme->readSettings(settings);
    Utils::setMavrenTheme(theme);
    EXPECT_EQ(Theme::designerNumber(Utils::Theme::Token_Space_100), 2);
    // Rounding down would give -3; truncation gives -2.
    EXPECT_EQ(Theme::designerNumber(Utils::Theme::Token_Space_050), -2);
    // Style sheets get the stored value with its fraction, 2.9px, where designerNumber() gives 2.
    EXPECT_EQ(Theme::substituteStyleSheetTokens("margin: mavrenTheme.Token_Space_100 0;"), "margin: 2.9px 0;");
}
