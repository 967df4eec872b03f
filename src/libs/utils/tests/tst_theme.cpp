/*
 * Writes small theme files, reads them back and compares the resolved colours, numbers, flags and
 * texts, as well as the warnings printed while reading. A warning recorder has to exist before the
 * read it observes, since the messages come out during reading. Tests about a single missing role
 * start from a generated text that sets all required ones; others write a few keys and filter out
 * the warnings about the rest. Further tests fix the enum values seen through the meta-object, the
 * ownership of the current theme, and the completeness of the shipped themes.
 */
#include "uitestsupport.h"

#include <utils/theme/theme.h>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QPointer>
#include <QStyleHints>
#include <testsupport/treepaths.h>

using namespace Utils;
using MessageRecorder = TestSupport::MessageCapture;

namespace {

// A theme text that sets every colour role except the palette roles and
// the skipped one, and every number.
QByteArray completeTheme(const QByteArray &skippedColor = {}, const QByteArray &extra = {})
{
    // The extra lines have to stand before [Colors], because keys count as top-level until the
    // first section header. An empty extra leaves a blank line.
    QByteArray text = "ThemeName=Complete\n" + extra + "\n[Colors]\n";
    const QMetaEnum colors = QMetaEnum::fromType<Theme::Color>();
    for (int i = 0; i < colors.keyCount(); ++i) {
        const QByteArray key = colors.key(i);
        // Compares a key index with enum values, which works as long as the roles are numbered
        // from 0 without gaps or aliases. The meta-object test backs this: 516 keys, and the last
        // one has the value 515.
        const bool paletteRole = i >= Theme::PaletteWindow && i <= Theme::PaletteAccentDisabled;
        if (key != skippedColor && !paletteRole)
            text += key + "=ff102030\n";
    }
    text += "\n[Numbers]\n";
    // Each number gets its own index as its value, so a test can tell whether a role received its
    // own entry: Token_Size_40 must read 51.
    const QMetaEnum numbers = QMetaEnum::fromType<Theme::Number>();
    for (int i = 0; i < numbers.keyCount(); ++i)
        text += QByteArray(numbers.key(i)) + "=" + QByteArray::number(i) + "\n";
    return text;
}

class ThemeTest : public UiTest::ApplicationTest
{
protected:
    static std::unique_ptr<Theme> read(const QString &path) { return UiTest::readTheme(path); }

    // Reads a file and returns its warnings that are not about missing roles.
    QStringList readWarnings(const QString &path, std::unique_ptr<Theme> *theme = nullptr)
    {
        // Created before the read, so that it catches the messages printed during it.
        MessageRecorder recorder;
        auto result = read(path);
        if (theme)
            *theme = std::move(result);
        QStringList warnings = recorder.warnings();
        // Both parts have to match. A check for " misses " alone would also drop the warning about
        // a missing include file, which reads "misses include".
        warnings.removeIf([](const QString &w) { return w.contains(QLatin1String(" misses ")) && w.contains("setting for key"); });
        return warnings;
    }
};

} // namespace

