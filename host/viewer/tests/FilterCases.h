// The table of filter cases that runs on SQLite and on PostgreSQL: ranges as
// the control gives them back, and the same condition written by hand.
#pragma once

#include "host/ControlReport.h"
#include "host/viewer/ViewerDatabase.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace movrel::viewer::testing {

// The table "people" that every case reads: hostile texts, amounts,
// quantities, dates, flags and integers beyond what a double holds exactly.
// Created by CreatePeople on a writable connection.
inline const char* const kPeopleRows[][6] = {
    // name, amount, qty, day, paid, big
    {"O'Brien", "100", "1", "2004-01-31", "1", "9007199254740993"},
    {"100%", "250.5", "5", "2004-02-29", "0", "9007199254740992"},
    {"a_b", "99.99", "7", "2004-01-30", "1", "9223372036854775807"},
    {"axb", "1234.5", "1234", "2004-03-01", "0", "-9223372036854775808"},
    {"back\\slash", "0", "4", "2003-12-31", "1", "3000000000"},
    {"1 OR 1=1", "250.51", "5", "2004-02-01", "0", "1"},
    {"'); DROP TABLE people;--", "10", "6", "2005-06-15", "1", "2"},
    {"Abc", "-5", "2", "2004-01-31", "0", "3"},
    {"abc", "300", "3", "2004-01-01", "1", "0"},
    {"x%y\"z", "50", "8", "2004-02-28", "0", "-1"},
    {"Big Spender", "12345678.91", "9", "2006-12-31", "1", "4"},
};

// A table whose name and column names hold quotes, brackets, spaces and
// letters beyond ASCII, beside a table "bystander" that must stay as it is.
inline const QString kHostileTable = QStringLiteral("x\"; DROP TABLE bystander; --");

// One filter and the answer it must give. The ranges go through BuildFilter under locale, the
// hand-written condition goes to the database as it is, and both must keep the same ids of people.
// The cases are filled by position in braces, so a new member belongs at the end with a default
// value, or every existing case shifts.
struct FilterCase {
    const char* label;
    // Decides how the texts in ranges are read: "1.234" is 1234 in de_DE, and "31.01.2004" is a
    // date there.
    const char* locale;  // the user's locale in force
    // Several ranges are joined with AND: qty above 2 together with paid not true keeps four rows.
    std::vector<host::ReportedRange> ranges;
    // Follows WHERE with no parameters bound, so its literals are plain SQL whatever the locale: a
    // decimal point, dates as year-month-day, and a quote inside a text doubled.
    const char* handWritten;                      // the condition, as a person writes it for both databases
    // Null makes the runner use handWritten on PostgreSQL too.
    const char* handWrittenPostgreSql = nullptr;  // when PostgreSQL needs it worded otherwise
};

// Builds a range as the control would report it, with the values still as the texts a user typed.
// Nothing is checked here, which is what lets RefusedCases pass an unknown operation such as 99 or
// a column that does not exist.
inline host::ReportedRange Range(const char16_t* field, std::int32_t operation, std::vector<std::u16string> values)
{
    host::ReportedRange range;
    range.field = field;
    range.operation = operation;
    range.values = std::move(values);
    return range;
}

