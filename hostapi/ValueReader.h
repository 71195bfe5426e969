// Reading a condition's value text as the value its column compares with. The
// texts are what the user typed or picked in the dialog (display texts of
// the user's locale) or what a scenario stored: numbers and amounts in the
// user's locale (or plain, "1234.5"), dates as "y, m, d" or the user's short
// date (or "yyyy-MM-dd"), date-times with a time after the date. Numbers,
// dates and date-times are read by the component's own locale readers, so
// that a text means to the filter what it means in the selection text.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <variant>

namespace movrel::sql {

// A value ready to bind: qlonglong or double for the numeric types, bool for
// booleans, QDate, QDateTime or QTime for dates and times, QString for texts.
// When the text cannot be read, problem says why (and value is invalid).
struct ReadValue {
    QVariant value;
    QString problem;
    // For a number or amount written exactly as the dialog shows a value of
    // the field (the locale's format, rounded to these decimals): the text
    // stands for every value shown so, and compares at that precision.
    std::optional<int> shownDecimals;
};

// type is a VQFieldValueType.
ReadValue ReadRangeValue(std::int32_t type, const QString& text);

std::optional<double> ReadNumber(const QString& text);
std::optional<QDate> ReadDate(const QString& text);
// A date and time as written, in no time zone (Qt::UTC stands for none):
// 2:30 on the night the clocks go forward is a time like any other.
std::optional<QDateTime> ReadDateTime(const QString& text);
std::optional<QTime> ReadTime(const QString& text);
std::optional<bool> ReadBoolean(const QString& text);

// The decimals the dialog shows values of a number (2) or currency field
// with (the currency's digits in the user's monetary locale).
int ShownDecimals(std::int32_t type);

}  // namespace movrel::sql