TEST_F(ThemeTest, MetaObjectExportsTheRolesAndThreeInvokables)
{
    const QMetaObject &meta = Theme::staticMetaObject;
    EXPECT_STREQ(meta.className(), "Utils::Theme");
    // Counts and indexes start at the class's own offset, so enums inherited from a base class do
    // not shift them.
    ASSERT_EQ(meta.enumeratorCount() - meta.enumeratorOffset(), 4);
    const QMetaEnum colors = meta.enumerator(meta.enumeratorOffset());
    EXPECT_STREQ(colors.name(), "Color");
    EXPECT_EQ(colors.keyCount(), 516);
    EXPECT_STREQ(meta.enumerator(meta.enumeratorOffset() + 1).name(), "ImageFile");
    EXPECT_EQ(QMetaEnum::fromType<Theme::ImageFile>().keyCount(), 8);
    EXPECT_STREQ(meta.enumerator(meta.enumeratorOffset() + 2).name(), "Flag");
    EXPECT_EQ(QMetaEnum::fromType<Theme::Flag>().keyCount(), 15);
    EXPECT_STREQ(meta.enumerator(meta.enumeratorOffset() + 3).name(), "Number");
    EXPECT_EQ(QMetaEnum::fromType<Theme::Number>().keyCount(), 52);

    // Samples spread over the enum, with the first and last value among them. A role inserted in
    // the middle moves the later ones and breaks the entries behind it.
    const struct
    {
        const char *key;
        int value;
    } roles[] = {{"BackgroundColorDark", 0},       {"PaletteWindow", 46},
                 {"IconsBaseColor", 88},            {"Token_Basic_Black", 142},
                 {"Token_Background_Default", 148}, {"Token_Text_Muted", 158},
                 {"Primitive_Neutral_000", 196},    {"Primitive_Green_100", 216},
                 {"Primitive_Midnight_1000", 295},  {"ZizIdozivez_HighlightColor", 317},
                 {"DSpanelBackground", 329},        {"DspillTextEdit", 391},
                 {"DSstateHighlight", 495},         {"TerminalAnsi15", 515}};
    for (const auto &role : roles)
        EXPECT_EQ(colors.keyToValue(role.key), role.value) << role.key;
    EXPECT_EQ(QMetaEnum::fromType<Theme::Flag>().keyToValue("DarkUserInterface"), 14);
    EXPECT_EQ(QMetaEnum::fromType<Theme::Number>().keyToValue("Token_Size_40"), 51);

    const char *methods[][2] = {{"flag", "f"}, {"color", "role"}, {"number", "role"}};
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 3);
    for (int i = 0; i < 3; ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.name(), methods[i][0]);
        EXPECT_EQ(method.parameterNames().value(0), methods[i][1]);
    }
    // Equal when the class adds no property of its own to the inherited ones.
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());

    EXPECT_TRUE(QMetaType::fromName("Utils::Theme::Color").isValid());
    EXPECT_TRUE(QMetaType::fromName("Utils::Theme::Number").isValid());
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << Theme::Token_Background_Default;
    // The enum is streamed as a 32-bit big-endian integer: Token_Background_Default is 148, which
    // is 0x94.
    EXPECT_EQ(bytes, QByteArray::fromHex("00000094"));
}

TEST_F(ThemeTest, AMissingColorIsReportedOnceAndPaletteRolesAreOptional)
{
    const QString path = writeFile("one.theme", completeTheme("InfoBarText"));
    MessageRecorder recorder;
    auto theme = read(path);
    // One warning in all. PaletteWindow is unset as well and just as invalid below, but palette
    // roles may be left out without a message.
    EXPECT_EQ(recorder.warnings(),
              QStringList{QStringLiteral("Theme \"%1\" misses color setting for key \"InfoBarText\".").arg(path)});
    EXPECT_FALSE(theme->color(Theme::InfoBarText).isValid());
    EXPECT_FALSE(theme->color(Theme::PaletteWindow).isValid());
    // Eight digits are read with alpha first: ff is the opacity, 102030 the colour.
    EXPECT_EQ(theme->color(Theme::TerminalAnsi15), QColor::fromRgba(0xff102030));
    EXPECT_EQ(theme->number(Theme::Token_Size_40), 51);
    EXPECT_EQ(theme->displayName(), "Complete");
    EXPECT_EQ(theme->filePath(), path);
    EXPECT_EQ(theme->id(), "test");
}

