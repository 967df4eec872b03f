/*
 * Tests how JSON icon descriptions become the nested table of icon, area, state and mode, and how
 * bad descriptions are reported. Each fixture test writes or names a description file, constructs
 * DesignerIcons on it and looks into iconsMap() or icon(). Problems come out on two channels: file
 * and parse trouble as captured warnings, failed entry checks through the process-wide exception
 * message handler. Tables are cached by file, so a test that wants fresh content needs a fresh
 * file name.
 */
#include "uicomponentstestsupport.h"

#include <uicomponents/designericons.h>
#include <uicomponents/designertheme.h>

#include <designercore/model/exceptions.h>
#include <testsupport/messagecapture.h>

#include <QFile>
#include <QMetaEnum>
#include <testsupport/treepaths.h>

using UIComponents::DesignerIcons;
using UIComponentsTest::UIComponentsTestBase;
using Icon = ZizIdozivez::Icons::Icon;

namespace {

class IconDescriptions : public UIComponentsTestBase
{
protected:
    // Writing the same name again replaces the content, which the caching test relies on. The path
    // is returned even if the file could not be opened.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // Adds up the modes over both states of one area. An area that is not in the map counts as 0,
    // because value() then returns an empty map.
    static int entryCount(const DesignerIcons::AreaMap &areas, DesignerIcons::Area area)
    {
        int count = 0;
        for (const DesignerIcons::ModeMap &modes : areas.value(area))
            count += modes.size();
        return count;
    }
};

// The area, size and colour stand beside the icons instead of inside them, and the icons give only
// their glyph names. Whatever the table holds for an icon must therefore be inherited from the top
// level.
const QByteArray toolbarAtTop = R"({
    "size": "16x16",
    "color": "IconsBaseColor",
    "ToolbarArea": { "Off": { "Normal": {}, "Disabled": { "color": "IconsDisabledColor" } } },
    "ShowBoundsIcon": { "iconName": "zoom_out_fill_16" },
    "BackspaceIcon": { "iconName": "add_16" }
})";

} // namespace

TEST(IconFontGlyphs, CodePointsFollowTheGlyphList)
{
    // Codes 33 to 442 are 410 values; without the two skipped ones that leaves the 408 keys.
    EXPECT_EQ(int(Icon::add_16), 33);
    EXPECT_EQ(int(Icon::zoom_out_fill_16), 442);
    EXPECT_EQ(QMetaEnum::fromType<Icon>().keyCount(), 408);
    // Codes 156 and 173 are skipped.
    const QMetaEnum icons = QMetaEnum::fromType<Icon>();
    // valueToKey() returns null for a value that no enumerator has.
    EXPECT_FALSE(icons.valueToKey(156));
    EXPECT_FALSE(icons.valueToKey(173));
}

TEST_F(IconDescriptions, TopLevelAreaReachesEveryIcon)
{
    const DesignerIcons icons(QStringLiteral("Sans"), write("top.json", toolbarAtTop));
    const DesignerIcons::IconsMap &map = icons.iconsMap();
    ASSERT_EQ(map.size(), 2);
    for (DesignerIcons::IconId id : {DesignerIcons::ShowBoundsIcon, DesignerIcons::BackspaceIcon}) {
        const DesignerIcons::ModeMap modes = map.value(id).value(DesignerIcons::ToolbarArea).value(DesignerIcons::Off);
        // Normal is an empty object, so it takes both size and colour from the top level. Disabled
        // takes the size but replaces the colour.
        ASSERT_EQ(modes.size(), 2) << id;
        EXPECT_EQ(modes.value(DesignerIcons::Normal).size(), QSize(16, 16));
        EXPECT_EQ(modes.value(DesignerIcons::Normal).colorRole(), Utils::Theme::IconsBaseColor);
        EXPECT_EQ(modes.value(DesignerIcons::Disabled).colorRole(), Utils::Theme::IconsDisabledColor);
        EXPECT_EQ(modes.value(DesignerIcons::Disabled).state(), QIcon::Off);
        EXPECT_EQ(modes.value(DesignerIcons::Disabled).mode(), QIcon::Disabled);
    }
    // The glyph is the single character whose code is the enum value of zoom_out_fill_16.
    EXPECT_EQ(map.value(DesignerIcons::ShowBoundsIcon)
                  .value(DesignerIcons::ToolbarArea)
                  .value(DesignerIcons::Off)
                  .value(DesignerIcons::Normal)
                  .glyph(),
              QString(QChar(442)));
    EXPECT_EQ(icons.icon(DesignerIcons::ShowBoundsIcon, DesignerIcons::ToolbarArea).availableSizes(QIcon::Normal, QIcon::Off),
              QList<QSize>{QSize(16, 16)});
    // An area that the description does not mention gives a null icon.
    EXPECT_TRUE(icons.icon(DesignerIcons::ShowBoundsIcon, DesignerIcons::ContextMenuArea).isNull());
}

