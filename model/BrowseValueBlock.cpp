/*
 * Turns values into the stored form of their type code and hands them back only under that same
 * code. The From functions reduce their input first: small integers are masked and texts are cut.
 * FromInteger and FromDouble give no block for a code outside their group. Most readers share one
 * template that checks the code before the form; ReadText does its own check.
 */
#include "model/BrowseValueBlock.h"

namespace movrel {

std::optional<BrowseValueBlock> BrowseValueBlock::FromInteger(FieldTypeCode type, std::int32_t value)
{
    // Unsigned conversion keeps the bit pattern, so -1 under an 8-bit code is stored as 0xFF. The
    // sign is not stored separately: whoever reads the byte or word must cast it back according to
    // the type.
    const auto bits = static_cast<std::uint32_t>(value);
    switch (type) {
    case typecode::kInt8s:
    case typecode::kInt8u:
        return BrowseValueBlock(type, static_cast<std::uint8_t>(bits & 0xFFu));
    case typecode::kInt16s:
    case typecode::kInt16u:
        return BrowseValueBlock(type, static_cast<std::uint16_t>(bits & 0xFFFFu));
    case typecode::kInt32s:
    case typecode::kInt32u:
        return BrowseValueBlock(type, value);
    default:
        return std::nullopt;
    }
}

std::optional<BrowseValueBlock> BrowseValueBlock::FromDouble(FieldTypeCode type, double value)
{
    if (type != typecode::kNumber && type != typecode::kCurrency)
        return std::nullopt;
    return BrowseValueBlock(type, value);
}

BrowseValueBlock BrowseValueBlock::FromDayNumber(std::int32_t dayNumber)
{
    return BrowseValueBlock(typecode::kDate, dayNumber);
}

BrowseValueBlock BrowseValueBlock::FromDateTime(std::int32_t dayNumber, std::int32_t seconds)
{
    return BrowseValueBlock(typecode::kDateTime, DateTimeStamp{dayNumber, seconds});
}

BrowseValueBlock BrowseValueBlock::FromText(std::u16string_view text, std::int32_t sizeInChars)
{
    // A text is read up to its first zero unit, so nothing after one is kept;
    // padding up to the declared size is implied rather than stored.
    const std::size_t limit = sizeInChars > 0 ? static_cast<std::size_t>(sizeInChars) : 0;
    std::u16string_view kept = text.substr(0, limit);
    // Without a zero unit, find gives npos and the whole text stays. With size 5, the units a, b,
    // 0, c, d, e are first limited to five and then cut to "ab".
    kept = kept.substr(0, kept.find(u'\0'));
    return BrowseValueBlock(typecode::kString, std::u16string(kept));
}

// The range first..last holds the codes whose form this reader serves. The C++ type alone would
// not be enough: a date is also held as an int32, and only the range check stops ReadInt32 from
// returning a day number when asked with the date code.
template <typename T>
std::optional<T> BrowseValueBlock::Read(FieldTypeCode readType, FieldTypeCode first, FieldTypeCode last) const
{
    if (readType != m_nType || readType < first || readType > last)
        return std::nullopt;
    if (const T* value = std::get_if<T>(&m_storage))
        return *value;
    return std::nullopt;
}

std::optional<std::uint8_t> BrowseValueBlock::ReadByte(FieldTypeCode readType) const
{
    return Read<std::uint8_t>(readType, typecode::kInt8s, typecode::kInt8u);
}

std::optional<std::uint16_t> BrowseValueBlock::ReadWord(FieldTypeCode readType) const
{
    return Read<std::uint16_t>(readType, typecode::kInt16s, typecode::kInt16u);
}

std::optional<std::int32_t> BrowseValueBlock::ReadInt32(FieldTypeCode readType) const
{
    return Read<std::int32_t>(readType, typecode::kInt32s, typecode::kInt32u);
}

std::optional<double> BrowseValueBlock::ReadDouble(FieldTypeCode readType) const
{
    return Read<double>(readType, typecode::kNumber, typecode::kCurrency);
}

std::optional<std::int32_t> BrowseValueBlock::ReadDayNumber(FieldTypeCode readType) const
{
    return Read<std::int32_t>(readType, typecode::kDate, typecode::kDate);
}

std::optional<DateTimeStamp> BrowseValueBlock::ReadDateTime(FieldTypeCode readType) const
{
    return Read<DateTimeStamp>(readType, typecode::kDateTime, typecode::kDateTime);
}

std::optional<std::u16string_view> BrowseValueBlock::ReadText(FieldTypeCode readType) const
{
    if (readType != m_nType || readType != typecode::kString)
        return std::nullopt;
    // Returns a view into this block rather than a copy, so it must not be used after the block is
    // destroyed or changed. The get cannot throw here, because only FromText creates string
    // blocks.
    return std::u16string_view(std::get<std::u16string>(m_storage));
}

}  // namespace movrel
