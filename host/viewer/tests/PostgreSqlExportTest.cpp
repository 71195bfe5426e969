// The CSV export and the statement with values on a PostgreSQL server of
// the test's own: the server's own texts of its types, hostile texts, NULLs.
#include "host/viewer/CsvExport.h"
#include "host/viewer/FilterQuery.h"
#include "host/viewer/SqlWithValues.h"
#include "host/viewer/tests/CsvReading.h"
#include "host/viewer/tests/PostgreSqlSuiteServer.h"
#include "host/viewer/tests/TestDatabases.h"
#include "platform/locale/UserLocale.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace movrel::viewer::testing {
namespace {

// Checks on a real server that exported values and values written into SQL text survive unchanged.
// The suite starts one server and fills the table notes through the connection named here; each
// test then opens its own ViewerDatabase from the server's URL and only reads. One test exports to
// CSV and compares both the parsed rows and the raw bytes. The other runs a filter twice, once
// with its values in the statement and once with bound parameters, and expects equal rows.
const QString kWriter = QStringLiteral("pg-export-writer");

class PostgreSqlExport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new PostgreSqlSuiteServer(kWriter);
        // The ready flag stays false here, so SetUp skips the tests instead of failing them on a
        // machine without PostgreSQL.
        if (!server->Ready())
            return;
        // Only the E'' literals have their escapes turned into characters by the server; the bytea
        // value of row 1 is a plain literal in hex form, two bytes long.
        Execute(kWriter,
                {QStringLiteral("CREATE TABLE notes (id integer PRIMARY KEY, body text, amount numeric(10, 2), "
                                "day date, paid boolean, data bytea)"),
                 QStringLiteral("INSERT INTO notes VALUES "
                                "(1, 'say \"hi\", twice', 12.5, '2004-01-31', true, '\\x01ff'), "
                                "(2, E'two\\nlines\\r\\nand a CR\\r', NULL, NULL, false, NULL), "
                                "(3, '', 0, '2004-02-29', NULL, ''), "
                                "(4, NULL, -1234.56, NULL, true, NULL), "
                                "(5, E'\\U0001F600 back\\\\slash ''quote''', 7, '1999-12-31', false, NULL), "
                                "(6, '''); DROP TABLE notes;--', 1, NULL, NULL, NULL)")});
        ready = true;
    }

    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (!ready)
            GTEST_SKIP() << "no PostgreSQL server: " << server->Problem().toStdString();
        database = ViewerDatabase::Open(server->Url());
        notes = DescribeTable(*database, QStringLiteral("notes"), 0);
    }

    static PostgreSqlSuiteServer* server;
    static bool ready;
    platform::ScopedUserLocale locale{"en_US"};
    QTemporaryDir folder;
    std::unique_ptr<ViewerDatabase> database;
    TableDescription notes;
};

PostgreSqlSuiteServer* PostgreSqlExport::server = nullptr;
bool PostgreSqlExport::ready = false;

TEST_F(PostgreSqlExport, CsvHoldsTheServersTextOfEachValue)
{
    const QString csv = folder.filePath(QStringLiteral("notes.csv"));
    // The condition leaves out row 6 and the sort on id is descending, so rows 5 to 1 are expected
    // in that order.
    const CsvExportResult result =
        ExportCsvFile(*database, notes, BuildFilter({Range(u"id", 3, {u"6"})}, notes, SqlDialect::PostgreSql),
                      {{QStringLiteral("id"), true}}, {}, csv);
    EXPECT_EQ(result.rows, 5);
    // The server pads numeric(10, 2) to two decimals, 12.5 becoming 12.50, and writes an empty
    // bytea as \x, which keeps it apart from NULL.
    const TextRows expected = {
        {"id", "body", "amount", "day", "paid", "data"},
        {"5", QStringLiteral("\U0001F600 back\\slash 'quote'"), "7.00", "1999-12-31", "false", ""},
        {"4", "", "-1234.56", "", "true", ""},
        {"3", "", "0.00", "2004-02-29", "", "\\x"},
        {"2", "two\nlines\r\nand a CR\r", "", "", "false", ""},
        {"1", "say \"hi\", twice", "12.50", "2004-01-31", "true", "\\x01ff"},
    };
    const TextRows read = ReadCsvWithPython(csv);
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].join(u'|').toStdString(), expected[i].join(u'|').toStdString()) << "line " << i;
    QFile bytes(csv);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    const QByteArray all = bytes.readAll();
    // The parsed rows show the same empty body for rows 3 and 4. Only the bytes tell them apart:
    // an empty string is written as two quotes, a NULL as nothing between the commas.
    EXPECT_NE(all.indexOf("\r\n3,\"\",0.00,2004-02-29,,\\x\r\n"), -1) << all.toStdString();
    EXPECT_NE(all.indexOf("\r\n4,,-1234.56,,true,\r\n"), -1) << all.toStdString();
}

TEST_F(PostgreSqlExport, SqlWithValuesFindsTheRowsOfTheBoundQuery)
{
    const std::vector<std::vector<host::ReportedRange>> filters = {
        {Range(u"body", 2, {u"'); DROP TABLE notes;--"})},
        {Range(u"body", 10, {u"say \"hi\", twice", u"\U0001F600 back\\slash 'quote'"})},
        {Range(u"body", 14, {u"two\nlines"}), Range(u"paid", 2, {u"false"})},
        {Range(u"day", 8, {u"2004, 1, 2", u"2/29/2004"}), Range(u"amount", 4, {u"1,000"})},
    };
    for (const auto& ranges : filters) {
        const SqlFilter filter = BuildFilter(ranges, notes, SqlDialect::PostgreSql);
        SCOPED_TRACE(filter.where.toStdString());
        const QString statement = SelectWithValues(*database, notes.table, filter, {{QStringLiteral("id"), false}}, {});
        QSqlQuery written(database->Connection());
        ASSERT_TRUE(written.exec(statement)) << statement.toStdString() << written.lastError().text().toStdString();
        // Ordered by id like the written statement, because the rows are compared in sequence.
        QSqlQuery bound =
            RunBound(*database, RowsSql(SqlDialect::PostgreSql, notes.table, filter) + QStringLiteral(" ORDER BY id"),
                     filter.parameters);
        const TextRows expected = PlainRows(bound);
        // Two empty results would be equal and prove nothing, so each filter has to find a row.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(PlainRows(written), expected) << statement.toStdString();
    }
}

}  // namespace
}  // namespace movrel::viewer::testing
