// What the dialog shows for a value: the display text of the block the
// control keeps for it, worked out with the component's own model code. And
// the locales a test pins: the C library's and the component's.
#pragma once

#include "host/Scenario.h"
#include "host/viewer/FilterQuery.h"
#include "host/viewer/TableDescription.h"
#include "model/BrowseValueBlock.h"
#include "model/Calendar.h"
#include "model/DisplayText.h"
#include "model/ValueTypes.h"
#include "platform/com/VariantTime.h"
#include "platform/locale/UserLocale.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QTime>

#include <clocale>
#include <optional>
#include <set>
#include <string>

namespace movrel::viewer::testing {

using Ids = std::set<qlonglong>;

inline FieldTypeCode InternalType(std::int32_t type)
{
    return type - 1;  // the public values 1 to 16
}

inline std::optional<QString> DisplayOf(std::int32_t type, const std::optional<BrowseValueBlock>& block)
{
    if (!block)
        return std::nullopt;
    std::u16string text;
    FormatFieldValue(InternalType(type), &*block, text);
    return QString::fromStdU16String(text);
}

inline std::int32_t DayNumber(const QDate& date)
{
    return DayNumberFromDate(static_cast<std::int16_t>(date.year()), static_cast<std::uint16_t>(date.month()),
                             static_cast<std::uint16_t>(date.day()));
}

inline std::int32_t Seconds(const QTime& time)
{
    return SecondsFromTime(static_cast<std::uint16_t>(time.hour()), static_cast<std::uint16_t>(time.minute()),
                           static_cast<std::uint16_t>(time.second()));
}

// What the dialog shows for an offered value: the block the control keeps.
inline std::optional<QString> ShownOffer(const ColumnDescription& column, const host::BrowseValue& value)
{
    const FieldTypeCode code = InternalType(column.type);
    switch (value.type) {
    case VT_I4:
        return DisplayOf(column.type, BrowseValueBlock::FromInteger(code, value.integer));
    case VT_R8:
        return DisplayOf(column.type, BrowseValueBlock::FromDouble(code, value.number));
    case VT_BSTR:
        return DisplayOf(column.type, BrowseValueBlock::FromText(value.text, column.size));
    case VT_DATE: {
        SYSTEMTIME time{};
        if (!VariantTimeToSystemTime(value.date, &time))
            return std::nullopt;
        const QDate date(time.wYear, time.wMonth, time.wDay);
        if (column.type == vqDateField)
            return DisplayOf(column.type, BrowseValueBlock::FromDayNumber(DayNumber(date)));
        return DisplayOf(column.type, BrowseValueBlock::FromDateTime(
                                          DayNumber(date), Seconds(QTime(time.wHour, time.wMinute, time.wSecond))));
    }
    default:
        return std::nullopt;
    }
}

// Every display text among the column's browse values.
inline QStringList ShownOffers(const ColumnDescription& column)
{
    QStringList shown;
    for (const host::BrowseValue& value : column.browseValues) {
        if (std::optional<QString> text = ShownOffer(column, value))
            shown << *text;
    }
    return shown;
}

// The ids of table's rows that filter keeps.
inline Ids Matching(const ViewerDatabase& database, const SqlFilter& filter,
                    const QString& table = QStringLiteral("gen"))
{
    QSqlQuery query =
        RunBound(database,
                 QStringLiteral("SELECT id FROM %1 WHERE ").arg(QuoteTableName(database.Dialect(), table)) +
                     (filter.where.isEmpty() ? QStringLiteral("1 = 1") : filter.where),
                 filter.parameters);
    Ids ids;
    while (query.next())
        ids.insert(query.value(0).toLongLong());
    return ids;
}

// The C library's locale and the user's locale of the component, pinned.
class BothLocales {
public:
    explicit BothLocales(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)), user_(name)
    {
        const std::string full = std::string(name) + ".UTF-8";
        EXPECT_NE(std::setlocale(LC_ALL, full.c_str()), nullptr) << full << " (scripts/install-deps.sh makes it)";
    }
    ~BothLocales() { std::setlocale(LC_ALL, previous_.c_str()); }

private:
    std::string previous_;
    platform::ScopedUserLocale user_;
};

}  // namespace movrel::viewer::testing
