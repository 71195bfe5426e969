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
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "platform/locale/LocaleDateReader.h"
#include "platform/locale/LocaleNumberReader.h"

namespace movrel::platform {
struct LocaleProfile;
}

namespace movrel::sql {

// A value ready to bind: an integer or a double for the numeric types, bool
// for booleans, a date, date-time or time, and for texts the text itself.
using BindValue = std::variant<std::monostate, qlonglong, double, bool, QDate, QDateTime, QTime, QString>;

// A value text read. When the text cannot be read, value holds no value
// (std::monostate) and problem says why.
struct ReadValue {
    BindValue value;
    QString problem;
    // For a number or amount written exactly as the dialog shows a value of
    // the field (the locale's format, rounded to these decimals): the text
    // stands for every value shown so, and compares at that precision.
    std::optional<int> shownDecimals;

    bool IsValid() const { return !std::holds_alternative<std::monostate>(value); }
};

// Reads many value texts in the user's locales, resolved once when the
// reader is made: a toSql call makes one and reads every value with it.
// Texts already plain ("-1234.5", "2004, 1, 31") take a short way that
// gives what the locale readers give; every other text goes through them.
// A reader serves one thread (it makes the time formats when first needed).
class ValueReader {
public:
    ValueReader();

    // type is a VQFieldValueType.
    ReadValue Read(std::int32_t type, const QString& text) const;
    // The same reading without the short way for plain texts.
    ReadValue ReadThroughLocale(std::int32_t type, const QString& text) const;

private:
    ReadValue ReadAnyWay(std::int32_t type, const QString& text, bool plainWay) const;
    ReadValue ReadNumeric(std::int32_t type, const QString& text, bool plainWay) const;
    ReadValue ReadPlainNumeric(std::int32_t type, const QString& text, const platform::PlainDecimalText& plain) const;
    std::optional<double> ReadNumber(const QString& text) const;
    std::optional<bool> IsShownPlainText(std::int32_t type, const QString& text,
                                         const platform::PlainDecimalText& plain) const;
    bool IsShownText(std::int32_t type, const QString& text, double number) const;
    std::optional<qlonglong> IntegerValue(const QString& text, double number) const;
    BindValue NumberValue(const QString& text, double number) const;
    std::optional<int> DecimalsShown(std::int32_t type, bool shown) const;
    std::optional<QDate> ReadDate(const QString& text, bool plainWay) const;
    std::optional<QDateTime> ReadDateTime(const QString& text, bool plainWay) const;
    std::optional<QTime> ReadTime(const QString& text) const;

    platform::LocaleNumberReader numbers_;
    platform::LocaleDateReader dates_;
    std::shared_ptr<const platform::LocaleProfile> numeric_;
    std::shared_ptr<const platform::LocaleProfile> monetary_;
    QLocale numericLocale_;
    mutable std::optional<QStringList> timeFormats_;
    int currencyDecimals_ = 2;
    // Whether the point of plain texts is the one that numbers (amounts) show.
    bool numberPointIsPlain_ = false;
    bool currencyPointIsPlain_ = false;
};

}  // namespace movrel::sql
