// Rows for other programs on SQLite: the CSV export read back by Python's
// csv module and compared with the database, its cancel, the clipboard's
// tab-separated text, and the statement with its values written in by the
// driver, run on the database.
#include "host/viewer/CsvExport.h"
#include "host/viewer/FilterQuery.h"
#include "host/viewer/RowPaging.h"
#include "host/viewer/SqlWithValues.h"
#include "host/viewer/tests/CsvReading.h"
#include "host/viewer/tests/TestDatabases.h"
#include "platform/locale/UserLocale.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <stdexcept>

namespace movrel::viewer::testing {
namespace {

// Texts that break a careless writer: separators, quotes, line breaks of
// every kind, characters beyond the BMP, blanks at the ends, the empty text.
const char* const kHostileTexts[] = {
    "plain",
    "say \"hi\", twice",
    "two\nlines\r\nand a CR\r",
    "",
    "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E \xC3\xBC, \"x\"",
    " blanks at the ends ",
    "'); DROP TABLE notes;--",
    "tab\there",
};

// SetUp builds one database for each test: notes holds the awkward values, counting the bulk that
// progress calls need, tied the equal sort values. DatabaseRows queries notes apart from the
// export, so that a written file has something to be compared with. Members are destroyed in
// reverse order, which lets go of database before the file it has open.
class RowExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.Write([](const QString& connection) {
            Execute(connection, {QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT, price REAL, "
                                                "qty INTEGER, day DATE, data BLOB)")});
            QSqlQuery insert(QSqlDatabase::database(connection));
            ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO notes VALUES (?, ?, ?, ?, ?, ?)")));
            int id = 0;
            for (const char* text : kHostileTexts) {
                ++id;
                insert.addBindValue(id);
                insert.addBindValue(QString::fromUtf8(text));
                // Every third price and every second quantity is NULL, so the gaps fall in
                // different columns: row 3 has a quantity but no price, row 4 the price 4000001
                // but no quantity, row 6 neither.
                insert.addBindValue(id % 3 == 0 ? QVariant() : QVariant(id * 1000000.25));
                // Odd ids shift by seven bits for each id, from 128 for id 1 and 2097152 for id 3
                // to 1 << 49 for id 7. The qlonglong is needed because that last value does not
                // fit in 32 bits.
                insert.addBindValue(id % 2 == 0 ? QVariant() : QVariant(qlonglong{1} << (id * 7)));
                // Padding to two digits keeps the text in ISO form, 2004-01-01 to 2004-01-08.
                insert.addBindValue(QStringLiteral("2004-01-%1").arg(id, 2, 10, QLatin1Char('0')));
                insert.addBindValue(id == 1 ? QVariant(QByteArray("\x01\xff", 2)) : QVariant());
                ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
            }
            // The NULL text and the tiny and huge reals.
            Execute(connection, {QStringLiteral("INSERT INTO notes VALUES (100, NULL, 1e-300, NULL, NULL, NULL), "
                                                "(101, 'huge', 1.5e300, -9223372036854775808, NULL, x'')")});
            // The cancel test needs more rows here than two progress steps, or the export would
            // end before its callback could refuse.
            Execute(connection,
                    {QStringLiteral("CREATE TABLE counting (n INTEGER PRIMARY KEY, half INTEGER)"),
                     QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000) "
                                    "INSERT INTO counting SELECT i, i / 2 FROM c")});
            // Two groups of equal values, which the index holds by label,
            // the labels falling as the ids rise.
            Execute(connection,
                    {QStringLiteral("CREATE TABLE tied (id INTEGER PRIMARY KEY, grp INTEGER, label TEXT)"),
                     QStringLiteral("CREATE INDEX tied_grp ON tied (grp, label)"),
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                    "INSERT INTO tied SELECT i, i % 2, printf('L%03d', 1000 - i) FROM n")});
        });
        // Opened only after Write has returned, when all three tables are complete; the
        // description of notes is then read through this connection.
        database = ViewerDatabase::Open(file.Path());
        notes = DescribeTable(*database, QStringLiteral("notes"), 0);
    }

    // The rows of the filter, sorted, as the database gives them.
    TextRows DatabaseRows(const SqlFilter& filter, const std::vector<SortKey>& keys) const
    {
        QSqlQuery query(database->Connection());
        // The policy counts for queries run after it is set, so it has to come before exec.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(
            query.prepare(SelectSql(SqlDialect::Sqlite, notes.table, QuotedColumns(notes.columnNames), filter, keys)));
        // Positional binding: the parameters must go in the order of the placeholders that the
        // filter wrote into its condition.
        for (const QVariant& parameter : filter.parameters)
            query.addBindValue(parameter);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        return PlainRows(query);
    }

    // German writes a decimal comma and groups digits with points. An export that followed the
    // user's locale would therefore differ from the expected bytes, while typed values such as
    // 2.000.000,5 are read by that locale.
    platform::ScopedUserLocale locale{"de_DE"};
    TemporarySqliteFile file;
    QTemporaryDir folder;
    std::unique_ptr<ViewerDatabase> database;
    TableDescription notes;
};

