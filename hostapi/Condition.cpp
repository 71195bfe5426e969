/*
 * Builds and compares conditions and gives each value its text. valueText chooses the form by the
 * type stored in the variant. Condition's operator== compares value by value through SameValue,
 * which works on those texts, so a value's type stops mattering once it has a text: the date 31
 * January 2004 equals the string "2004, 1, 31".
 */
#include "hostapi/Condition.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <utility>

namespace movrel {

namespace {

QString DateNumbers(const QDate& date)
{
    return QStringLiteral("%1, %2, %3").arg(date.year()).arg(date.month()).arg(date.day());
}

// Two texts are the same value when they are the same text; a value without
// a text is only equal to an equal value.
bool SameValue(const QVariant& a, const QVariant& b)
{
    const std::optional<QString> textA = valueText(a);
    const std::optional<QString> textB = valueText(b);
    if (textA && textB)
        return *textA == *textB;
    // A value with a text never equals one without. A NaN has no text and is not equal even to
    // itself, so a condition that holds one differs from its own copy.
    return !textA && !textB && a == b;
}

}  // namespace

Condition::Condition(QString field, Operation operation, QList<QVariant> values)
    : field(std::move(field)), operation(operation), values(std::move(values))
{}

bool Condition::operator==(const Condition& other) const
{
    if (field != other.field || operation != other.operation || values.size() != other.values.size())
        return false;
    // The sizes are known to be equal here, so the index fits both lists. Order counts: the values
    // 1, 2 differ from 2, 1.
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!SameValue(values[i], other.values[i]))
            return false;
    }
    return true;
}

std::optional<QString> valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    // Kept apart from the signed types because toLongLong would turn 2^64 - 1 into -1.
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        // QString::number would write "inf" or "nan" for these, which are no numbers to read back.
        if (!std::isfinite(number))
            return std::nullopt;
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (!date.isValid())
            return std::nullopt;
        return DateNumbers(date);
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid())
            return std::nullopt;
        // Converted before the date is taken, because the day can change with the zone: 23:30 UTC
        // on 31 January 2004 is "2004, 2, 1, 1, 30, 0" two hours further east.
        const QDateTime local = moment.toLocalTime();
        const QTime time = local.time();
        return QStringLiteral("%1, %2, %3, %4")
            .arg(DateNumbers(local.date()))
            .arg(time.hour())
            .arg(time.minute())
            .arg(time.second());
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        if (!time.isValid())
            return std::nullopt;
        return time.toString(QStringLiteral("hh:mm:ss"));
    }
    default:
        return std::nullopt;
    }
}

}  // namespace movrel
