/*
 * Checks a string that keeps short paths in a buffer inside the object and longer ones on the
 * heap. The cases sit around the limit of 176 bytes, because copying, moving and assigning work
 * differently on the two sides of it. Capacity, address and text are compared to show which buffer
 * is in use.
 */
#include <utils/inlinepathstring.h>

#include <gtest/gtest.h>

#include <QString>

#include <string>

using Utils::InlinePathString;

TEST(InlinePathString, StaysInlineUpTo176BytesThenGrowsInPowersOfTwo)
{
    struct Case
    {
        std::size_t size;
        bool isInline;
        std::size_t capacity;
    };
    // The pairs 176/177 and 512/513 straddle the steps. 177 bytes would fit into 256, but the
    // smallest heap buffer expected is 512.
    for (const Case &c : {Case{0, true, 176},
                          Case{8, true, 176},
                          Case{176, true, 176},
                          Case{177, false, 512},
                          Case{512, false, 512},
                          Case{513, false, 1024},
                          Case{600, false, 1024}}) {
        const std::string text(c.size, 'p');
        const InlinePathString path(text);
        EXPECT_EQ(path.isInline(), c.isInline) << c.size;
        EXPECT_EQ(path.capacity(), c.capacity) << c.size;
        EXPECT_EQ(path.toStringView(), text) << c.size;
    }
}

TEST(InlinePathString, CapacityHintChoosesTheBuffer)
{
    // The text is 9 bytes long and would fit inline. The hint of 400 exceeds 176, so the heap is
    // used, rounded up to 512.
    const InlinePathString path("/tmp/a.db", 9, 400);
    EXPECT_FALSE(path.isInline());
    EXPECT_EQ(path.capacity(), 512u);
    EXPECT_EQ(path, "/tmp/a.db");
}

TEST(InlinePathString, MovingKeepsTheTextAndLeavesTheSourceEmpty)
{
    for (std::size_t size : {std::size_t(8), std::size_t(600)}) {
        const std::string text(size, 'x');
        InlinePathString source(text);
        // Noted before the move, since the source no longer refers to this buffer afterwards.
        const char *heapBuffer = source.isInline() ? nullptr : source.data();

        InlinePathString moved(std::move(source));
        EXPECT_EQ(moved.toStringView(), text);
        if (heapBuffer)
            EXPECT_EQ(moved.data(), heapBuffer); // the heap buffer travels
        else
            EXPECT_TRUE(moved.isInline());
        EXPECT_TRUE(source.empty()); // NOLINT(bugprone-use-after-move)
        EXPECT_TRUE(source.isInline());

        // Starts with a heap buffer of its own, so the assignment has to replace one, both by
        // inline text and by another heap buffer.
        InlinePathString assigned(std::string(300, 'y'));
        assigned = std::move(moved);
        EXPECT_EQ(assigned.toStringView(), text);
    }
}

TEST(InlinePathString, CopiesAreIndependent)
{
    // 200 bytes lie above the inline limit, so a copy that shared the heap buffer would show the
    // same address.
    InlinePathString original(std::string(200, 'a'));
    InlinePathString copy = original;
    EXPECT_NE(copy.data(), original.data());
    EXPECT_EQ(copy, original);
    copy = InlinePathString(":memory:");
    EXPECT_TRUE(copy.isInline());
    EXPECT_EQ(copy.size(), 8u);
    EXPECT_EQ(original.size(), 200u);
}

TEST(InlinePathString, ConvertsFromAndToQString)
{
    // "ä" is one QString character but two bytes in UTF-8, so a mix-up of the two lengths would
    // cut the text.
    const QString text = QStringLiteral("/home/ä/Projekt.orvex");
    const InlinePathString path(text);
    EXPECT_EQ(path.toStringView(), text.toUtf8().toStdString());
    EXPECT_EQ(path.toQString(), text);
}