// The same filter and keys go to the export and to DatabaseRows, and both results are compared as
// text, line by line and in order. A wrong sort fails here just as a wrong value does.
TEST_F(RowExport, CsvReadsBackAsTheDatabasesRowsInTheirOrder)
{
    // Drops row 2 alone, which leaves 9 of the 10 rows: ids 1 and 3 to 8, then 100 and 101.
    const SqlFilter filter = BuildFilter({Range(u"id", 3, {u"2"})}, notes, SqlDialect::Sqlite);
    const std::vector<SortKey> keys = {{QStringLiteral("body"), true}, {QStringLiteral("id"), false}};
    const QString csv = folder.filePath(QStringLiteral("notes.csv"));
    const CsvExportResult result = ExportCsvFile(*database, notes, filter, keys, {}, csv);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.rows, 9);

    TextRows expected = DatabaseRows(filter, keys);
    // The file starts with the column names, so they are put before the database's rows to keep
    // both lists in step.
    expected.insert(expected.begin(), notes.columnNames);
    const TextRows read = ReadCsvWithPython(csv);
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].join(u'|').toStdString(), expected[i].join(u'|').toStdString()) << "line " << i;

    // The texts came through as they were written, whatever the locale.
    QStringList bodies;
    // Starts at 1 to pass over the header; index 1 within a row is body, the second column of
    // notes.
    for (std::size_t i = 1; i < read.size(); ++i)
        bodies << read[i][1];
    for (const char* text : kHostileTexts) {
        if (QString::fromUtf8(text) != QLatin1String("say \"hi\", twice")) {
            EXPECT_TRUE(bodies.contains(QString::fromUtf8(text))) << text;
        }
    }
    EXPECT_FALSE(bodies.contains(QStringLiteral("say \"hi\", twice"))) << "id 2 is filtered out";
}

// Reading the file back would hide how a field was quoted or a line was ended, so this test looks
// at the raw bytes, written to a buffer in memory instead of a file.
TEST_F(RowExport, CsvBytesFollowTheFormat)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ExportCsv(*database, notes, SqlFilter{}, {{QStringLiteral("id"), false}}, {}, out);
    const QByteArray csv = out.data();
    EXPECT_TRUE(csv.startsWith("id,body,price,qty,day,data\r\n")) << csv.left(40).toStdString();
    EXPECT_FALSE(csv.startsWith("\xEF\xBB\xBF"));
    // Doubled quotes, points whatever the locale, NULL as nothing, an
    // empty text as "", binary as hexadecimal digits.
    for (const char* line : {"\r\n1,plain,1000000.25,128,2004-01-01,\\x01ff\r\n",
                             "\r\n2,\"say \"\"hi\"\", twice\",2000000.5,,2004-01-02,\r\n",
                             "\r\n3,\"two\nlines\r\nand a CR\r\",,2097152,2004-01-03,\r\n",
                             "\r\n4,\"\",4000001,,2004-01-04,\r\n", "\r\n8,tab\there,8000002,,2004-01-08,\r\n",
                             "\r\n100,,1e-300,,,\r\n", "\r\n101,huge,1.5e+300,-9223372036854775808,,\\x\r\n"})
        EXPECT_NE(csv.indexOf(line), -1) << line << "\nin\n" << csv.toStdString();
    // The last record is ended like the others, not merely separated from them.
    EXPECT_TRUE(csv.endsWith("\r\n"));
}