TEST_F(IconDescriptions, SizeLimitOfTheFile)
{
    QByteArray content = R"({"x": ")";
    // The opening is 7 bytes and the closing 2, so 99991 letters bring the file to exactly 100000.
    content += QByteArray(100000 - content.size() - 2, 'a') + "\"}";
    ASSERT_EQ(content.size(), 100000);
    const QString exact = write("exact.json", content);
    // A trailing space keeps the JSON valid, so at 100001 bytes only the size differs.
    const QString large = write("large.json", content + ' ');

    TestSupport::MessageCapture messages;
    DesignerIcons icons(QStringLiteral("Sans"), large);
    EXPECT_TRUE(messages.contains("Large File: \"" + large + "\""));
    // Drops the warning about the large file, so that the checks below judge the second load
    // alone.
    messages.clear();
    icons.loadIconSettings(exact);
    EXPECT_FALSE(messages.contains("Large File:"));
    EXPECT_TRUE(messages.warnings().isEmpty()) << messages.warnings().join('\n').toStdString();
}

TEST_F(IconDescriptions, ParseErrorNamesLineAndOffset)
{
    // The 1 stands where a colon is due. It is the fifth character of line three, and the reported
    // offset counts within that line: the two lines before it already take 21 bytes.
    const QString file = write("broken.json", "{\n  \"size\": \"16x16\",\n\"a\" 1\n}\n");
    TestSupport::MessageCapture messages;
    DesignerIcons icons(QStringLiteral("Sans"), file);
    const QStringList warnings = messages.warnings().filter("Json Parse Error - ");
    ASSERT_EQ(warnings.size(), 1) << messages.warnings().join('\n').toStdString();
    EXPECT_TRUE(warnings.first().contains("---\t Line: 3 ---\t File Offset: 5")) << warnings.first().toStdString();
}

TEST_F(IconDescriptions, UnreadableDescriptionsWarn)
{
    TestSupport::MessageCapture messages;
    // The constructor only warns about the missing file; the object stays usable for the next
    // load.
    DesignerIcons icons(QStringLiteral("Sans"), m_dir.filePath("missing.json"));
    EXPECT_TRUE(messages.contains("Can not open file:"));
    // One element that is not an object is enough for the array to be called invalid, and the
    // warning comes once for the file.
    icons.loadIconSettings(write("mixed.json", R"([{"ShowBoundsIcon": {}}, 3])"));
    EXPECT_EQ(messages.warnings().filter("Invalid Json Array in file: ").size(), 1);
}

TEST_F(IconDescriptions, FailedChecksReachTheMessageHandler)
{
    QStringList titles;
    // The handler is shared by the whole process and refers to the local list, so it has to be
    // reset before this test returns.
    DesignerCore::Exception::setMessageHandler([&](std::string_view title, std::string_view) {
        titles.append(QString::fromUtf8(title.data(), title.size()));
    });
    struct Case
    {
        const char *size;
        bool valid;
    };
    // Only two numbers around one small x are accepted. A capital X, a missing part and a third
    // number all fail.
    for (const Case c : {Case{"16x16", true}, Case{"16X16", false}, Case{"16", false}, Case{"16x", false},
                         Case{"16x16x16", false}}) {
        titles.clear();
        // The size sits at the innermost level, on the mode itself, while glyph and colour come
        // from the icon.
        const QByteArray description = QByteArray(R"({"ShowBoundsIcon": {"iconName": "add_16", "color": "IconsBaseColor",
            "ContextMenuArea": {"On": {"Normal": {"size": ")") + c.size + R"("}}}}})";
        // Each size gets its own file name, since reading a path again could bring back the cached
        // table of the case before.
        const DesignerIcons icons(QStringLiteral("Sans"), write(QString("size%1.json").arg(QString::fromLatin1(c.size)),
                                                                 description));
        const UIComponents::IconFontHelper entry = icons.iconsMap()
                                                       .value(DesignerIcons::ShowBoundsIcon)
                                                       .value(DesignerIcons::ContextMenuArea)
                                                       .value(DesignerIcons::On)
                                                       .value(DesignerIcons::Normal);
        // A rejected entry shows an invalid size, which is also what value() gives for an entry
        // that is not there.
        EXPECT_EQ(entry.size().isValid(), c.valid) << c.size;
        EXPECT_EQ(titles, c.valid ? QStringList{} : QStringList{"Faild to load IconFontHelper"}) << c.size;
    }
    DesignerCore::Exception::setMessageHandler({});
}

