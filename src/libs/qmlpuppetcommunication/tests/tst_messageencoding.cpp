#include <qmlpuppetcommunication/testsupport/testvalues.h>

#include <qmlpuppetcommunication/messageencoding.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace QmlPuppetCommunication;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes into a buffer with exactly the reservation the channel makes.
Bytes encode(const MessageFrame &frame)
{
    std::vector<char> buffer(estimateSize(frame.message) + frameReserve);
    const std::size_t length = writeFrame(frame, buffer);
    return Bytes(buffer.begin(), buffer.begin() + std::ptrdiff_t(length));
}

MessageFrame decode(const Bytes &bytes)
{
    return readFrame({reinterpret_cast<const char *>(bytes.data()), bytes.size()});
}

std::string decodeError(const Bytes &bytes)
{
    try {
        decode(bytes);
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return "no error";
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes result;
    for (const Bytes &part : parts)
        result.insert(result.end(), part.begin(), part.end());
    return result;
}

Bytes littleEndian(std::uint64_t value, int width)
{
    Bytes bytes;
    for (int i = 0; i < width; ++i)
        bytes.push_back(std::uint8_t(value >> (8 * i)));
    return bytes;
}

// The position of the padding-length byte of the first aligned double array.
std::size_t paddingBytePosition(const Bytes &bytes)
{
    for (std::size_t i = 0; i + 3 < bytes.size(); ++i) {
        if (bytes[i] == 92 && bytes[i + 1] == 100)
            return i + 3;
    }
    return 0;
}

} // namespace

TEST(MessageEncoding, SynchronizeFrameHasTheDocumentedBytes)
{
    EXPECT_EQ(encode({1, Synchronize{}}), (Bytes{5, 8, 113, 1, 0, 0, 0, 0, 0, 0, 0, 5, 8, 17, 8, 5, 0}));
    EXPECT_EQ(estimateSize(Synchronize{}), 2u);
    EXPECT_EQ(estimateSize(EndPuppet{}), 2u);
}

TEST(MessageEncoding, EveryMessageRoundTripsAndItsEstimateIsExact)
{
    for (const PuppetMessage &message : TestValues::allMessages()) {
        SCOPED_TRACE(message.index());
        const MessageFrame frame{0x0102030405060708u, message};
        const Bytes bytes = encode(frame);
        EXPECT_EQ(bytes.size(), frameHeaderSize + estimateSize(message));
        EXPECT_TRUE(decode(bytes) == frame);
    }
}

TEST(MessageEncoding, EstimateOfChangeValuesWithEveryAlternativeIsTheWrittenLength)
{
    const ChangeValues values{TestValues::entriesOfEveryAlternative()};
    ASSERT_EQ(values.values.size(), std::variant_size_v<PropertyValue>);
    // Shift the frame's content so that the double arrays meet every padding.
    for (int prefix = 0; prefix < 8; ++prefix) {
        ChangeValues shifted = values;
        shifted.values.insert(shifted.values.begin(), PropertyEntry{1, std::string(std::size_t(prefix), 'x')});
        const Bytes bytes = encode({3, shifted});
        EXPECT_EQ(bytes.size(), frameHeaderSize + estimateSize(shifted)) << "prefix " << prefix;
        EXPECT_TRUE(decode(bytes).message == PuppetMessage{shifted});
    }
}

TEST(MessageEncoding, ImageMessagesHaveTheirFixedOverhead)
{
    const QImage image = TestValues::patternImage(5, 3);
    const auto n = std::size_t(image.sizeInBytes());
    ASSERT_LT(n, 64u);
    EXPECT_EQ(estimateSize(ImageRendered{4, image}), 39 + 1 + n);
    EXPECT_EQ(estimateSize(AddImage{4, QByteArray(100, 'a')}), 8 + 2 + 100u);
}

TEST(MessageEncoding, SixtyFourElementsSwitchToATwoByteCount)
{
    // Record at 15: 5, 4 (one field); the vector's header follows at 17.
    const Bytes small = encode({0, RemoveInstances{std::vector<std::int32_t>(63, 9)}});
    EXPECT_EQ((Bytes{small[17], small[18], small[19]}), (Bytes{5, 63 << 2, 73}));

    const Bytes large = encode({0, RemoveInstances{std::vector<std::int32_t>(64, 9)}});
    // (64 << 2) | 1 is 0x0101, little-endian.
    EXPECT_EQ((Bytes{large[17], large[18], large[19], large[20]}), (Bytes{5, 0x01, 0x01, 73}));
    EXPECT_EQ(large.size(), small.size() + 1 + 5);
}

