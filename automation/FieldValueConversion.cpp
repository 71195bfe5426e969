/*
 * Converts field values between automation VARIANTs and BrowseValueBlocks. BlockFromVariant lets
 * the field type choose the reader and accepts only the variant types that reader knows, so a
 * VT_I4 for a floating field gives nullopt instead of being converted. VariantFromBlock goes the
 * other way and gives a default OwnedVariant when the block cannot be read as the type. Dates pass
 * through SYSTEMTIME in both directions.
 */
#include "automation/FieldValueConversion.h"

#include <string_view>

#include "model/Calendar.h"
#include "platform/com/OwnedBstr.h"
#include "platform/com/VariantTime.h"

namespace movrel {
namespace {

using com::OwnedVariant;

// The range test relies on the order of the type codes: whatever lies between kInt8s and kInt32u
// is treated as an integer.
bool IsIntegerType(FieldTypeCode type)
{
    return type >= typecode::kInt8s && type <= typecode::kInt32u;
}
bool IsFloatingType(FieldTypeCode type)
{
    return type == typecode::kNumber || type == typecode::kCurrency;
}

// Only the by-reference bit is removed. An array of strings keeps VT_ARRAY and so does not compare
// equal to VT_BSTR.
VARTYPE BaseType(const VARIANT& value)
{
    return static_cast<VARTYPE>(value.vt & ~VT_BYREF);
}
bool IsByReference(const VARIANT& value)
{
    return (value.vt & VT_BYREF) != 0;
}

std::optional<std::int32_t> ReadInteger(const VARIANT& value)
{
    // This must come before the switch, whose by-reference cases dereference the pointer. The
    // typed pointers share the union with byref, so one test covers them.
    if (IsByReference(value) && value.byref == nullptr)
        return std::nullopt;
    switch (value.vt) {
    case VT_I2:
        return value.iVal;
    case VT_I4:
        return value.lVal;
    case VT_I2 | VT_BYREF:
        return *value.piVal;
    case VT_I4 | VT_BYREF:
        return *value.plVal;
    default:
        return std::nullopt;
    }
}

// Takes VT_R4 and VT_R8 only, by value or by reference; a float widens to double without loss.
std::optional<double> ReadFloating(const VARIANT& value)
{
    if (IsByReference(value) && value.byref == nullptr)
        return std::nullopt;
    switch (value.vt) {
    case VT_R4:
        return value.fltVal;
    case VT_R8:
        return value.dblVal;
    case VT_R4 | VT_BYREF:
        return *value.pfltVal;
    case VT_R8 | VT_BYREF:
        return *value.pdblVal;
    default:
        return std::nullopt;
    }
}

// The calendar parts of an automation date; every part 65535 when the
// platform cannot convert it, which makes the day number the null date.
SYSTEMTIME CalendarParts(DATE date)
{
    SYSTEMTIME parts{};
    if (!VariantTimeToSystemTime(date, &parts)) {
        parts.wYear = parts.wMonth = parts.wDay = 0xFFFF;
        parts.wHour = parts.wMinute = parts.wSecond = 0xFFFF;
    }
    return parts;
}

std::int32_t DayNumberOf(const SYSTEMTIME& parts)
{
    // The cast turns the year 65535 of a failed conversion into -1; month and day are passed
    // without one.
    return DayNumberFromDate(static_cast<std::int16_t>(parts.wYear), parts.wMonth, parts.wDay);
}

std::optional<BrowseValueBlock> DateBlock(FieldTypeCode type, const VARIANT& value)
{
    if (value.vt != VT_DATE)
        return std::nullopt;  // by value only
    const SYSTEMTIME parts = CalendarParts(value.date);
    // A date field drops the time of day. The date 2.75 is 1 January 1900, 18:00: kDate keeps only
    // the day, while kDateTime also stores the seconds worked out from 18, 0, 0.
    if (type == typecode::kDate)
        return BrowseValueBlock::FromDayNumber(DayNumberOf(parts));
    return BrowseValueBlock::FromDateTime(DayNumberOf(parts),
                                          SecondsFromTime(parts.wHour, parts.wMinute, parts.wSecond));
}

OwnedVariant DateVariant(std::int32_t dayNumber, std::int32_t seconds)
{
    // The null date is handled first, so that it never reaches the calendar arithmetic and comes
    // out as a default variant.
    if (dayNumber == kNullDayNumber)
        return OwnedVariant();
    const CalendarDate date = DateFromDayNumber(dayNumber);
    const TimeOfDay time = TimeFromSeconds(seconds);
    // wYear is unsigned, so a year of -1 would turn into 65535 in the cast below.
    if (date.year < 1)
        return OwnedVariant();
    SYSTEMTIME parts{};
    parts.wYear = static_cast<WORD>(date.year);
    parts.wMonth = date.month;
    parts.wDay = date.day;
    parts.wHour = time.hour;
    parts.wMinute = time.minute;
    parts.wSecond = time.second;
    DATE converted = 0;
    if (!SystemTimeToVariantTime(&parts, &converted))
        return OwnedVariant();
    return OwnedVariant::Date(converted);
}

}  // namespace

std::optional<BrowseValueBlock> BlockFromVariant(FieldTypeCode type, std::int32_t sizeInBytes, const VARIANT& value)
{
    if (IsIntegerType(type)) {
        const std::optional<std::int32_t> integer = ReadInteger(value);
        return integer ? BrowseValueBlock::FromInteger(type, *integer) : std::nullopt;
    }
    if (IsFloatingType(type)) {
        const std::optional<double> floating = ReadFloating(value);
        return floating ? BrowseValueBlock::FromDouble(type, *floating) : std::nullopt;
    }
    if (type == typecode::kDate || type == typecode::kDateTime)
        return DateBlock(type, value);
    if (type == typecode::kString) {
        const std::optional<std::u16string_view> text = TextOfVariant(value);
        if (!text)
            return std::nullopt;
        // Strings are the only type for which sizeInBytes is used.
        return BrowseValueBlock::FromText(*text, sizeInBytes);
    }
    return std::nullopt;
}

OwnedVariant VariantFromBlock(FieldTypeCode type, const BrowseValueBlock& block)
{
    switch (type) {
    case typecode::kInt8s:
        // The cast to a signed byte comes before the widening, so 0xFF becomes -1 and not 255.
        if (auto byte = block.ReadByte(type))
            return OwnedVariant::Int16(static_cast<std::int8_t>(*byte));
        break;
    case typecode::kInt8u:
        if (auto byte = block.ReadByte(type))
            return OwnedVariant::Int16(*byte);
        break;
    case typecode::kInt16s:
    case typecode::kInt16u:
        if (auto word = block.ReadWord(type))
            return OwnedVariant::Int16(static_cast<SHORT>(*word));
        break;
    case typecode::kInt32s:
    case typecode::kInt32u:
        if (auto integer = block.ReadInt32(type))
            return OwnedVariant::Int32(*integer);
        break;
    case typecode::kNumber:
    case typecode::kCurrency:
        if (auto floating = block.ReadDouble(type))
            return OwnedVariant::Double(*floating);
        break;
    case typecode::kDate:
        // A plain date has no time part, so it goes out as midnight.
        if (auto day = block.ReadDayNumber(type))
            return DateVariant(*day, 0);
        break;
    case typecode::kDateTime:
        if (auto stamp = block.ReadDateTime(type))
            return DateVariant(stamp->dayNumber, stamp->seconds);
        break;
    case typecode::kString:
        if (auto text = block.ReadText(type))
            return OwnedVariant::String(*text);
        break;
    default:
        break;
    }
    // Reached for a type without a case and for a block whose read gave nothing, as each case then
    // breaks out of the switch.
    return OwnedVariant();
}

// The view borrows the variant's string, so it must not be used after the variant is changed or
// cleared. A by-reference variant adds one more pointer to follow, and a null one there gives
// nullopt.
std::optional<std::u16string_view> TextOfVariant(const VARIANT& value)
{
    if (BaseType(value) != VT_BSTR)
        return std::nullopt;
    if (!IsByReference(value))
        return com::BstrView(value.bstrVal);
    if (value.pbstrVal == nullptr)
        return std::nullopt;
    return com::BstrView(*value.pbstrVal);
}

}  // namespace movrel