TEST_F(ThemeTest, AFileThatCannotBeOpenedReportsEveryRoleMissing)
{
    MessageRecorder recorder;
    auto theme = read(m_dir.filePath("absent.theme"));
    const QStringList warnings = recorder.warnings();
    // 516 colour roles less the 42 optional palette roles make 474 warnings, and the 52 numbers
    // bring the total to 526. The last count also shows that there is no separate message about
    // the file that could not be opened.
    EXPECT_EQ(warnings.filter("misses color setting").size(), 516 - 42);
    EXPECT_EQ(warnings.filter("misses number setting").size(), 52);
    EXPECT_EQ(warnings.size(), 516 - 42 + 52);
    EXPECT_EQ(theme->displayName(), "unnamed");
    EXPECT_EQ(theme->number(Theme::Token_Space_100), 0);
}

TEST_F(ThemeTest, ASelfIncludeIsSkippedWithOneWarning)
{
    // A relative include is looked up next to the including file, so this name leads back to the
    // file being read. Skipping the include must not cost the rest of the file, hence the check of
    // the display name.
    const QString path = writeFile("self.theme", "Includes=self.theme\n" + completeTheme());
    std::unique_ptr<Theme> theme;
    const QStringList warnings = readWarnings(path, &theme);
    const QString expected = QStringLiteral("Theme \"%1\": circular include \"%2\" detected, skipping.")
                                 .arg(path, QDir::toNativeSeparators(path));
    EXPECT_EQ(warnings, QStringList{expected});
    EXPECT_EQ(theme->displayName(), "Complete");
}