TEST(MessageEncoding, PointPaddingAlignsTheElementsToTheFrame)
{
    // A text of k bytes ahead of the point moves the padding-length byte to
    // 54 + k: k = 1 puts it at 7 modulo 8, k = 2 at 0 modulo 8.
    struct Case
    {
        std::size_t textLength;
        std::size_t positionModulo;
        std::uint8_t padding;
    };
    for (const Case &c : {Case{1, 7, 0}, Case{2, 0, 7}, Case{5, 3, 4}}) {
        const ChangeValues values{{PropertyEntry{1, std::string(c.textLength, 't')}, PropertyEntry{2, QPointF(1.5, -2)}}};
        const Bytes bytes = encode({0, values});
        const std::size_t position = paddingBytePosition(bytes);
        ASSERT_NE(position, 0u);
        EXPECT_EQ(position % 8, c.positionModulo);
        EXPECT_EQ(bytes[position], c.padding);
        const std::size_t first = position + 1 + c.padding;
        EXPECT_EQ(first % 8, 0u);
        double x = 0;
        std::memcpy(&x, bytes.data() + first, sizeof x);
        EXPECT_EQ(x, 1.5);
        EXPECT_TRUE(decode(bytes).message == PuppetMessage{values});
    }
}

TEST(MessageEncoding, SizeTravelsAsAnAlignedArrayOfTwoDoubles)
{
    const ChangeValues values{{PropertyEntry{1, QSizeF(12.25, -1)}}};
    const Bytes bytes = encode({0, values});
    const std::size_t position = paddingBytePosition(bytes);
    ASSERT_NE(position, 0u);
    EXPECT_EQ(bytes[position - 1], 2 << 2);
    EXPECT_EQ(bytes.size(), position + 1 + bytes[position] + 16);
    EXPECT_TRUE(decode(bytes).message == PuppetMessage{values});
}

TEST(MessageEncoding, NullImageTravelsAsZeroSizeWithoutBytes)
{
    const Bytes bytes = encode({0, ImageRendered{3, QImage()}});
    // Instance id, then the image record: width, height, format, bytes per
    // line, device pixel ratio, no bytes.
    const Bytes image(bytes.begin() + 22, bytes.end());
    EXPECT_EQ(image, concat({{5, 6 << 2},
                             {73, 0, 0, 0, 0},
                             {73, 0, 0, 0, 0},
                             {73, 0, 0, 0, 0},
                             {73, 0, 0, 0, 0},
                             {97},
                             littleEndian(std::bit_cast<std::uint64_t>(1.0), 8),
                             {20, 0}}));
    const auto decoded = std::get<ImageRendered>(decode(bytes).message);
    EXPECT_TRUE(decoded.image.isNull());
}

TEST(MessageEncoding, DecodingAcceptsOtherIntegerWidthsAndNumberTypes)
{
    const Bytes arrayOfTwo{5, 8};
    const Bytes synchronize{5, 0};
    // The echo as an unsigned byte, the index as a 16-bit integer.
    const Bytes narrow = concat({arrayOfTwo, {17, 7}, arrayOfTwo, {41}, littleEndian(8, 2), synchronize});
    EXPECT_TRUE(decode(narrow) == (MessageFrame{7, Synchronize{}}));

    // RemoveImage with its id as a signed byte and the echo as a 32-bit integer.
    const Bytes removeImage = concat({arrayOfTwo, {73}, littleEndian(9, 4), arrayOfTwo, {17, 7}, {5, 4, 9, 0xfe}});
    EXPECT_TRUE(decode(removeImage) == (MessageFrame{9, RemoveImage{-2}}));

    // A double property given as a 32-bit float and as an integer.
    for (const Bytes &number : {concat({{1 | (2 << 5)}, littleEndian(std::bit_cast<std::uint32_t>(2.5f), 4)}),
                                concat({{73}, littleEndian(2, 4)})}) {
        const Bytes changeValues = concat({arrayOfTwo, {17, 1}, arrayOfTwo, {17, 3}, {5, 4, 5, 4},
                                           arrayOfTwo, {105}, littleEndian(5, 8), arrayOfTwo, {17, 3}, number});
        const auto values = std::get<ChangeValues>(decode(changeValues).message).values;
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0].value.index(), 3u);
    }
}

