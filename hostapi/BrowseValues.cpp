/*
 * Turns the browse values of one field into VARIANTs and stops at the first value the field's type
 * does not take. BrowseVariants walks the list and asks VariantFor about each value; VariantFor
 * settles the integer types through RangeOf and the others through a switch, with AutomationDate
 * serving both date types. The helpers answer a refusal with an empty optional. Only
 * BrowseVariants turns that into an exception, since it alone knows the field's name and the index
 * of the value.
 */
#include "hostapi/BrowseValues.h"

#include "hostapi/ComponentCalls.h"
#include "platform/com/VariantTime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace movrel::hostapi {

namespace {

struct IntegerRange {
    std::int64_t lowest;
    std::int64_t highest;
};

// The integer types keep 8, 16 or 32 bits; 32-bit "unsigned" values are
// read as signed everywhere in the component, so they stop at 2^31 - 1.
std::optional<IntegerRange> RangeOf(FieldType type)
{
    switch (type) {
    case FieldType::Int8s:
        return IntegerRange{-128, 127};
    case FieldType::Int8u:
        return IntegerRange{0, 255};
    case FieldType::Int16s:
        return IntegerRange{-32768, 32767};
    case FieldType::Int16u:
        return IntegerRange{0, 65535};
    case FieldType::Int32s:
        return IntegerRange{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    case FieldType::Int32u:
        return IntegerRange{0, std::numeric_limits<std::int32_t>::max()};
    default:
        return std::nullopt;
    }
}

bool IsInteger(const QVariant& value)
{
    // The stored type decides, not what QVariant could convert: the text "12" and a bool are no
    // integers here.
    switch (value.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
        return true;
    case QMetaType::ULongLong:
        // VariantFor reads the number with toLongLong, so larger values must be stopped here: 2^64
        // - 1 would arrive there as -1 and pass the range of Int8s.
        return value.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qlonglong>::max());
    default:
        return false;
    }
}

bool IsNumber(const QVariant& value)
{
    return IsInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

std::optional<DATE> AutomationDate(const QDate& date, const QTime& time)
{
    // Checked before the casts to WORD below, which would wrap a negative year: -1 would become
    // 65535.
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return std::nullopt;
    // The milliseconds stay zero, so a fraction of a second is dropped.
    SYSTEMTIME parts{};
    parts.wYear = static_cast<WORD>(date.year());
    parts.wMonth = static_cast<WORD>(date.month());
    parts.wDay = static_cast<WORD>(date.day());
    parts.wHour = static_cast<WORD>(time.hour());
    parts.wMinute = static_cast<WORD>(time.minute());
    parts.wSecond = static_cast<WORD>(time.second());
    DATE converted = 0;
    if (SystemTimeToVariantTime(&parts, &converted) == 0)
        return std::nullopt;
    return converted;
}

std::optional<DATE> AutomationDate(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return AutomationDate(value.toDate(), QTime(0, 0));
    if (value.typeId() == QMetaType::QDateTime) {
        // A DATE carries no time zone, so the moment is given in local time, and the year limits
        // apply to the local date.
        const QDateTime local = value.toDateTime().toLocalTime();
        return AutomationDate(local.date(), local.time());
    }
    return std::nullopt;
}

std::optional<com::OwnedVariant> VariantFor(FieldType type, const QVariant& value)
{
    // Has to come before the switch, which has no case for the integer types. For Int8u the value
    // 300 passes IsInteger but lies above 255 and is refused; it is never cut to 8 bits.
    if (const std::optional<IntegerRange> range = RangeOf(type)) {
        if (!IsInteger(value))
            return std::nullopt;
        const qlonglong number = value.toLongLong();
        if (number < range->lowest || number > range->highest)
            return std::nullopt;
        // Every range from RangeOf lies within 32 bits, so this cast loses nothing.
        return com::OwnedVariant::Int32(static_cast<LONG>(number));
    }
    switch (type) {
    case FieldType::Number:
    case FieldType::Currency:
        // Integers are welcome too, but as doubles they are exact only up to 2^53. NaN and the
        // infinities are refused.
        if (!IsNumber(value) || !std::isfinite(value.toDouble()))
            return std::nullopt;
        return com::OwnedVariant::Double(value.toDouble());
    case FieldType::Date:
    case FieldType::DateTime:
        if (const std::optional<DATE> date = AutomationDate(value))
            return com::OwnedVariant::Date(*date);
        return std::nullopt;
    case FieldType::String:
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return com::OwnedVariant::AdoptBstr(ToBstr(value.toString()).Detach());
    default:
        return std::nullopt;
    }
}

}  // namespace

std::vector<com::OwnedVariant> BrowseVariants(const Field& field)
{
    std::vector<com::OwnedVariant> variants;
    variants.reserve(static_cast<std::size_t>(field.values.size()));
    for (qsizetype i = 0; i < field.values.size(); ++i) {
        std::optional<com::OwnedVariant> variant = VariantFor(field.type, field.values[i]);
        // RefuseArgument does not return, so the variant below holds a value. The variants made so
        // far are dropped with the exception: the caller gets all values or none. The index in the
        // message counts from 0.
        if (!variant)
            RefuseArgument(QStringLiteral("The field \"%1\" (type %2) does not take its browse value %3: %4.")
                               .arg(field.name)
                               .arg(static_cast<int>(field.type))
                               .arg(i)
                               .arg(DescribeValue(field.values[i])));
        variants.push_back(std::move(*variant));
    }
    return variants;
}

}  // namespace movrel::hostapi
