#pragma once
// One browse value of a field in its stored form, together with the internal
// type it was stored for. A reader always names the type it reads under (the
// field's type at that moment); a block stored for another type gives nothing,
// so a field whose type changed after its values were added never has a block
// read in the wrong form.
//
// Stored forms by internal type code:
//   0, 1    one byte            2, 3   16 bits          4, 5   32 bits
//   6, 7    IEEE double         9      day number       15     day number + seconds
//   11      UTF-16 text (at most the field's size in characters)
// Every other type has no stored form and accepts no value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "model/ValueTypes.h"

namespace movrel {

struct DateTimeStamp {
    std::int32_t dayNumber;  // -1 is the null date-time, whatever the seconds
    std::int32_t seconds;    // seconds since midnight
};

class BrowseValueBlock {
public:
    // Integer types 0..5: keeps the low 8, 16 or 32 bits of value.
    static std::optional<BrowseValueBlock> FromInteger(FieldTypeCode type, std::int32_t value);
    // Number and currency (6, 7).
    static std::optional<BrowseValueBlock> FromDouble(FieldTypeCode type, double value);
    // Date (9).
    static BrowseValueBlock FromDayNumber(std::int32_t dayNumber);
    // Date-time (15).
    static BrowseValueBlock FromDateTime(std::int32_t dayNumber, std::int32_t seconds);
    // String (11): the first sizeInChars characters of text, cut at a zero unit.
    // A negative size keeps no character.
    static BrowseValueBlock FromText(std::u16string_view text, std::int32_t sizeInChars);

    FieldTypeCode StoredType() const { return m_nType; }

    // Each reader gives a value only when readType is the stored type and
    // that type has the reader's form.
    std::optional<std::uint8_t> ReadByte(FieldTypeCode readType) const;         // 0, 1
    std::optional<std::uint16_t> ReadWord(FieldTypeCode readType) const;        // 2, 3
    std::optional<std::int32_t> ReadInt32(FieldTypeCode readType) const;        // 4, 5
    std::optional<double> ReadDouble(FieldTypeCode readType) const;             // 6, 7
    std::optional<std::int32_t> ReadDayNumber(FieldTypeCode readType) const;    // 9
    std::optional<DateTimeStamp> ReadDateTime(FieldTypeCode readType) const;    // 15
    std::optional<std::u16string_view> ReadText(FieldTypeCode readType) const;  // 11

private:
    using Storage = std::variant<std::uint8_t, std::uint16_t, std::int32_t, double, DateTimeStamp, std::u16string>;

    BrowseValueBlock(FieldTypeCode type, Storage storage) : m_nType(type), m_storage(std::move(storage)) {}

    template <typename T>
    std::optional<T> Read(FieldTypeCode readType, FieldTypeCode first, FieldTypeCode last) const;

    FieldTypeCode m_nType;
    Storage m_storage;
};

}  // namespace movrel