TEST_F(RowExport, CancelStopsTheExportAndKeepsTheEarlierFile)
{
    const TableDescription counting = DescribeTable(*database, QStringLiteral("counting"), 0);
    const QString csv = folder.filePath(QStringLiteral("counting.csv"));
    {
        // The block closes the file, and so flushes the text, before the export turns to the same
        // path.
        QFile earlier(csv);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export\n");
    }
    std::vector<qint64> told;
    // The callback gets the number of rows so far and returns whether to go on. It agrees at the
    // first step and refuses at the second, so exactly two calls are recorded and the result
    // counts the rows up to the refusal.
    const CsvExportResult cancelled = ExportCsvFile(*database, counting, SqlFilter{}, {}, {}, csv, [&](qint64 rows) {
        told.push_back(rows);
        return rows < 2 * kCsvProgressRows;
    });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.rows, 2 * kCsvProgressRows);
    EXPECT_EQ(told, (std::vector<qint64>{kCsvProgressRows, 2 * kCsvProgressRows}));
    QFile kept(csv);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "earlier export\n");
    // Closed before the next export replaces the file at this path.
    kept.close();

    told.clear();
    // With a callback that always agrees, the last call reports the full 20000 even if that is no
    // step of its own. The file then has 20001 records, the header being one of them.
    const CsvExportResult done = ExportCsvFile(*database, counting, SqlFilter{}, {}, {}, csv, [&](qint64 rows) {
        told.push_back(rows);
        return true;
    });
    EXPECT_FALSE(done.cancelled);
    EXPECT_EQ(done.rows, 20000);
    EXPECT_EQ(told.back(), 20000);
    EXPECT_EQ(ReadCsvWithPython(csv).size(), 20001u);
}

TEST_F(RowExport, AFailingQueryIsReportedAndWritesNothing)
{
    // Only the table's name is changed. The columns still look right, so the failure comes from
    // running the query, and the target file must not have been created by then.
    TableDescription missing = notes;
    missing.table = QStringLiteral("no such table");
    const QString csv = folder.filePath(QStringLiteral("failed.csv"));
    EXPECT_THROW(ExportCsvFile(*database, missing, SqlFilter{}, {}, {}, csv), host::InputError);
    EXPECT_FALSE(QFile::exists(csv));
}

TEST(TabSeparatedText, QuotesWhatSpreadsheetsWouldSplit)
{
    // A column name gets the same quoting as a value, as the tab in the second one shows.
    const QStringList columns = {QStringLiteral("name"), QStringLiteral("a\tb"), QStringLiteral("when"),
                                 QStringLiteral("x")};
    // A null value and a null string both leave the field empty. A time shows milliseconds only
    // where it has some: 08:30:05 but 23:59:58.500. The single byte 0x0a becomes the digits \x0a,
    // so it cannot break the line.
    const std::vector<QVariantList> rows = {
        {QStringLiteral("plain"), 2.5, QDate(2004, 1, 31), true},
        {QStringLiteral("say \"hi\""), QVariant(), QVariant(QDateTime(QDate(2004, 2, 29), QTime(8, 30, 5))),
         QByteArray("\x0a", 1)},
        {QStringLiteral("two\nlines"), 1e6, QVariant(QTime(23, 59, 58, 500)), qlonglong{-12}},
        {QString(), 1e-7, QStringLiteral("\U0001F600"), false},
    };
    EXPECT_EQ(TabSeparatedText(columns, rows).toStdString(), "name\t\"a\tb\"\twhen\tx\n"
                                                             "plain\t2.5\t2004-01-31\ttrue\n"
                                                             "\"say \"\"hi\"\"\"\t\t2004-02-29 08:30:05\t\\x0a\n"
                                                             "\"two\nlines\"\t1000000\t23:59:58.500\t-12\n"
                                                             "\t1e-07\t\U0001F600\tfalse\n");
}