TEST_F(IconDescriptions, TransparentEntryPaintsNothingButBelongsToTheIcon)
{
    // The icon name "transparent" stands for no glyph at all, unlike a name the font does not
    // know.
    const QString file = write("transparent.json", R"({"ShowBoundsIcon": {"iconName": "transparent", "size": "8x8",
        "color": "IconsBaseColor", "ContextMenuArea": {"Off": {"Normal": {}}}}})");
    const DesignerIcons icons(QStringLiteral("Sans"), file);
    const UIComponents::IconFontHelper entry = icons.iconsMap()
                                                   .value(DesignerIcons::ShowBoundsIcon)
                                                   .value(DesignerIcons::ContextMenuArea)
                                                   .value(DesignerIcons::Off)
                                                   .value(DesignerIcons::Normal);
    EXPECT_TRUE(entry.glyph().isEmpty());
    // No glyph means no enum value, yet the entry keeps its size and still makes the QIcon
    // non-null.
    EXPECT_FALSE(entry.icon().has_value());
    EXPECT_EQ(entry.size(), QSize(8, 8));
    EXPECT_FALSE(icons.icon(DesignerIcons::ShowBoundsIcon, DesignerIcons::ContextMenuArea).isNull());
}

TEST_F(IconDescriptions, ArrayElementsReplaceAreasAndTablesAreCached)
{
    const QString file = write("array.json", R"([
        {"ShowBoundsIcon": {"iconName": "add_16", "color": "IconsBaseColor", "size": "16x16",
            "ContextMenuArea": {"On": {"Normal": {}, "Disabled": {}}}, "ToolbarArea": {"On": {"Normal": {}}}}},
        {"ShowBoundsIcon": {"iconName": "add_16", "color": "IconsBaseColor", "size": "12x12",
            "ContextMenuArea": {"Off": {"Selected": {}}}}}
    ])");
    const DesignerIcons first(QStringLiteral("Sans"), file);
    const DesignerIcons::AreaMap areas = first.iconsMap().value(DesignerIcons::ShowBoundsIcon);
    // The first element gave this area two modes and the second gives it one. A merge would count
    // 3; the 1 shows that the later area replaced the earlier one.
    EXPECT_EQ(entryCount(areas, DesignerIcons::ContextMenuArea), 1);
    // The second element does not mention the toolbar area, so the first one's entry stays.
    EXPECT_EQ(entryCount(areas, DesignerIcons::ToolbarArea), 1);

    // Empties the file behind the cache. Reading it again would give no areas, so the two areas
    // found below must come from the first load.
    write("array.json", "[]");
    const DesignerIcons second(QStringLiteral("Sans"), file);
    EXPECT_EQ(second.iconsMap().value(DesignerIcons::ShowBoundsIcon).size(), 2);
}

TEST_F(IconDescriptions, InstalledDescriptionHasTheCanvasIcon)
{
    int failures = 0;
    // Counts failed entry checks, which do not show up among the captured warnings.
    DesignerCore::Exception::setMessageHandler([&](std::string_view, std::string_view) { ++failures; });
    UIComponents::Theme::instance(); // its own warning about the test's missing constants is not ours
    TestSupport::MessageCapture messages;
    const DesignerIcons icons(QStringLiteral("Sans"), TestSupport::buildPath(QStringLiteral(ORVEX_SOURCE_SHARE_DIR "/designericons.json")));
    // Reset before the checks, as the handler refers to the local counter.
    DesignerCore::Exception::setMessageHandler({});
    EXPECT_TRUE(messages.warnings().isEmpty()) << messages.warnings().join('\n').toStdString();
    EXPECT_EQ(failures, 0);
    const DesignerIcons::ModeMap modes = icons.iconsMap()
                                             .value(DesignerIcons::ShowBoundsIcon)
                                             .value(DesignerIcons::ContextMenuArea)
                                             .value(DesignerIcons::Off);
    EXPECT_EQ(modes.size(), 4);
    EXPECT_EQ(modes.value(DesignerIcons::Normal).size(), QSize(12, 12));
    EXPECT_EQ(modes.value(DesignerIcons::Normal).icon(), Icon::selection_16);
}
