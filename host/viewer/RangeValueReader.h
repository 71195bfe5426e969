// Reading a range's value text as the value its column compares with. The
// texts are what the user typed or picked in the dialog (display texts of
// the user's locale) or what a scenario stored: numbers and amounts in the
// user's locale (or plain, "1234.5"), dates as "y, m, d" or the user's short
// date (or "yyyy-MM-dd"), date-times with a time after the date.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <variant>

namespace movrel::viewer {

// A value ready to bind: qlonglong or double for the numeric types, bool for
// booleans, QDate, QDateTime or QTime for dates and times, QString for texts.
// When the text cannot be read, problem says why (and value is invalid).
struct ReadValue {
    QVariant value;
    QString problem;
};

// type is a VQFieldValueType.
ReadValue ReadRangeValue(std::int32_t type, const QString& text);

std::optional<double> ReadNumber(const QString& text);
std::optional<QDate> ReadDate(const QString& text);
std::optional<QDateTime> ReadDateTime(const QString& text);
std::optional<QTime> ReadTime(const QString& text);
std::optional<bool> ReadBoolean(const QString& text);

}  // namespace movrel::viewer
