// Runs the filter cases against a database that holds the table "people":
// the viewer's filter and the hand-written condition must keep the same rows.
#pragma once

#include "host/viewer/FilterQuery.h"
#include "host/viewer/RangeFilter.h"
#include "host/viewer/TableDescription.h"
#include "host/viewer/tests/FilterCases.h"
#include "platform/locale/UserLocale.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include <set>

namespace movrel::viewer::testing {

// Checks the viewer's filter by its effect: a filter is built from ranges, run on a real table,
// and the rows it keeps are compared with those of a condition written by hand. The database must
// already hold the tables, as nothing here creates them. DescribeTable comes first, since
// BuildFilter needs the columns, and the resulting where text and parameters must travel together
// into the query. Ids reduces an answer to a set, so the order of the rows plays no part in a
// comparison.
inline std::set<qlonglong> Ids(const ViewerDatabase& database, const QString& where, const QVariantList& parameters)
{
    // An empty where leaves out the keyword as well, which gives every row; a bare WHERE would not
    // parse.
    QSqlQuery query = RunBound(database,
                               QStringLiteral("SELECT id FROM people") +
                                   (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                               parameters);
    std::set<qlonglong> ids;
    while (query.next())
        ids.insert(query.value(0).toLongLong());
    return ids;
}

inline void ExpectFilterCasesHold(const ViewerDatabase& database)
{
    const TableDescription people = DescribeTable(database, QStringLiteral("people"), 0);
    // Cases that keep the same rows count once here: "1,234" in en_US and "1.234" in de_DE both
    // leave only the row with qty 1234.
    std::set<std::set<qlonglong>> answers;
    for (const FilterCase& test : FilterCases()) {
        SCOPED_TRACE(test.label);
        // Must be in force before BuildFilter reads the values, and ends with each turn of the
        // loop so that no case inherits the locale of the one before.
        const platform::ScopedUserLocale locale(test.locale);
        const SqlFilter filter = BuildFilter(test.ranges, people, database.Dialect());
        const char* hand = database.Dialect() == SqlDialect::PostgreSql && test.handWrittenPostgreSql
                               ? test.handWrittenPostgreSql
                               : test.handWritten;
        const std::set<qlonglong> expected = Ids(database, QString::fromUtf8(hand), {});
        EXPECT_EQ(Ids(database, filter.where, filter.parameters), expected) << filter.where.toStdString();
        answers.insert(expected);
    }
    // The cases tell rows apart: most of them keep a set of rows of their own.
    EXPECT_GT(answers.size(), FilterCases().size() / 2);
    // Nothing the values said reached the database as SQL.
    EXPECT_EQ(Ids(database, QString(), {}).size(), std::size(kPeopleRows));
}

// BuildFilter has to throw for each case, before any SQL is run. ADD_FAILURE only records the
// failure, so the remaining cases are still tried.
inline void ExpectRefusedCasesRefused(const ViewerDatabase& database)
{
    const TableDescription people = DescribeTable(database, QStringLiteral("people"), 0);
    const platform::ScopedUserLocale locale("en_US");
    for (const RefusedCase& test : RefusedCases()) {
        SCOPED_TRACE(test.label);
        try {
            BuildFilter(test.ranges, people, database.Dialect());
            ADD_FAILURE() << "the filter was built";
        } catch (const FilterError& error) {
            // Conditions count from 1: the case "period" has a good range first and a bad one
            // second, so it expects 2 here and "condition 2" in the message.
            EXPECT_EQ(error.Condition(), test.condition);
            EXPECT_NE(std::string(error.what()).find(test.why), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("condition " + std::to_string(test.condition)), std::string::npos)
                << error.what();
        }
    }
}

// Every name reaches the SQL quoted: the table of hostile names is chosen,
// described, filtered on each column and read, and the bystander stays.
inline void ExpectHostileNamesWork(const ViewerDatabase& database)
{
    const platform::ScopedUserLocale locale("en_US");
    ASSERT_EQ(database.ChooseTable(kHostileTable), kHostileTable);
    const TableDescription table = DescribeTable(database, kHostileTable, 5);
    ASSERT_EQ(table.columns.size(), 3u);
    EXPECT_EQ(table.columnNames,
              (QStringList{QStringLiteral("we\"ird col"), QString::fromUtf8("[br] \u00fc"), QStringLiteral("a'b")}));
    EXPECT_EQ(table.columns[0].browseValues.size(), 3u);
    // A row must meet all four ranges. The first admits both a'b and q" in the same column, and
    // the last, any text with a single quote, leaves a'b.
    const SqlFilter filter =
        BuildFilter({Range(u"we\"ird col", 10, {u"a'b", u"q\""}), Range(u"[br] \u00fc", 8, {u"1", u"2"}),
                     Range(u"a'b", 5, {u"2004, 1, 1"}), Range(u"we\"ird col", 16, {u"*'*"})},
                    table, database.Dialect());
    EXPECT_EQ(CountRows(database, kHostileTable, filter), 1);
    const RowSample rows = FirstRows(database, kHostileTable, filter, 5);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].toString(), QStringLiteral("a'b"));
    // Had the DROP TABLE inside the table's name been run, there would be no bystander left to
    // count.
    QSqlQuery bystander = RunBound(database, QStringLiteral("SELECT count(*) FROM bystander"), {});
    ASSERT_TRUE(bystander.next());
    EXPECT_EQ(bystander.value(0).toInt(), 1);
}

// n values "1", "3", "5" ... as one "is one of" range on qty.
inline host::ReportedRange OddQuantities(int n)
{
    host::ReportedRange range = Range(u"qty", 10, {});
    for (int i = 0; i < n; ++i)
        range.values.push_back(QString::number(2 * i + 1).toStdU16String());
    return range;
}

// oddCondition must keep the rows of people with an odd qty (1, 3, 5, 7, 9), all well below the
// list's last value, 2 * 99999 + 1 = 199999.
inline void ExpectLongValueListWorks(const ViewerDatabase& database, const char* oddCondition)
{
    const TableDescription people = DescribeTable(database, QStringLiteral("people"), 0);
    const SqlFilter filter = BuildFilter({OddQuantities(100000)}, people, database.Dialect());
    // The whole list is bound as one parameter; databases cap the placeholders of a statement, and
    // 100000 of them could exceed that.
    EXPECT_EQ(filter.parameters.size(), 1);
    EXPECT_EQ(Ids(database, filter.where, filter.parameters), Ids(database, QString::fromLatin1(oddCondition), {}));
}

}  // namespace movrel::viewer::testing
