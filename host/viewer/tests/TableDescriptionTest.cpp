// Describing a table's columns to the control: the field type of each
// declared type, sizes, the columns left out, and the browse values.
#include "host/viewer/TableDescription.h"
#include "host/viewer/tests/TestDatabases.h"
#include "model/ValueTypes.h"

#include <gtest/gtest.h>

namespace movrel::viewer::testing {
namespace {

// Follows a column from its declared type to its full description. The first two tests call
// FieldTypeOf and DeclaredLength on plain text, with no database. The fixture then writes a table
// t of four rows, and DescribeTable must combine the declarations with the stored values, since
// the data also decides sizes, one field type and the order of the browse values.
TEST(FieldTypeOf, MapsDeclaredTypes)
{
    // Several names contain one another: DATETIME holds both DATE and TIME, and interval and point
    // both hold the letters int. A mapping that looks for parts of a name has to try them in the
    // right order and keep PostgreSQL's interval and point from becoming integers.
    const struct {
        SqlDialect dialect;
        const char* declared;
        // std::nullopt means that the declared type has no field type; DescribeTable leaves such a
        // column out and adds a warning.
        std::optional<std::int32_t> type;
    } cases[] = {
        {SqlDialect::Sqlite, "INTEGER", vqInt32sField},
        {SqlDialect::Sqlite, "bigint", vqInt32sField},
        {SqlDialect::Sqlite, "REAL", vqNumberField},
        {SqlDialect::Sqlite, "FLOAT", vqNumberField},
        {SqlDialect::Sqlite, "DOUBLE PRECISION", vqNumberField},
        {SqlDialect::Sqlite, "NUMERIC(10,2)", vqCurrencyField},
        {SqlDialect::Sqlite, "DECIMAL", vqCurrencyField},
        {SqlDialect::Sqlite, "MONEY", vqCurrencyField},
        {SqlDialect::Sqlite, "TEXT", vqStringField},
        {SqlDialect::Sqlite, "VARCHAR(20)", vqStringField},
        {SqlDialect::Sqlite, "CHAR(3)", vqStringField},
        {SqlDialect::Sqlite, "CLOB", vqStringField},
        {SqlDialect::Sqlite, "DATE", vqDateField},
        {SqlDialect::Sqlite, "DATETIME", vqDateTimeField},
        {SqlDialect::Sqlite, "TIMESTAMP", vqDateTimeField},
        {SqlDialect::Sqlite, "TIME", vqTimeField},
        {SqlDialect::Sqlite, "BOOLEAN", vqBooleanField},
        {SqlDialect::Sqlite, "BLOB", vqBlobField},
        {SqlDialect::Sqlite, "", std::nullopt},
        {SqlDialect::Sqlite, "GEOMETRY", std::nullopt},
        {SqlDialect::PostgreSql, "integer", vqInt32sField},
        {SqlDialect::PostgreSql, "bigint", vqInt32sField},
        {SqlDialect::PostgreSql, "double precision", vqNumberField},
        {SqlDialect::PostgreSql, "numeric", vqCurrencyField},
        {SqlDialect::PostgreSql, "money", vqCurrencyField},
        {SqlDialect::PostgreSql, "character varying", vqStringField},
        {SqlDialect::PostgreSql, "timestamp with time zone", vqDateTimeField},
        {SqlDialect::PostgreSql, "date", vqDateField},
        {SqlDialect::PostgreSql, "boolean", vqBooleanField},
        {SqlDialect::PostgreSql, "bytea", vqBlobField},
        {SqlDialect::PostgreSql, "interval", std::nullopt},
        {SqlDialect::PostgreSql, "point", std::nullopt},
    };
    for (const auto& test : cases) {
        // All rows share one assertion, so the trace is what tells which declared type failed.
        SCOPED_TRACE(test.declared);
        EXPECT_EQ(FieldTypeOf(test.dialect, QString::fromLatin1(test.declared)), test.type);
    }
}

// Just character types have a length. The 10 and 2 of NUMERIC(10,2) are precision and scale, so
// the answer there is std::nullopt and not 10. Spaces around the parentheses and a type name of
// two words must not hide the length.
TEST(DeclaredLength, ReadsTheLengthOfCharacterTypes)
{
    EXPECT_EQ(DeclaredLength(QStringLiteral("VARCHAR(20)")), 20);
    EXPECT_EQ(DeclaredLength(QStringLiteral("character varying ( 8 )")), 8);
    EXPECT_EQ(DeclaredLength(QStringLiteral("NUMERIC(10,2)")), std::nullopt);
    EXPECT_EQ(DeclaredLength(QStringLiteral("TEXT")), std::nullopt);
}

// Writes t once for each test and opens it read-only. The rows are uneven on purpose of the checks
// below: code holds USA three times and CAN once, price holds 1.5 twice, and day holds one text
// that is no date.
class DescribeSqliteTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.Write([](const QString& connection) {
            Execute(connection,
                    {QStringLiteral("CREATE TABLE t (id INTEGER, big INTEGER, code VARCHAR(5), note TEXT, price "
                                    "NUMERIC, day DATE, stamp DATETIME, flag BOOLEAN, data BLOB, shape GEOMETRY, "
                                    "\"odd \"\"name\"\"\" TEXT)"),
                     QStringLiteral("INSERT INTO t VALUES (1, 5000000000, 'CAN', 'a', 1.5, '2004-01-31', "
                                    "'2004-01-31 10:20:30', 1, x'00', 'p', 'x')"),
                     QStringLiteral("INSERT INTO t VALUES (2, 1, 'USA', 'longest', 2.5, '2004-02-29', NULL, 0, NULL, "
                                    "'q', 'y')"),
                     QStringLiteral("INSERT INTO t VALUES (3, 1, 'USA', 'b', 1.5, '2004-02-29', NULL, 0, NULL, 'r', "
                                    "'y')"),
                     QStringLiteral("INSERT INTO t VALUES (4, 2, 'USA', NULL, 3.5, 'not a date', NULL, 0, NULL, 's', "
                                    "'z')")});
        });
        database = ViewerDatabase::Open(file.Path());
    }