// Public operation values (VQSelectionOperation).
inline std::vector<FilterCase> FilterCases()
{
    // Operation 5 is "greater or equal" and 6 "greater than", so the numbers do not follow the
    // usual order of the signs. SQL's own wildcards must count as plain characters: "starts with
    // a_" keeps a_b but not axb, while ? in "a?b" keeps both. The rows with big 9007199254740993
    // and 9007199254740992 become the same double, so a filter that went through double would keep
    // both instead of one. An empty list keeps nothing for "one of" (10) but everything for "any
    // value" (1), and reversed bounds are not swapped.
    return {
        {"equal with a quote", "en_US", {Range(u"name", 2, {u"O'Brien"})}, "name = 'O''Brien'"},
        {"equal to an injection", "en_US", {Range(u"name", 2, {u"1 OR 1=1"})}, "name = '1 OR 1=1'"},
        {"not equal to a statement",
         "en_US",
         {Range(u"name", 3, {u"'); DROP TABLE people;--"})},
         "name <> '''); DROP TABLE people;--'"},
        {"equal ignores case", "en_US", {Range(u"name", 2, {u"abc"})}, "name IN ('Abc', 'abc')"},
        {"less than", "en_US", {Range(u"qty", 4, {u"5"})}, "qty < 5"},
        {"greater or equal", "en_US", {Range(u"qty", 5, {u"5"})}, "qty >= 5"},
        {"greater than", "en_US", {Range(u"qty", 6, {u"5"})}, "qty > 5"},
        {"less or equal", "en_US", {Range(u"qty", 7, {u"5"})}, "qty <= 5"},
        {"grouped number of the locale", "en_US", {Range(u"qty", 2, {u"1,234"})}, "qty = 1234"},
        {"German number", "de_DE", {Range(u"qty", 2, {u"1.234"})}, "qty = 1234"},
        {"amount with symbol", "en_US", {Range(u"amount", 2, {u"$1,234.50"})}, "amount = 1234.5"},
        {"German amount", "de_DE", {Range(u"amount", 6, {u"250,5"})}, "amount > 250.5"},
        {"between is inclusive",
         "en_US",
         {Range(u"amount", 8, {u"100", u"250.5"})},
         "amount >= 100 AND amount <= 250.5"},
        {"not between", "en_US", {Range(u"amount", 9, {u"100", u"250.5"})}, "NOT (amount >= 100 AND amount <= 250.5)"},
        {"one of hostile texts",
         "en_US",
         {Range(u"name", 10, {u"O'Brien", u"100%", u"'); DROP TABLE people;--", u"nobody"})},
         "name IN ('O''Brien', '100%', '''); DROP TABLE people;--')"},
        {"not one of numbers", "en_US", {Range(u"qty", 11, {u"1", u"5", u"1,234"})}, "qty NOT IN (1, 5, 1234)"},
        {"one of nothing", "en_US", {Range(u"qty", 10, {})}, "1 = 0"},
        {"starts with a percent sign", "en_US", {Range(u"name", 14, {u"100%"})}, "substr(name, 1, 4) = '100%'"},
        {"starts with any of",
         "en_US",
         {Range(u"name", 14, {u"a_", u"back\\", u"'"})},
         "substr(name, 1, 2) = 'a_' OR substr(name, 1, 5) = 'back\\' OR substr(name, 1, 1) = ''''"},
        {"does not start with", "en_US", {Range(u"name", 15, {u"x%"})}, "NOT (substr(name, 1, 2) = 'x%')"},
        {"like with wildcards", "en_US", {Range(u"name", 16, {u"a?b"})}, "name IN ('a_b', 'axb')"},
        {"like a backslash", "en_US", {Range(u"name", 16, {u"*\\*"})}, "name = 'back\\slash'"},
        {"like a quote", "en_US", {Range(u"name", 16, {u"*\"*"})}, "name = 'x%y\"z'"},
        {"not like a percent sign", "en_US", {Range(u"name", 17, {u"*%*"})}, "name NOT IN ('100%', 'x%y\"z')"},
        {"date as y, m, d", "en_US", {Range(u"day", 6, {u"2004, 1, 31"})}, "day > '2004-01-31'"},
        {"date as the short date", "en_US", {Range(u"day", 2, {u"1/31/2004"})}, "day = '2004-01-31'"},
        {"German short date", "de_DE", {Range(u"day", 4, {u"31.01.2004"})}, "day < '2004-01-31'"},
        {"dates one of",
         "en_US",
         {Range(u"day", 10, {u"2004, 1, 31", u"2/29/2004"})},
         "day IN ('2004-01-31', '2004-02-29')"},
        {"dates between",
         "en_US",
         {Range(u"day", 8, {u"2004, 1, 31", u"2004, 2, 29"})},
         "day >= '2004-01-31' AND day <= '2004-02-29'"},
        {"boolean", "en_US", {Range(u"paid", 2, {u"True"})}, "paid", nullptr},
        {"any value constrains nothing", "en_US", {Range(u"name", 1, {})}, "1 = 1"},
        {"integer beyond the exact doubles",
         "en_US",
         {Range(u"big", 2, {u"9007199254740993"})},
         "big = 9007199254740993"},
        {"largest integers one of",
         "en_US",
         {Range(u"big", 10, {u"9223372036854775807", u"-9223372036854775808", u"9007199254740993"})},
         "big IN (9223372036854775807, -9223372036854775808, 9007199254740993)"},
        {"grouped integer beyond 32 bits", "en_US", {Range(u"big", 6, {u"3,000,000,000"})}, "big > 3000000000"},
        {"between the largest integers",
         "en_US",
         {Range(u"big", 8, {u"9007199254740993", u"9223372036854775807"})},
         "big >= 9007199254740993"},
        {"amount of many digits", "en_US", {Range(u"amount", 2, {u"12,345,678.91"})}, "amount = 12345678.91"},
        {"between with the bounds reversed keeps nothing",
         "en_US",
         {Range(u"qty", 8, {u"5", u"1"})},
         "qty >= 5 AND qty <= 1"},
        {"two conditions", "en_US", {Range(u"qty", 6, {u"2"}), Range(u"paid", 3, {u"true"})}, "qty > 2 AND NOT paid"},
    };
}

// Ranges that BuildFilter must reject with a FilterError. There is no locale member because the
// runner reads all of them under en_US, and no SQL because no query is expected to come out.
struct RefusedCase {
    const char* label;
    std::vector<host::ReportedRange> ranges;
    // Position of the offending range, counted from 1; the ranges before it must be valid, or the
    // error would name an earlier one.
    int condition;
    // Looked up with find, so a fragment is enough, but rewording the message of a FilterError can
    // break the case.
    const char* why;  // part of the message
};

inline std::vector<RefusedCase> RefusedCases()
{
    // The same text can be fine in one column and refused in another: "1 OR 1=1" is an ordinary
    // name in FilterCases, while "5 OR 1=1" on qty is refused although it begins with a number, so
    // the whole text has to be numeric. "2004, 2, 30" has the right form but names a day that
    // February lacks. Equality with no value is an error, unlike the empty "one of" list, and
    // "between" needs both ends.
    return {
        {"formula expression", {Range(u"qty", 18, {u" > 5 OR 1=1"})}, 1, "formula expression"},
        {"period", {Range(u"qty", 2, {u"1"}), Range(u"day", 12, {})}, 2, "period"},
        {"number that is none", {Range(u"qty", 2, {u"5 OR 1=1"})}, 1, "\"5 OR 1=1\" is not a number"},
        {"amount that is none", {Range(u"amount", 4, {u"abc"})}, 1, "\"abc\" is not an amount"},
        {"date that is none", {Range(u"day", 2, {u"2004, 2, 30"})}, 1, "is not a date"},
        {"between without an upper end", {Range(u"qty", 8, {u"1"})}, 1, "two values"},
        {"no value", {Range(u"name", 2, {})}, 1, "no value"},
        {"pattern on a number", {Range(u"qty", 16, {u"1*"})}, 1, "not a text column"},
        {"unknown column", {Range(u"nobody", 2, {u"1"})}, 1, "no column nobody"},
        {"unknown operation", {Range(u"qty", 99, {u"1"})}, 1, "unknown"},
    };
}

}  // namespace movrel::viewer::testing
