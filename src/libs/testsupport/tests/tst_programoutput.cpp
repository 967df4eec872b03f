/*
 * Feeds qmlWarnings() one block of mixed program output and checks which lines it keeps, and in
 * what order.
 */
#include <testsupport/programoutput.h>

#include <gtest/gtest.h>

namespace {

TEST(ProgramOutput, QmlWarningsAreTheLinesThatNameAPlaceInAQmlFileOrALiveObjectTheCollectorMissed)
{
    // Of these nine lines the second, third, sixth, eighth and ninth are to be kept. The others
    // come close on purpose: a .qml name without a line number, a word where the number belongs,
    // and stackBefore in the middle of a line.
    const QByteArray output = "zel.core: started\n"
                              "qrc:/qt/qml/ZizIdozivez/Controls/ComboBox.qml:375:35: QML ScrollBar: Cannot find member data\n"
                              "file:///tmp/Card.qml:12: TypeError: Cannot read property 'x' of null\n"
                              "the file Export.qml was written\n"
                              "Page.qml:notaline: nothing\n"
                              "QQuickItem::stackBefore: Cannot stack MenuItem before MenuItem, which must be a sibling\n"
                              "a QQuickItem::stackBefore mentioned in passing\n"
                              "Cross Validation Error on chunk 13 on bitmap piece 15 and bit 59 With type "
                              "\"__MemberData\"\n"
                              "\"Render\" Puppet: \"Debug: Cross Validation Error on chunk 2 on bitmap piece 1 and bit 3 "
                              "With type \"Object\"\"\n";
    const QList<QByteArray> warnings = TestSupport::qmlWarnings(output);
    // An assertion rather than an expectation, since the indexing below needs all five entries.
    ASSERT_EQ(warnings.size(), 5);
    EXPECT_TRUE(warnings[0].endsWith("Cannot find member data"));
    EXPECT_TRUE(warnings[1].startsWith("file:///tmp/Card.qml:12:"));
    EXPECT_TRUE(warnings[2].startsWith("QQuickItem::stackBefore:"));
    EXPECT_TRUE(warnings[3].endsWith("\"__MemberData\""));
    EXPECT_TRUE(warnings[4].startsWith("\"Render\" Puppet:"));
}

} // namespace