    TemporarySqliteFile file;
    std::unique_ptr<ViewerDatabase> database;
};

TEST_F(DescribeSqliteTable, DescribesEachColumnItCan)
{
    const TableDescription description = DescribeTable(*database, QStringLiteral("t"), 10);
    // The declaration of big alone would give vqInt32sField, but its first row holds 5000000000,
    // more than the 2147483647 a signed 32-bit integer can take, so the column becomes a number of
    // size 8. The size 7 of note is the length of 'longest'.
    const struct {
        const char* name;
        std::int32_t type;
        std::int32_t size;
    } expected[] = {
        // A declared length is no limit in SQLite: the longest value gives the size.
        {"id", vqInt32sField, 4},           {"big", vqNumberField, 8},     {"code", vqStringField, 3},
        {"note", vqStringField, 7},         {"price", vqCurrencyField, 8}, {"day", vqDateField, 4},
        {"stamp", vqDateTimeField, 8},      {"flag", vqBooleanField, 2},   {"data", vqBlobField, 0},
        {"odd \"name\"", vqStringField, 1},
    };
    // Asserted before the loop, which indexes columns by the expected rows. The table has eleven
    // columns and ten are expected, because shape has no field type.
    ASSERT_EQ(description.columns.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(description.columns[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(description.columns[i].type, expected[i].type);
        EXPECT_EQ(description.columns[i].size, expected[i].size);
    }
    // An assertion that stops the test, since front() must not be called on an empty list.
    ASSERT_EQ(description.warnings.size(), 1);
    EXPECT_TRUE(description.warnings.front().contains(QStringLiteral("shape")))
        << description.warnings.front().toStdString();
}

TEST_F(DescribeSqliteTable, GivesTheMostFrequentValuesFirstUpToTheLimit)
{
    const TableDescription description = DescribeTable(*database, QStringLiteral("t"), 2);
    const ColumnDescription& code = *description.Column(QStringLiteral("code"));
    ASSERT_EQ(code.browseValues.size(), 2u);
    EXPECT_EQ(code.browseValues[0].text, u"USA");
    EXPECT_EQ(code.browseValues[1].text, u"CAN");
    // With 1.5 in two rows and 2.5 and 3.5 in one each, just the first place is certain; the tie
    // for the second is left unchecked.
    const ColumnDescription& price = *description.Column(QStringLiteral("price"));
    ASSERT_EQ(price.browseValues.size(), 2u);
    EXPECT_EQ(price.browseValues[0].number, 1.5);
    // A text that is no date is no browse value of a date column.
    const ColumnDescription& day = *description.Column(QStringLiteral("day"));
    // The two places go to 2004-02-29, which stands in two rows, and 2004-01-31; the text must not
    // use up one of them.
    ASSERT_EQ(day.browseValues.size(), 2u);
    EXPECT_EQ(day.browseValues[0].type, VT_DATE);
    // A limit of 0 switches the browse values off, yet the column itself is still described.
    EXPECT_TRUE(DescribeTable(*database, QStringLiteral("t"), 0).Column(QStringLiteral("code"))->browseValues.empty());
}

}  // namespace
}  // namespace movrel::viewer::testing