// The directory "sub" has to exist, as "sub/../main.theme" passes through it on the way back to
// the file.
TEST_F(ThemeTest, ASelfIncludeUnderAnotherSpellingIsSkippedAndTheFileReadOnce)
{
    // The unknown toolbar style warns once per reading of the file: a file
    // that included itself as "./main.theme" used to be read until the stack
    // ran out, and with a second spelling it never finished.
    QDir(m_dir.path()).mkpath("sub");
    const struct
    {
        QByteArray includes;
        QStringList spellings;
    } cases[] = {{"./main.theme", {"./main.theme"}},
                 {"./main.theme, sub/../main.theme", {"./main.theme", "sub/../main.theme"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.includes.toStdString());
        const QString path = writeFile("main.theme", "Includes=" + c.includes + "\n"
                                                     + completeTheme({}, "DefaultToolbarStyle=Odd"));
        std::unique_ptr<Theme> theme;
        const QStringList warnings = readWarnings(path, &theme);
        QStringList expected;
        for (const QString &spelling : c.spellings) {
            // The warning shows the directory joined with the spelling from the file, not a
            // cleaned path, so "./" and "sub/../" stay visible in it.
            expected << QStringLiteral("Theme \"%1\": circular include \"%2\" detected, skipping.")
                            .arg(path, QDir::toNativeSeparators(m_dir.path() + '/' + spelling));
        }
        // Comes last, because the includes are handled before the file's own keys. Its single
        // appearance is the proof that the file was read once.
        expected << QStringLiteral("Theme \"%1\": unknown DefaultToolbarStyle \"Odd\", keeping Compact.").arg(path);
        EXPECT_EQ(warnings, expected);
        EXPECT_EQ(theme->displayName(), "Complete");
    }
}

TEST_F(ThemeTest, IncludesAreReadOnceAndLaterFilesOverride)
{
    // top includes b and c, both include d; a cycle back to top is skipped.
    writeFile("d.theme", "ThemeName=D\nDefaultToolbarStyle=Relaxed\nPreferredStyles=Fusion\n"
                         "[Colors]\nfromD=111111\nshared=222222\n[Flags]\nFlatToolBars=true\n"
                         "[ImageFiles]\nIconOverlayPri=d.png\n[Numbers]\nTokenD=4\n");
    writeFile("b.theme", "Includes=d.theme\n[Colors]\nshared=333333\nfromB=444444\n");
    writeFile("c.theme", "Includes=d.theme, top.theme\n[Colors]\nshared=555555\n[Flags]\nDarkUserInterface=1\n");
    const QString absolute = writeFile("sub/abs.theme", "[Colors]\nfromAbsolute=666666\n");
    // Each colour role refers to a name defined in another file of the tree. "shared" is 222222 in
    // d, 333333 in b and 555555 in c, and the file read last wins.
    const QString top = writeFile("top.theme",
                                  "Includes=b.theme, c.theme, " + absolute.toUtf8() + ", gone.theme\n"
                                  "[Colors]\nBackgroundColorDark=shared\nBackgroundColorHover=fromD\n"
                                  "BackgroundColorNormal=fromB\nBackgroundColorSelected=fromAbsolute\n"
                                  "BackgroundColorDisabled=fromTop\nfromTop=777777\n");
    std::unique_ptr<Theme> theme;
    const QStringList warnings = readWarnings(top, &theme);
    // The cycle is met while c is read, so its warning precedes the one about gone.theme, the last
    // include. Reaching d a second time, through c, is no cycle and gives no message.
    EXPECT_EQ(warnings,
              QStringList({QStringLiteral("Theme \"%1\": circular include \"%2\" detected, skipping.")
                               .arg(top, QDir::toNativeSeparators(top)),
                           QStringLiteral("Theme \"%1\" misses include \"%2\".")
                               .arg(top, QDir::toNativeSeparators(m_dir.filePath("gone.theme")))}));

    EXPECT_EQ(theme->color(Theme::BackgroundColorDark), QColor(0x55, 0x55, 0x55)); // c over b over d
    EXPECT_EQ(theme->color(Theme::BackgroundColorHover), QColor(0x11, 0x11, 0x11));
    EXPECT_EQ(theme->color(Theme::BackgroundColorNormal), QColor(0x44, 0x44, 0x44));
    EXPECT_EQ(theme->color(Theme::BackgroundColorSelected), QColor(0x66, 0x66, 0x66));
    EXPECT_EQ(theme->color(Theme::BackgroundColorDisabled), QColor(0x77, 0x77, 0x77));
    // Top-level texts are always assigned, toolbar style and flags inherited,
    // image files are not.
    EXPECT_EQ(theme->displayName(), "unnamed");
    EXPECT_TRUE(theme->preferredStyles().isEmpty());
    EXPECT_EQ(theme->defaultToolbarStyle(), Theme::ToolbarStyleRelaxed);
    EXPECT_TRUE(theme->flag(Theme::FlatToolBars));
    EXPECT_TRUE(theme->flag(Theme::DarkUserInterface));
    EXPECT_TRUE(theme->imageFile(Theme::IconOverlayPri).isEmpty());
}

TEST_F(ThemeTest, TopLevelKeys)
{
    // Provides an inherited toolbar style, so that the rejected value in the including file has
    // something to leave in force.
    const QString base = writeFile("base.theme", "DefaultToolbarStyle=Relaxed\n");
    const QString path = writeFile("top.theme",
                                   "Includes=base.theme\nThemeName=Top\nPreferredStyles=, Fusion, , Windows\n"
                                   "DefaultToolbarStyle=relaxed\nDefaultTextEditorColorScheme=scheme.xml\n"
                                   "EnforceAccentColorOnMacOS=false\n[ImageFiles]\nStandardPixmapDirIcon=dir.png\n");
    std::unique_ptr<Theme> theme;
    const QStringList warnings = readWarnings(path, &theme);
    // Style names are compared with case: "relaxed" is unknown although "Relaxed" is valid.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Theme \"%1\": unknown DefaultToolbarStyle \"relaxed\", "
                                                   "keeping Compact.").arg(path)});
    EXPECT_EQ(theme->defaultToolbarStyle(), Theme::ToolbarStyleRelaxed);
    EXPECT_EQ(theme->displayName(), "Top");
    // The list is split at commas, blanks are trimmed and empty entries dropped, so ", Fusion, ,
    // Windows" gives two names.
    EXPECT_EQ(theme->preferredStyles(), QStringList({"Fusion", "Windows"}));
    EXPECT_EQ(theme->defaultTextEditorColorScheme(), "scheme.xml");
    // Handed on as the text from the file, not as a bool.
    EXPECT_EQ(theme->enforceAccentColorOnMacOS(), "false");
    EXPECT_EQ(theme->imageFile(Theme::StandardPixmapDirIcon), "dir.png");
}

