/*
 * Packs a list of asset ids into a byte array for drag and drop, and parses such an array back
 * into ids. The encoder writes one header byte, a count whose own width varies, then a header and
 * four bytes for each id, numbers in little-endian order. The decoder reads the same layout but
 * also takes other integer widths, and it checks the remaining length before each read, so
 * malformed input ends in an error text and not in a partial list.
 */
#include "assetdragdata.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace Assets {

namespace {

constexpr unsigned char genericArrayHeader = 0x05;
// Read the way decodeAssetIds splits it: the low three bits are 1 for a number, the next two are 1
// for signed, and the top three are 2, which gives 1 << 2 = 4 bytes.
constexpr unsigned char int32Header = 0x49; // number, signed, 4 bytes

template<typename Integer>
Integer readLittleEndian(const unsigned char *data, int width)
{
    // Goes from the last byte down to the first, so the bytes 2c 01 with width 2 give 0x012c =
    // 300. Narrow values come out zero-extended, and the caller must have checked that width bytes
    // are there.
    std::uint64_t value = 0;
    for (int index = width - 1; index >= 0; --index)
        value = (value << 8) | data[index];
    return static_cast<Integer>(value);
}

} // namespace

QVariantMap imageDragMimeData(DesignerCore::AssetId assetId)
{
    if (!assetId.isValid())
        return {};
    const DesignerCore::AssetId ids[] = {assetId};
    return {{QString::fromLatin1(assetDragMimeType), encodeAssetIds(ids)}};
}

QByteArray encodeAssetIds(std::span<const DesignerCore::AssetId> ids)
{
    QByteArray bytes;
    bytes.append(char(genericArrayHeader));
    const std::uint64_t count = ids.size();
    auto appendLittleEndian = [&](std::uint64_t value, int width) {
        for (int index = 0; index < width; ++index)
            bytes.append(char((value >> (8 * index)) & 0xff));
    };
    // The low two bits hold the width code, which leaves 6, 14, 30 or 62 bits for the count. Three
    // ids give the single byte 12; 100 ids give 401, written as 91 01.
    if (count < (1u << 6))
        appendLittleEndian(count << 2, 1);
    else if (count < (1u << 14))
        appendLittleEndian((count << 2) | 1, 2);
    else if (count < (1u << 30))
        appendLittleEndian((count << 2) | 2, 4);
    else
        appendLittleEndian((count << 2) | 3, 8);
    for (DesignerCore::AssetId id : ids) {
        bytes.append(char(int32Header));
        appendLittleEndian(static_cast<std::uint32_t>(id.internalId()), 4);
    }
    return bytes;
}

std::expected<std::vector<DesignerCore::AssetId>, std::string> decodeAssetIds(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    std::size_t position = 0;
    if (size < 1 || (data[0] & 0x07) != genericArrayHeader)
        return std::unexpected("not a generic array");
    position = 1;
    if (position >= size)
        return std::unexpected("unexpected end");
    static constexpr int countWidths[] = {1, 2, 4, 8};
    const int countWidth = countWidths[data[position] & 0x03];
    if (size - position < std::size_t(countWidth))
        return std::unexpected("unexpected end");
    const std::uint64_t count = readLittleEndian<std::uint64_t>(data + position, countWidth) >> 2;
    position += std::size_t(countWidth);
    // Each element takes at least two bytes.
    if (count > (size - position) / 2)
        return std::unexpected("count exceeds the data");
    std::vector<DesignerCore::AssetId> ids;
    // The check above ties count to the input length, so a wrong count can't make this reserve a
    // huge block.
    ids.reserve(count);
    for (std::uint64_t element = 0; element < count; ++element) {
        if (position >= size)
            return std::unexpected("unexpected end");
        const unsigned char header = data[position++];
        if ((header & 0x07) != 1)
            return std::unexpected("element is not a number");
        const int kind = (header >> 3) & 0x03; // 0 float, 1 signed, 2 unsigned
        const int width = 1 << ((header >> 5) & 0x07);
        if (kind == 0 || kind == 3 || width > 8)
            return std::unexpected("element is not an integer");
        if (size - position < std::size_t(width))
            return std::unexpected("unexpected end");
        long long value = 0;
        if (kind == 1) {
            std::int64_t raw = readLittleEndian<std::int64_t>(data + position, width);
            // Sign-extend narrower widths.
            if (width < 8) {
                const int shift = 64 - 8 * width;
                // Shifts left unsigned, then right signed, to copy the sign bit down: the single
                // byte ff is read as 255, shifted by 56 both ways, and ends as -1.
                raw = static_cast<std::int64_t>(static_cast<std::uint64_t>(raw) << shift) >> shift;
            }
            value = raw;
        } else {
            const std::uint64_t raw = readLittleEndian<std::uint64_t>(data + position, width);
            // Tested before the cast, because a large unsigned 64-bit value would turn negative as
            // a long long.
            if (raw > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
                return std::unexpected("element does not fit an id");
            value = static_cast<long long>(raw);
        }
        position += std::size_t(width);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return std::unexpected("element does not fit an id");
        ids.push_back(DesignerCore::AssetId::create(static_cast<int>(value)));
    }
    return ids;
}

} // namespace Assets