TEST(MessageEncoding, VariantFormDecodesLikeTheArrayForm)
{
    const ChangeValues values{{PropertyEntry{makePropertyKey(7, 34), true}}};
    const Bytes arrayForm = encode({5, values});

    // Frame header (11 bytes), then 14, compressed index 3, the record; the
    // property value inside in variant form too: 14, compressed 14, true.
    Bytes variantForm(arrayForm.begin(), arrayForm.begin() + 11);
    const Bytes key = littleEndian(std::uint64_t(makePropertyKey(7, 34)), 8);
    variantForm = concat({variantForm, {14, 3 << 2}, {5, 4, 5, 4, 5, 8, 105}, key, {14, 14 << 2, 24}});
    EXPECT_TRUE(decode(variantForm) == decode(arrayForm));
    EXPECT_TRUE(decode(variantForm).message == PuppetMessage{values});
}

TEST(MessageEncoding, MalformedFramesFailWithTheDecodersError)
{
    const Bytes synchronize = encode({1, Synchronize{}});
    Bytes unknownMessage = synchronize;
    unknownMessage[14] = std::variant_size_v<PuppetMessage>;
    Bytes unknownValue = encode({1, ChangeValues{{PropertyEntry{1, true}}}});
    unknownValue[unknownValue.size() - 2] = 15;
    Bytes threeElements = synchronize;
    threeElements[1] = 3 << 2;
    Bytes hugeCount = encode({1, RemoveInstances{{1, 2}}});
    hugeCount.resize(19);
    hugeCount[18] = 60 << 2;

    struct Case
    {
        const char *name;
        Bytes bytes;
        std::string error;
    };
    const Case cases[] = {
        {"unknown message index", unknownMessage, "no_matching_variant_type"},
        {"unknown value index", unknownValue, "no_matching_variant_type"},
        {"outer array of three", threeElements, "syntax_error"},
        {"ends early", Bytes(synchronize.begin(), synchronize.end() - 1), "unexpected_end"},
        {"empty entry", Bytes{}, "no_read_input"},
        {"count beyond the data", hugeCount, "invalid_length"},
        {"not an array", Bytes{17, 1}, "syntax_error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = decodeError(c.bytes);
        EXPECT_TRUE(error.starts_with("read_beve error: ")) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    const auto result = decodeFrame({reinterpret_cast<const char *>(unknownMessage.data()), unknownMessage.size()});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().position, 15u);
}

TEST(MessageEncoding, EncodingWithoutHeadroomFailsWithBufferOverflow)
{
    const PuppetMessage message = ChangeValues{TestValues::entriesOfEveryAlternative()};
    std::vector<char> buffer(frameHeaderSize + estimateSize(message) + encoderHeadroom - 1);
    try {
        writeFrame({1, message}, buffer);
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "write_beve error: buffer_overflow");
    }
    buffer.push_back(0);
    EXPECT_EQ(writeFrame({1, message}, buffer), frameHeaderSize + estimateSize(message));
}

TEST(MessageEncoding, ImageSizesThatDoNotFitTheBytesGiveANullImage)
{
    const QImage image = TestValues::patternImage(4, 4);
    const Bytes bytes = encode({0, ImageRendered{2, image}});
    EXPECT_TRUE(std::get<ImageRendered>(decode(bytes).message).image == image);

    // Width at 25, height at 30, bytes per line at 40: claim more pixels
    // than arrived (refused before anything is allocated for them).
    for (const auto &[offset, value] :
         {std::pair{25, 1 << 29}, std::pair{30, 100000}, std::pair{40, 1 << 20}, std::pair{40, 2}}) {
        Bytes corrupted = bytes;
        const Bytes field = littleEndian(std::uint32_t(value), 4);
        std::copy(field.begin(), field.end(), corrupted.begin() + offset);
        EXPECT_TRUE(std::get<ImageRendered>(decode(corrupted).message).image.isNull()) << offset;
    }
}

TEST(MessageEncoding, ColourWithAnUnknownSpecIsRefused)
{
    Bytes bytes = encode({0, ChangeValues{{PropertyEntry{1, QColor(10, 20, 30)}}}});
    const std::size_t colour = bytes.size() - 16;
    ASSERT_EQ(bytes[colour - 2], 20);
    ASSERT_EQ(bytes[colour - 1], 16 << 2);
    bytes[colour] = 99;
    EXPECT_NE(decodeError(bytes).find("syntax_error"), std::string::npos);
}

TEST(MessageEncoding, InformationKeepsTheMemoryLayoutTheProjectCacheStores)
{
    // The cache stores the record's bytes as they lie in memory.
    EXPECT_EQ(sizeof(Information), 368u);
    EXPECT_EQ(offsetof(Information, parentTransform), 112u);
    EXPECT_EQ(offsetof(Information, borderWidth), 352u);
}