TEST_F(ThemeTest, PaletteReferencesResolveInPasses)
{
    const QString path = writeFile("p.theme",
                                   "[Palette]\n"
                                   "alpha=beta\nbeta=gamma\ngamma=ff8000\n" // a chain against name order
                                   "cycleOne=cycleTwo\ncycleTwo=cycleOne\n"
                                   "pointer=target\ntarget=nonsense\n"
                                   "clash=000001\n"
                                   "[Colors]\n"
                                   "clash=000002\n"
                                   "helper=80102030\n"
                                   "BackgroundColorDark=alpha\nBackgroundColorHover=cycleOne\n"
                                   "BackgroundColorNormal=pointer\nBackgroundColorSelected=target\n"
                                   "BackgroundColorDisabled=style\nBadgeLabelBackgroundColorChecked=clash\n"
                                   "BadgeLabelBackgroundColorUnchecked=helper\n"
                                   "BadgeLabelTextColorChecked=fff\n");
    MessageRecorder recorder;
    // The file sets few roles, so the recorder also holds many messages about missing ones. The
    // checks below pick out the messages about values that could not be read.
    auto theme = read(path);
    const QStringList warnings = recorder.warnings();
    // Only the final sweep meets "nonsense": the role names the entry.
    EXPECT_EQ(warnings.count("Color \"nonsense\" is neither a named color nor a valid color"), 1);
    EXPECT_EQ(warnings.filter("neither").size(), 1);
    EXPECT_EQ(warnings.filter("BackgroundColorDisabled").size(), 0);

    // Follows alpha to beta to gamma, which holds ff8000. In name order each name comes before the
    // one it refers to, so a single pass would not be enough.
    EXPECT_EQ(theme->color(Theme::BackgroundColorDark), QColor(0xff, 0x80, 0x00));
    // The two entries name each other, so neither gets a value and the role stays invalid.
    EXPECT_FALSE(theme->color(Theme::BackgroundColorHover).isValid());
    EXPECT_FALSE(theme->color(Theme::BackgroundColorNormal).isValid());
    // "target" holds "nonsense", which is neither a name nor a colour, and a role naming it
    // directly gets black. A role naming "pointer", one step further away, stays invalid.
    EXPECT_EQ(theme->color(Theme::BackgroundColorSelected), QColor(Qt::black));
    // "style" leaves the colour to the widget style: the role is invalid on purpose and no message
    // names it.
    EXPECT_FALSE(theme->color(Theme::BackgroundColorDisabled).isValid());
    // The name is defined in both sections, and the entry in [Colors] wins over the one in
    // [Palette].
    EXPECT_EQ(theme->color(Theme::BadgeLabelBackgroundColorChecked), QColor(0, 0, 2));
    EXPECT_EQ(theme->color(Theme::BadgeLabelBackgroundColorUnchecked), QColor::fromRgba(0x80102030));
    // Three digits are the short form, so fff means ffffff.
    EXPECT_EQ(theme->color(Theme::BadgeLabelTextColorChecked), QColor(Qt::white));

    // A name made of hex digits is still a name, also when every entry
    // resolves without a final sweep.
    const QString hexName = writeFile("h.theme", "[Palette]\nalias=facade\nfacade=00ff00\n"
                                                 "[Colors]\nBadgeLabelTextColorUnchecked=alias\n");
    // Taken as a colour, "facade" would be (0xfa, 0xca, 0xde). Green shows that the name was
    // looked up first.
    EXPECT_EQ(read(hexName)->color(Theme::BadgeLabelTextColorUnchecked), QColor(0, 0xff, 0));
}