// Each filter is run twice, once with its values written into the text and once with them bound,
// and both must give the same rows in the same order. The bound query is the measure, since
// binding needs no quoting at all.
TEST_F(RowExport, SqlWithValuesFindsTheRowsOfTheBoundQuery)
{
    // Each filter must find something in notes. The list finds rows 2 and 5 although O'Brien is in
    // no row; the price is row 2's 2000000.5 as typed in German; the dates are given in two
    // notations; the last pair meets in row 7, with its large quantity and its apostrophe.
    const std::vector<std::vector<host::ReportedRange>> filters = {
        {Range(u"body", 2, {u"'); DROP TABLE notes;--"})},
        {Range(u"body", 10, {u"say \"hi\", twice", u"O'Brien", u"\U0001F600 \U0001D11E \u00fc, \"x\""})},
        {Range(u"body", 14, {u"two\nlines"})},
        {Range(u"price", 5, {u"2.000.000,5"})},
        {Range(u"day", 8, {u"2004, 1, 2", u"05.01.2004"})},
        {Range(u"qty", 6, {u"100"}), Range(u"body", 17, {u"*'*"})},
    };
    for (const auto& ranges : filters) {
        const SqlFilter filter = BuildFilter(ranges, notes, SqlDialect::Sqlite);
        SCOPED_TRACE(filter.where.toStdString());
        const std::vector<SortKey> keys = {{QStringLiteral("id"), true}};
        const QString statement = SelectWithValues(*database, notes.table, filter, keys, {});
        // None of the values above contains a question mark, so one found here would be a
        // placeholder left unfilled.
        EXPECT_FALSE(statement.contains(QLatin1Char('?'))) << statement.toStdString();
        QSqlQuery written(database->Connection());
        ASSERT_TRUE(written.exec(statement)) << statement.toStdString() << written.lastError().text().toStdString();
        QSqlQuery bound = RunBound(*database, RowsSql(SqlDialect::Sqlite, notes.table, filter) + OrderByClause(keys),
                                   filter.parameters);
        const TextRows expected = PlainRows(bound);
        // Two empty results would be equal too and prove nothing.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(PlainRows(written), expected) << statement.toStdString();
    }
}

// The first field of each line after the header.
QStringList FirstFields(const QByteArray& csv)
{
    QStringList fields;
    // Splitting without regard to quotes is enough for the table tied, whose fields hold no commas
    // or line breaks. The empty part after the last line end is skipped, and mid(1) drops the
    // header.
    for (const QString& line : QString::fromUtf8(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
        fields << line.section(QLatin1Char(','), 0, 0);
    return fields;
}

// Rows of equal sort values come in the key's order, as the window's pages
// show them, not in the order an index of the database holds them in.
TEST_F(RowExport, EqualSortValuesFollowTheTablesKey)
{
    const TableDescription tied = DescribeTable(*database, QStringLiteral("tied"), 0);
    // The key is handed to both writers below; the sort by grp alone would leave the order within
    // a group to the database.
    const QStringList key = TableRowOrder(*database, tied.table, tied.columnNames).key;
    ASSERT_EQ(key, QStringList{QStringLiteral("rowid")});
    const std::vector<SortKey> byGroup = {{QStringLiteral("grp"), false}};
    QStringList expected;  // the even ids rising, then the odd ones
    // Group 0 comes first, as 2, 4, up to 200, then group 1 from 1 to 199. Read through the index,
    // group 0 would start with 200, whose label L800 is the lowest, and end with 2, labelled L998.
    for (const int parity : {0, 1})
        for (int id = 1; id <= 200; ++id)
            if (id % 2 == parity)
                expected << QString::number(id);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ExportCsv(*database, tied, SqlFilter{}, byGroup, key, out);
    EXPECT_EQ(FirstFields(out.data()), expected);

    // The statement meant for copying has to give the same order when run by itself as the export
    // does.
    QSqlQuery copied(database->Connection());
    ASSERT_TRUE(copied.exec(SelectWithValues(*database, tied.table, SqlFilter{}, byGroup, key)));
    QStringList ids;
    while (copied.next())
        ids << copied.value(0).toString();
    EXPECT_EQ(ids, expected);
}

TEST_F(RowExport, PlaceholdersInsideNamesAndLiteralsStay)
{
    const QSqlDriver& driver = *database->Connection().driver();
    // Only the marks after c = and after the last name are placeholders. A doubled quote continues
    // its name or literal, so the mark in "q""?" is still inside. The apostrophe in "t'" must not
    // open a literal, or the first placeholder would be swallowed by it.
    EXPECT_EQ(StatementWithValues(driver,
                                  QStringLiteral("SELECT \"a?b\", 'x?''y' FROM \"t'\" WHERE c = ? AND \"q\"\"?\" = ?"),
                                  {qlonglong{7}, QStringLiteral("it's")})
                  .toStdString(),
              "SELECT \"a?b\", 'x?''y' FROM \"t'\" WHERE c = 7 AND \"q\"\"?\" = 'it''s'");
    // Too few values and too many are both refused, instead of leaving a mark in place or dropping
    // a value.
    EXPECT_THROW(StatementWithValues(driver, QStringLiteral("a = ? AND b = ?"), {1}), std::invalid_argument);
    EXPECT_THROW(StatementWithValues(driver, QStringLiteral("a = ?"), {1, 2}), std::invalid_argument);
}

}  // namespace
}  // namespace movrel::viewer::testing
