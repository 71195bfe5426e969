// The filter on SQLite: every case against the database's own answer for
// the condition written by hand, on a connection that cannot write.
#include "host/viewer/tests/FilterCaseRunner.h"
#include "host/viewer/tests/TestDatabases.h"

#include <gtest/gtest.h>

#include <QFile>

namespace movrel::viewer::testing {
namespace {

// Each test starts with its own people table, written through a connection that is closed again
// before ViewerDatabase opens the same file. Shared case helpers then drive the filter over that
// database. Two tests add their own material: one a second file with awkward names, the other a
// direct look at the SQL text and parameters that BuildFilter returns.
class SqliteFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.Write([](const QString& connection) { CreatePeople(connection, false); });
        database = ViewerDatabase::Open(file.Path());
    }

    // Members are destroyed in reverse order, so the database closes before the folder of its file
    // is removed.
    TemporarySqliteFile file;
    std::unique_ptr<ViewerDatabase> database;
};

TEST_F(SqliteFilter, KeepsTheRowsOfTheHandWrittenCondition)
{
    QFile before(file.Path());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    ExpectFilterCasesHold(*database);
    // The viewer's connection is closed before the second reading, so a write made while closing
    // would show as well.
    database.reset();
    QFile after(file.Path());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

TEST_F(SqliteFilter, RefusesWhatItCannotTranslateNamingTheCondition)
{
    ExpectRefusedCasesRefused(*database);
}

TEST_F(SqliteFilter, TakesOneHundredThousandValuesAsOneParameter)
{
    ExpectLongValueListWorks(*database, "qty % 2 = 1");
}

TEST_F(SqliteFilter, QuotesEveryName)
{
    TemporarySqliteFile hostile;
    hostile.Write([](const QString& connection) { CreateHostileTable(connection); });
    ExpectHostileNamesWork(*ViewerDatabase::Open(hostile.Path()));
}

TEST_F(SqliteFilter, PutsEveryValueInAParameter)
{
    const TableDescription people = DescribeTable(*database, QStringLiteral("people"), 0);
    // Parameters follow the placeholders from left to right: the name first, then 1 and 3 as
    // numbers for the BETWEEN.
    const SqlFilter filter = BuildFilter(
        {Range(u"name", 2, {u"'); DROP TABLE people;--"}), Range(u"qty", 9, {u"1", u"3"})}, people, SqlDialect::Sqlite);
    EXPECT_EQ(filter.where.toStdString(),
              "(vq_fold(\"people\".\"name\") = ?) AND NOT (\"people\".\"qty\" BETWEEN ? AND ?)");
    // Texts are bound case-folded, as the column is compared.
    EXPECT_EQ(filter.parameters, (QVariantList{QStringLiteral("'); drop table people;--"), 1, 3}));
}

}  // namespace
}  // namespace movrel::viewer::testing