TEST_F(ThemeTest, LongChainsAgainstNameOrderResolveToTheirEnd)
{
    // 8,000 names each naming the next one: resolving in passes took seconds
    // (see theme_benchmark); the results are the same as before.
    QByteArray palette = "[Palette]\n";
    QByteArray numbers = "[Numbers]\n";
    // Padding to six digits makes the name order equal the number order, so 7 becomes p000007 and
    // sorts before p000010. Read in that order, each reference is met before its target is known.
    const auto name = [](int i) { return QByteArray("p") + QByteArray::number(i).rightJustified(6, '0'); };
    const int count = 8000;
    // Stops before the last name, p007999, which gets the real value instead of a reference. The
    // same names serve both sections, so colours and numbers must not mix.
    for (int i = 0; i < count - 1; ++i) {
        palette += name(i) + "=" + name(i + 1) + "\n";
        numbers += name(i) + "=" + name(i + 1) + "\n";
    }
    palette += name(count - 1) + "=ff8000\n";
    numbers += name(count - 1) + "=4.5\nToken_Space_025=p000000\n";
    const QString path = writeFile("chain.theme", palette + "[Colors]\nBackgroundColorDark=p000000\n" + numbers);
    std::unique_ptr<Theme> theme;
    // Other warnings than those about missing roles would mean that a part of the chain was given
    // up.
    EXPECT_TRUE(readWarnings(path, &theme).isEmpty());
    EXPECT_EQ(theme->color(Theme::BackgroundColorDark), QColor(0xff, 0x80, 0x00));
    EXPECT_EQ(theme->number(Theme::Token_Space_025), 4.5);
}

TEST_F(ThemeTest, NumbersResolveByName)
{
    // Two cases in one file: 025 leads over 050 to the value 2.5 of 075, while Token_Space_100 and
    // loopB name each other. loopB is no role, just a helper name.
    const QString path = writeFile("n.theme",
                                   "[Numbers]\nToken_Space_025=Token_Space_050\nToken_Space_050=Token_Space_075\n"
                                   "Token_Space_075=2.5\nToken_Space_100=loopB\nloopB=Token_Space_100\n"
                                   "Token_Space_125=-1e1\n");
    MessageRecorder recorder;
    auto theme = read(path);
    const QStringList warnings = recorder.warnings();
    EXPECT_EQ(warnings.count(QStringLiteral("Theme \"%1\": number \"Token_Space_100\" could not be resolved, "
                                            "defaulting to 0.").arg(path)), 1);
    EXPECT_EQ(warnings.count(QStringLiteral("Theme \"%1\": number \"loopB\" could not be resolved, "
                                            "defaulting to 0.").arg(path)), 1);
    // Five of the 52 roles have an entry. The unresolved Token_Space_100 is among them: it is
    // reported as unresolvable, not as missing, and loopB does not count.
    EXPECT_EQ(warnings.filter("misses number setting").size(), 52 - 5);
    EXPECT_EQ(warnings.count(QStringLiteral("Theme \"%1\" misses number setting for key \"Token_Size_40\".")
                                 .arg(path)), 1);
    EXPECT_EQ(theme->number(Theme::Token_Space_025), 2.5);
    EXPECT_EQ(theme->number(Theme::Token_Space_050), 2.5);
    EXPECT_EQ(theme->number(Theme::Token_Space_100), 0);
    // Exponents and signs are read too: -1e1 is -10.
    EXPECT_EQ(theme->number(Theme::Token_Space_125), -10);
}

