// One case for each kind of value that used to be offered and then find
// nothing, or be compared otherwise than it was written: each names the
// text the dialog shows for an offered value (or a text a user types) and
// the rows the condition keeps, on SQLite and on PostgreSQL.
#include "host/viewer/RangeFilter.h"
#include "host/viewer/tests/FilterCases.h"
#include "host/viewer/tests/PostgreSqlServer.h"
#include "host/viewer/tests/ShownValues.h"
#include "host/viewer/tests/TestDatabases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace movrel::viewer::testing {
namespace {

// Runs as the file's globals are initialised, before the tests, because the expected texts of the
// zone cases depend on it: 13:00+00 on 5 January 2024 is 8:00:00 AM in New York, five hours behind
// UTC in winter.
const bool kZoneSet = [] {
    ::setenv("TZ", "America/New_York", 1);
    ::tzset();
    return true;
}();

struct ValueCase {
    const char* label;
    const char* locale;
    const char* sqlite;      // the table "v" (id, x), or nullptr: not on SQLite
    const char* postgreSql;  // the same on PostgreSQL, or nullptr
    // The codes used below are, by their labels: 2 equal, 3 not equal, 6 greater, 10 one of, 14
    // starts with and 16 is like.
    std::int32_t operation;  // VQSelectionOperation
    std::vector<std::u16string> values;
    // The complete set of ids, compared for equality: a row kept by mistake fails the case just as
    // a missing row does. An empty set says that the condition must keep nothing.
    Ids kept;
    // False makes no claim: the value is then simply not looked for among the offers, as with a
    // text that only a user would type, such as "0.3".
    bool offered;  // the first value is one the dialog offers
};

// Builds the table shared by both tests. The values are written as the case's locale writes them,
// so the same 84.19 appears as "84,19" in the German and French cases.
std::vector<ValueCase> ValueCases()
{
    // Rows 1 and 2, and rows 4 and 5, differ in case only, one pair in ASCII and one beyond it.
    // Equal must therefore keep both rows of a pair, and not equal must drop both.
    const char* people = "CREATE TABLE v (id integer PRIMARY KEY, x text); INSERT INTO v VALUES (1, 'Apple'), "
                         "(2, 'apple'), (3, 'APPLE pie'), (4, '\u00c4pfel'), (5, '\u00e4pfel'), (6, '\u03a9mega'), "
                         "(7, '\u0436\u0443\u043a'), (8, 'pear')";
    // The %s takes the column type, so both databases hold the same numbers. Row 3 (3) and row 4
    // (3.7) are there to show a fraction being cut to its integer: "3,7" in German must keep row 4
    // and not row 3.
    const char* prices = "CREATE TABLE v (id integer PRIMARY KEY, x %s); INSERT INTO v VALUES (1, 84.19), "
                         "(2, 163.38), (3, 3), (4, 3.7), (5, 0.333333)";
    // Static because the cases keep only the c_str() pointers. An ordinary local string would be
    // destroyed on return and leave the callers with dangling pointers.
    static const std::string sqlitePrices = QString::asprintf(prices, "REAL").toStdString();
    static const std::string postgreSqlPrices = QString::asprintf(prices, "double precision").toStdString();
    return {
        {"one of reals in German",
         "de_DE",
         sqlitePrices.c_str(),
         postgreSqlPrices.c_str(),
         10,
         {u"84,19", u"163,38"},
         {1, 2},
         true},
        {"one of a German fraction is not its integer",
         "de_DE",
         sqlitePrices.c_str(),
         postgreSqlPrices.c_str(),
         10,
         {u"3,7"},
         {4},
         false},
        {"one of reals in French",
         "fr_FR",
         sqlitePrices.c_str(),
         postgreSqlPrices.c_str(),
         10,
         {u"84,19", u"3,00"},
         {1, 3},
         true},
        {"a real offered at two decimals",
         "en_US",
         sqlitePrices.c_str(),
         postgreSqlPrices.c_str(),
         2,
         {u"0.33"},
         {5},
         true},
        {"a typed real compares exactly",
         "en_US",
         sqlitePrices.c_str(),
         postgreSqlPrices.c_str(),
         2,
         {u"0.3"},
         {},
         false},
        {"an integer column holding a fraction",
         "en_US",
         "CREATE TABLE v (id INTEGER PRIMARY KEY, x INTEGER); INSERT INTO v VALUES (1, 1), (2, 2.5), (3, 10)",
         nullptr,
         2,
         {u"2.50"},
         {2},
         true},
        {"an integer beyond 2^53 as offered",
         "en_US",
         "CREATE TABLE v (id integer PRIMARY KEY, x bigint); INSERT INTO v VALUES (1, 9007199254740993), (2, 7)",
         "CREATE TABLE v (id integer PRIMARY KEY, x bigint); INSERT INTO v VALUES (1, 9007199254740993), (2, 7)",
         2,
         {u"9,007,199,254,740,990.00"},
         {1},
         true},
        {"a text date-time with an offset, in UTC as SQLite compares it",
         "en_US",
         "CREATE TABLE v (id INTEGER PRIMARY KEY, x DATETIME); INSERT INTO v VALUES (1, '2024-01-05 10:00:00+02:00'), "
         "(2, '2024-01-05 10:00:00')",
         nullptr,
         2,
         {u"1/5/2024 8:00:00 AM"},
         {1},
         true},
        {"a real as written",
         "en_US",
         nullptr,
         "CREATE TABLE v (id integer PRIMARY KEY, x real); INSERT INTO v VALUES (1, 0.1), (2, 0.2)",
         2,
         {u"0.10"},
         {1},
         true},
        {"a real typed as written",
         "en_US",
         nullptr,
         "CREATE TABLE v (id integer PRIMARY KEY, x real); INSERT INTO v VALUES (1, 0.1), (2, 0.2)",
         2,
         {u"0.1"},
         {1},
         false},
        {"character(8) without its padding",
         "en_US",
         nullptr,
         "CREATE TABLE v (id integer PRIMARY KEY, x character(8)); INSERT INTO v VALUES (1, 'abc'), (2, 'abcd')",
         2,
         {u"abc"},
         {1},
         true},
        {"a timestamp with time zone in the viewer's zone",
         "en_US",
         nullptr,
         "CREATE TABLE v (id integer PRIMARY KEY, x timestamptz); INSERT INTO v VALUES (1, '2024-01-05 13:00:00+00'), "
         "(2, '2024-01-05 08:00:00+00')",
         2,
         {u"1/5/2024 8:00:00 AM"},
         {1},
         true},
        {"equal ignores case", "en_US", people, people, 2, {u"apple"}, {1, 2}, true},
        {"equal ignores case beyond ASCII", "en_US", people, people, 2, {u"\u00e4PFEL"}, {4, 5}, false},
        {"not equal ignores case", "en_US", people, people, 3, {u"APPLE"}, {3, 4, 5, 6, 7, 8}, false},
        {"one of ignores case", "en_US", people, people, 10, {u"\u0416\u0423\u041a", u"\u03c9MEGA"}, {6, 7}, false},
        {"starts with ignores case", "en_US", people, people, 14, {u"\u00c4p"}, {4, 5}, false},
        {"starts with any ignores case", "en_US", people, people, 14, {u"app", u"PE"}, {1, 2, 3, 8}, false},
        {"is like ignores case", "en_US", people, people, 16, {u"*MEGA"}, {6}, false},
        {"is like any ignores case", "en_US", people, people, 16, {u"?PPLE*", u"*\u00c4*"}, {1, 2, 3, 4, 5}, false},
        {"a fraction of a second drops out for equal",
         "en_US",
         "CREATE TABLE v (id INTEGER PRIMARY KEY, x DATETIME); INSERT INTO v VALUES (1, '2024-01-05 08:30:00.500'), "
         "(2, '2024-01-05 08:30:01')",
         "CREATE TABLE v (id integer PRIMARY KEY, x timestamp); INSERT INTO v VALUES (1, '2024-01-05 08:30:00.500'), "
         "(2, '2024-01-05 08:30:01')",
         2,
         {u"1/5/2024 8:30:00 AM"},
         {1},
         true},
        {"a fraction of a second drops out for greater",
         "en_US",
         "CREATE TABLE v (id INTEGER PRIMARY KEY, x DATETIME); INSERT INTO v VALUES (1, '2024-01-05 08:30:00.500'), "
         "(2, '2024-01-05 08:30:01')",
         "CREATE TABLE v (id integer PRIMARY KEY, x timestamp); INSERT INTO v VALUES (1, '2024-01-05 08:30:00.500'), "
         "(2, '2024-01-05 08:30:01')",
         6,
         {u"1/5/2024 8:30:00 AM"},
         {2},
         false},
        {"a text just under the value box's limit",
         "en_US",
         "CREATE TABLE v (id INTEGER PRIMARY KEY, x TEXT); INSERT INTO v VALUES (1, printf('%.254c', 'y')), (2, "
         "printf('%.301c', 'x'))",
         "CREATE TABLE v (id integer PRIMARY KEY, x text); INSERT INTO v VALUES (1, repeat('y', 254)), (2, repeat('x', "
         "301))",
         2,
         {std::u16string(254, u'y')},
         {1},
         true},
        {"a character beyond the BMP is offered whole",
         "en_US",
         "CREATE TABLE v (id INTEGER PRIMARY KEY, x TEXT); INSERT INTO v VALUES (1, 'wide \U0001F600 face'), (2, "
         "'wide')",
         "CREATE TABLE v (id integer PRIMARY KEY, x text); INSERT INTO v VALUES (1, 'wide \U0001F600 face'), (2, "
         "'wide')",
         2,
         {u"wide \U0001F600 face"},
         {1},
         true},
        {"a declared length is no limit in SQLite",
         "en_US",
         "CREATE TABLE v (id INTEGER PRIMARY KEY, x VARCHAR(5)); INSERT INTO v VALUES (1, 'abcdefgh'), (2, 'abcde')",
         nullptr,
         2,
         {u"abcdefgh"},
         {1},
         true},
        {"numeric without a scale",
         "en_US",
         nullptr,
         "CREATE TABLE v (id integer PRIMARY KEY, x numeric); INSERT INTO v VALUES (1, 2.125), (2, 2.12)",
         2,
         {u"$2.13"},
         {1},
         true},
        {"money",
         "en_US",
         nullptr,
         "CREATE TABLE v (id integer PRIMARY KEY, x money); INSERT INTO v VALUES (1, 12.34), (2, 5)",
         2,
         {u"$12.34"},
         {1},
         true},
        {"the hour the clocks skip",
         "en_US",
         "CREATE TABLE v (id INTEGER PRIMARY KEY, x DATETIME); INSERT INTO v VALUES (1, '2024-03-10 02:30:00'), (2, "
         "'2024-03-10 00:00:00')",
         "CREATE TABLE v (id integer PRIMARY KEY, x timestamp); INSERT INTO v VALUES (1, '2024-03-10 02:30:00'), (2, "
         "'2024-03-10 00:00:00')",
         2,
         {u"3/10/2024 2:30:00 AM"},
         {1},
         true},
    };
}

// The 301-character text is not offered: the value box would cut it.
const char kLongText[] = "a text beyond the value box's limit is not offered";

// Checks one case against an open database whose table "v" is already filled. It goes the way the
// dialog does: describe the table, turn the column's offered values into shown texts, then build a
// filter from such texts and see which rows it keeps.
void ExpectCase(const ViewerDatabase& database, const ValueCase& test)
{
    // Declared first so that describing the table, showing the offers and reading the values back
    // all happen under the case's locale. With different locales "84,19" would not be read as it
    // was shown.
    const BothLocales locale(test.locale);
    const TableDescription table = DescribeTable(database, QStringLiteral("v"), 100);
    const ColumnDescription* column = table.Column(QStringLiteral("x"));
    // Fatal, because the pointer is dereferenced from the next line on. It leaves this function
    // only; the caller's loop goes on to the next case.
    ASSERT_NE(column, nullptr);
    const QStringList offered = ShownOffers(*column);
    // Only the first value is looked for. The "one of" cases may carry further values, which the
    // filter below still has to find.
    if (test.offered) {
        EXPECT_TRUE(offered.contains(QString::fromStdU16String(test.values.front())))
            << offered.join(QStringLiteral(" | ")).toStdString();
    }
    // Runs for cases with offered set to false too. In the long-text case the 254 letters y are
    // just within the limit and must be offered, while the 301 letters x of row 2 must not appear.
    for (const QString& value : offered) {
        EXPECT_LE(value.size(), 254) << kLongText;
        // The size is in UTF-16 units, of the longest value.
        if (column->type == vqStringField) {
            // A character beyond the BMP counts twice here: "wide ", the face and " face" make 5 +
            // 2 + 5 = 12 units. Likewise "abcdefgh" in a VARCHAR(5) column needs a size of at
            // least 8, so the declared length will not do.
            EXPECT_LE(value.size(), column->size);
        }
    }
    // The filter works on the shown text, not on the stored value. "1/5/2024 8:30:00 AM" under
    // equal keeps the row stored as 08:30:00.500, and under greater it leaves that row out and
    // keeps 08:30:01.
    const SqlFilter filter = BuildFilter({Range(u"x", test.operation, test.values)}, table, database.Dialect());
    // On failure the generated condition is printed, which tells a wrong condition from a wrong
    // reading of the rows.
    EXPECT_EQ(Matching(database, filter, QStringLiteral("v")), test.kept) << filter.where.toStdString();
}

// Cuts the text at "; " and hands the pieces over as separate statements. A value in a case must
// therefore not contain a semicolon followed by a space, or its statement would be cut in two.
void Create(const QString& connection, const char* statements)
{
    Execute(connection, QString::fromUtf8(statements).split(QStringLiteral("; ")));
}

TEST(OfferedValueCases, HoldOnSqlite)
{
    // Without the zone the case of the skipped hour would prove nothing: 2:30 on 10 March 2024 is
    // missing only where the clocks jump at that moment.
    ASSERT_TRUE(kZoneSet);
    for (const ValueCase& test : ValueCases()) {
        if (!test.sqlite)
            continue;
        SCOPED_TRACE(test.label);
        // A new file for each case, so that every case can create its own "v" with its own column
        // type.
        TemporarySqliteFile file;
        file.Write([&](const QString& connection) { Create(connection, test.sqlite); });
        // The opened database is a temporary that lives until the end of the full expression, and
        // so for the whole of ExpectCase.
        ExpectCase(*ViewerDatabase::Open(file.Path()), test);
    }
}

TEST(OfferedValueCases, HoldOnPostgreSql)
{
    // Starting a server is shared by all the cases; they are kept apart by dropping the table
    // after each one instead.
    PostgreSqlServer server;
    ASSERT_TRUE(server.Started()) << server.Problem().toStdString();
    const QString writer = QStringLiteral("cases-writer");
    {
        // The handle lives in its own block so that it is gone before removeDatabase below. Qt
        // complains of a connection still in use when a QSqlDatabase copy outlives it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), writer);
        db.setHostName(server.SocketFolder());
        db.setUserName(QLatin1String(PostgreSqlServer::kUser));
        db.setDatabaseName(QStringLiteral("postgres"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    for (const ValueCase& test : ValueCases()) {
        if (!test.postgreSql)
            continue;
        SCOPED_TRACE(test.label);
        Create(writer, test.postgreSql);
        ExpectCase(*ViewerDatabase::Open(server.Url()), test);
        // The next case creates "v" again and would fail if it still existed. The viewer's
        // database object was destroyed at the end of the statement before, so it is no longer
        // there when the table goes.
        Execute(writer, {QStringLiteral("DROP TABLE v")});
    }
    // The false asks for the connection without opening it if it is closed. The returned handle is
    // a temporary, gone before the name is removed on the next line.
    QSqlDatabase::database(writer, false).close();
    QSqlDatabase::removeDatabase(writer);
}

// The stored date is 31 January 2004, the one "1/31/04" could be taken to mean. So the test tells
// a refusal from a condition that merely finds nothing.
TEST(OfferedValueCases, TwoDigitYearsAreRefusedAsTheComponentRefusesThem)
{
    TemporarySqliteFile file;
    file.Write([](const QString& connection) {
        Create(connection, "CREATE TABLE v (id INTEGER PRIMARY KEY, x DATE); INSERT INTO v VALUES (1, '2004-01-31')");
    });
    const std::unique_ptr<ViewerDatabase> database = ViewerDatabase::Open(file.Path());
    const BothLocales locale("en_US");
    const TableDescription table = DescribeTable(*database, QStringLiteral("v"), 0);
    // The refusal comes while the filter is being built, before any query runs. The same date with
    // four digits of the year must pass and keep the row.
    EXPECT_THROW(BuildFilter({Range(u"x", 2, {u"1/31/04"})}, table, SqlDialect::Sqlite), FilterError);
    EXPECT_EQ(Matching(*database, BuildFilter({Range(u"x", 2, {u"1/31/2004"})}, table, SqlDialect::Sqlite),
                       QStringLiteral("v")),
              (Ids{1}));
}

}  // namespace
}  // namespace movrel::viewer::testing
