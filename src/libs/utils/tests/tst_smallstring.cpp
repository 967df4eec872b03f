/*
 * Compares ShortString with the same text held as std::string or QString, on both sides of the
 * 31-byte limit for inline storage. Sizes, capacities and the first byte of the object show which
 * storage is in use, and copies, moves, assignments and appends must keep the text while the
 * storage changes.
 */
#include <utils/smallstring.h>

#include <gtest/gtest.h>

#include <QString>

#include <cstring>
#include <string>
#include <unordered_set>

using Utils::ShortString;

namespace {

// Copies the first byte of the object, so it depends on the control byte being placed first in the
// layout.
std::uint8_t controlByte(const ShortString &text)
{
    std::uint8_t control;
    std::memcpy(&control, &text, 1);
    return control;
}

} // namespace

TEST(ShortString, RoundTripsInlineAndOnTheHeap)
{
    struct Case
    {
        std::size_t size;
        bool isInline;
        std::size_t capacity;
    };
    // Up to 31 bytes stay inline with a fixed capacity. In the heap rows the capacity is the
    // smallest power of two above the size: 63 gives 64, but 64 gives 128.
    for (const Case &c : {Case{0, true, 31},
                          Case{1, true, 31},
                          Case{31, true, 31},
                          Case{32, false, 64},
                          Case{63, false, 64},
                          Case{64, false, 128},
                          Case{1000, false, 1024}}) {
        std::string text;
        for (std::size_t i = 0; i < c.size; ++i)
            text.push_back(char('a' + i % 26));
        const ShortString value(text);
        EXPECT_EQ(value.isInline(), c.isInline) << c.size;
        EXPECT_EQ(value.capacity(), c.capacity) << c.size;
        EXPECT_EQ(value.size(), c.size);
        EXPECT_EQ(value.toStringView(), text);
        EXPECT_EQ(value.toQString(), QString::fromStdString(text)) << c.size;
        EXPECT_EQ(ShortString(value.toQString()), value);
        // Inline, the control byte is the size itself, at most 31, which leaves the top bit clear.
        // On the heap that bit is set, so the two forms can't be confused.
        if (c.isInline)
            EXPECT_EQ(controlByte(value), c.size);
        else
            EXPECT_EQ(controlByte(value) & 0x80, 0x80);

        ShortString copy = value;
        EXPECT_EQ(copy, value);
        ShortString moved = std::move(copy);
        EXPECT_EQ(moved, value);
        EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move)
    }
}

TEST(ShortString, ToQStringDecodesUtf8)
{
    const QString text = QStringLiteral("Größe ✓ 漢字");
    const ShortString value(text);
    // The size counts UTF-8 bytes, not characters: these 10 characters take 18 bytes.
    EXPECT_EQ(value.size(), static_cast<std::size_t>(text.toUtf8().size()));
    EXPECT_EQ(value.toQString(), text);
}

TEST(ShortString, AssignmentAndAppendCrossTheInlineLimit)
{
    ShortString value("short");
    // 40 bytes need the heap, and the short text assigned next must bring the object back to
    // inline storage.
    value = ShortString(std::string(40, 'h'));
    EXPECT_FALSE(value.isInline());
    value = ShortString("again short");
    EXPECT_TRUE(value.isInline());
    EXPECT_EQ(value, "again short");

    ShortString built;
    std::string expected;
    // The text outgrows the inline storage at the eleventh append, going from 30 to 33 bytes.
    for (int i = 0; i < 20; ++i) {
        built.append("abc");
        expected += "abc";
    }
    EXPECT_EQ(built.size(), 60u);
    EXPECT_EQ(built.toStringView(), expected);

    value = value; // self-assignment keeps the text
    EXPECT_EQ(value, "again short");
}

TEST(ShortString, ComparesByBytes)
{
    EXPECT_EQ(ShortString("abc"), std::string_view("abc"));
    EXPECT_LT(ShortString("abc"), ShortString("abd"));
    EXPECT_LT(ShortString("ab"), ShortString("abc"));
    EXPECT_NE(ShortString("abc"), ShortString("ABC"));
    std::unordered_set<ShortString> set{ShortString("x"), ShortString(std::string(50, 'y'))};
    // The key looked up is a separate object with its own buffer, so the hash must depend on the
    // text and not on its address.
    EXPECT_TRUE(set.contains(ShortString(std::string(50, 'y'))));
}