TEST_F(ThemeTest, CurrentThemeOwnershipAndPalette)
{
    const QString path = writeFile("pal.theme", "[Colors]\nPaletteWindow=102030\nPaletteWindowDisabled=405060\n"
                                                "PaletteText=style\n[Flags]\nDerivePaletteFromTheme=true\n");
    // Taken for comparison: "PaletteText=style" has to leave the text colour of this palette in
    // place.
    const QPalette base = Theme::applicationBasePalette();
    auto theme = read(path);
    EXPECT_TRUE(theme->derivesPalette());
    const QPalette palette = theme->palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), QColor(0x10, 0x20, 0x30));
    // Without an entry of its own the inactive group takes the active colour, whereas the disabled
    // group has its own entry here.
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Window), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Window), QColor(0x40, 0x50, 0x60));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Text), base.color(QPalette::Active, QPalette::Text));

    // A copy keeps the values; the current theme is owned and replaced.
    QPointer<Theme> first = theme.release();
    auto copy = std::make_unique<Theme>(first.data());
    EXPECT_EQ(copy->color(Theme::PaletteWindow), QColor(0x10, 0x20, 0x30));
    setMavrenTheme(first);
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    // Setting the current theme again must not delete it, or the next check would compare against
    // a destroyed object.
    setMavrenTheme(first);
    EXPECT_EQ(mavrenTheme(), first.data());
    setMavrenTheme(copy.release());
    EXPECT_TRUE(first.isNull());
    // The current theme may also be deleted directly. The global pointer has to become null then
    // and not dangle.
    delete mavrenTheme();
    EXPECT_EQ(mavrenTheme(), nullptr);
}

TEST_F(ThemeTest, DerivingIfNeededFollowsTheColorScheme)
{
    const QString path = writeFile("n.theme", "[Flags]\nDerivePaletteFromThemeIfNeeded=true\nDarkUserInterface=true\n");
    auto theme = read(path);
    // The theme is dark, so deriving is needed when the system runs a light scheme and not when it
    // runs a dark one. If the platform reports no scheme, the theme has to leave the palette
    // alone. All outcomes are covered, as the scheme depends on the machine.
    if (QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Unknown)
        EXPECT_FALSE(theme->derivesPalette());
    else
        EXPECT_EQ(theme->derivesPalette(), QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Light);
    const QString plain = writeFile("p.theme", "[Flags]\nDarkUserInterface=true\n");
    // Being dark is not enough: without one of the two derive flags the palette is not derived.
    EXPECT_FALSE(read(plain)->derivesPalette());
}

TEST_F(ThemeTest, ShippedThemesSetEveryValue)
{
    struct Expected
    {
        const char *file;
        const char *name;
        bool dark;
    };
    for (const Expected &expected : {Expected{"design.theme", "Design", true}, Expected{"dark.theme", "Dark", true},
                                     Expected{"default.theme", "Default", false}}) {
        SCOPED_TRACE(expected.file);
        const QString path = TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)) + '/' + expected.file;
        // Stops early, because a wrong path would otherwise drown the cause in hundreds of
        // warnings about missing roles.
        ASSERT_TRUE(QFileInfo::exists(path));
        MessageRecorder recorder;
        auto theme = read(path);
        EXPECT_EQ(recorder.warnings(), QStringList());
        EXPECT_EQ(theme->displayName(), expected.name);
        EXPECT_EQ(theme->flag(Theme::DarkUserInterface), expected.dark);
        // Needed besides the empty warning list, since missing palette roles are not reported. A
        // shipped theme has to set these as well.
        for (int role = 0; role < 516; ++role)
            EXPECT_TRUE(theme->color(Theme::Color(role)).isValid()) << role;
        const QColor text = theme->color(Theme::Token_Text_Default);
        const QColor background = theme->color(Theme::Token_Background_Default);
        // A dark theme needs text lighter than its background, a light theme the reverse.
        // Comparing the result with the flag checks both directions in one line.
        EXPECT_EQ(text.lightness() > background.lightness(), expected.dark);
        EXPECT_EQ(theme->number(Theme::Token_Space_100), 8);
        EXPECT_EQ(theme->number(Theme::Token_Weight_Bold), 700);
    }
}
