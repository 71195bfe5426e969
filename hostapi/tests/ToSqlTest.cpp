// toSql: the placeholder styles, quoting of names, the refusals, and the
// SQL run on SQLite through Qt with the functions installed.
#include "hostapi/SqliteFunctions.h"
#include "hostapi/ToSql.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <set>
#include <string>

namespace movrel::testing {
namespace {

// One text, one number and one date column, as each is compared differently: folded, as it is, and
// through date().
const QList<SqlColumn> kColumns = {
    {QStringLiteral("name"), FieldType::String},
    {QStringLiteral("qty"), FieldType::Int32s},
    {QStringLiteral("day"), FieldType::Date},
};

// AnyChange adds neither SQL nor a parameter, so these four conditions give three terms. The
// parameters are four: one for the whole list, two for the range and one for the date.
const QList<Condition> kConditions = {
    {QStringLiteral("name"), Operation::OneOf, {QStringLiteral("Ann"), QStringLiteral("bob")}},
    {QStringLiteral("qty"), Operation::NotInRange, {2, 3}},
    {QStringLiteral("day"), Operation::AnyChange},
    {QStringLiteral("day"), Operation::GreaterThan, {QDate(2004, 1, 31)}},
};

// The ? of a text in another style, numbered from 1.
QString Restyled(const QString& questionMarks, const char* format)
{
    // Replaces every question mark, so it only suits SQL whose names hold none. With ":pN", "a = ?
    // AND b = ?" becomes "a = :p1 AND b = :p2"; a format without N, such as "%s", is repeated
    // unchanged.
    QString out;
    int number = 0;
    for (const QChar c : questionMarks)
        out += c == QLatin1Char('?')
                   ? QString::fromLatin1(format).replace(QLatin1String("N"), QString::number(++number))
                   : QString(c);
    return out;
}

TEST(ToSql, WritesThePlaceholdersOfEachStyle)
{
    const SqlWhere plain = toSql(kConditions, kColumns, SqlDialect::Sqlite);
    // The list is bound as a single JSON array that json_each unpacks, so the SQL stays the same
    // however many values OneOf has.
    EXPECT_EQ(plain.where.toStdString(),
              "(vq_fold(\"name\") IN (SELECT value FROM json_each(?))) AND NOT (\"qty\" BETWEEN ? AND ?) AND "
              "(date(\"day\") > ?)");
    // The names arrive folded because the column side goes through vq_fold; an unfolded "Ann"
    // would never match. The date is bound as ISO text, the form that date() returns.
    EXPECT_EQ(plain.parameters, (QList<QVariant>{QStringLiteral("[\"ann\",\"bob\"]"), qlonglong{2}, qlonglong{3},
                                                 QStringLiteral("2004-01-31")}));
    EXPECT_TRUE(plain.names.isEmpty());
    const struct {
        Placeholders style;
        const char* format;
        bool named;
    } cases[] = {
        {Placeholders::Numbered, "$N", false},
        {Placeholders::Colon, ":pN", true},
        {Placeholders::PyFormat, "%(pN)s", true},
        {Placeholders::Format, "%s", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.format);
        for (const SqlDialect dialect : {SqlDialect::Sqlite, SqlDialect::PostgreSql}) {
            // The question mark form is the reference: another style may change the placeholders
            // and the names, but neither the rest of the SQL nor the parameters and their order.
            const SqlWhere questionMarks = toSql(kConditions, kColumns, dialect);
            const SqlWhere styled = toSql(kConditions, kColumns, dialect, test.style);
            EXPECT_EQ(styled.where, Restyled(questionMarks.where, test.format));
            EXPECT_EQ(styled.parameters, questionMarks.parameters);
            const QStringList names = {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"),
                                       QStringLiteral("p4")};
            // Names are filled in only for the styles that bind by name, and a caller can tell the
            // two kinds apart by an empty list.
            EXPECT_EQ(styled.names, test.named ? names : QStringList());
        }
    }
}

TEST(ToSql, WritesPostgreSqlCastsAndCollation)
{
    SqlOptions options;
    // The qualifier goes in front of the column name exactly as given, so it has to be quoted
    // already, whereas the collation is given bare and gets its quotes from toSql.
    options.qualifier = QStringLiteral("\"s\".\"t\"");
    options.textCollation = QStringLiteral("und-x-icu");
    const SqlWhere sql = toSql({{QStringLiteral("name"), Operation::Equal, {QStringLiteral("Ann")}},
                                {QStringLiteral("qty"), Operation::LessThan, {7}}},
                               kColumns, SqlDialect::PostgreSql, Placeholders::Numbered, options);
    EXPECT_EQ(sql.where.toStdString(),
              "(lower(CAST(\"s\".\"t\".\"name\" AS text) COLLATE \"und-x-icu\") = "
              "lower(CAST($1 AS text) COLLATE \"und-x-icu\")) AND (\"s\".\"t\".\"qty\" < CAST($2 AS numeric))");
    // Here lower() folds both sides in the database, so "Ann" is bound with its case kept, unlike
    // on SQLite. The number travels as text and CAST makes it numeric again.
    EXPECT_EQ(sql.parameters, (QList<QVariant>{QStringLiteral("Ann"), QStringLiteral("7")}));
}

// SQLite compares folded texts: its patterns are folded too, escapes and
// wildcards untouched, in ASCII and beyond.
TEST(ToSql, EscapesThePatternsOfLikeAndStartWith)
{
    // Like turns * and ? into % and _ and puts a backslash before any %, _ or backslash of the
    // value. StartWith keeps * and ? as plain characters and adds one unescaped % at the end:
    // "*%?_" becomes "*\%?\_%". In the UTF-8 cases a hex escape takes in every hex digit after it,
    // so the character that follows must not be one; N and n end it.
    const struct {
        SqlDialect dialect;
        Operation operation;
        const char* value;
        const char* pattern;
    } cases[] = {
        {SqlDialect::PostgreSql, Operation::Like, "plain", "plain"},
        {SqlDialect::PostgreSql, Operation::Like, "100%", "100\\%"},
        {SqlDialect::PostgreSql, Operation::Like, "a_b", "a\\_b"},
        {SqlDialect::PostgreSql, Operation::Like, "back\\slash", "back\\\\slash"},
        {SqlDialect::PostgreSql, Operation::Like, "a?b*", "a_b%"},
        {SqlDialect::PostgreSql, Operation::Like, "*%?_", "%\\%_\\_"},
        {SqlDialect::PostgreSql, Operation::StartWith, "a?b*", "a?b*%"},
        {SqlDialect::PostgreSql, Operation::StartWith, "*%?_", "*\\%?\\_%"},
        {SqlDialect::PostgreSql, Operation::NotStartWith, "50%", "50\\%%"},
        {SqlDialect::PostgreSql, Operation::NotLike, "x", "x"},
        {SqlDialect::Sqlite, Operation::Like, "Ab%C?", "ab\\%c_"},
        {SqlDialect::Sqlite, Operation::Like, "\xc3\x84\xc3\x96_*", "\xc3\xa4\xc3\xb6\\_%"},
        {SqlDialect::Sqlite, Operation::StartWith, "\xc3\x9cN?*", "\xc3\xbcn?*%"},
        {SqlDialect::Sqlite, Operation::StartWith, "X_Y", "x\\_y%"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.value);
        const SqlWhere sql =
            toSql({{QStringLiteral("name"), test.operation, {QString::fromUtf8(test.value)}}}, kColumns, test.dialect);
        // Only the pattern is compared. The negated operations bind the same pattern as their
        // plain forms would, since the negation is no part of the parameter.
        EXPECT_EQ(sql.parameters, QList<QVariant>{QString::fromUtf8(test.pattern)});
    }
}

TEST(ToSql, RefusesConditionsWithoutTranslationNamingTheirIndex)
{
    // Each reason is a part of the message to look for, not the whole of it. "5 OR 1=1" must be
    // refused as no number rather than be bound or written into the SQL, and the cast of 99 makes
    // an operation outside those known.
    const struct {
        Condition condition;
        const char* why;
    } cases[] = {
        {{QStringLiteral("name"), Operation::Expression, {QStringLiteral("{name} = 'x'")}}, "formula expression"},
        {{QStringLiteral("day"), Operation::InPeriod}, "a period"},
        {{QStringLiteral("price"), Operation::Equal, {1}}, "no column price"},
        {{QString(), Operation::Equal, {1}}, "no field"},
        {{QStringLiteral("qty"), Operation::Equal, {QStringLiteral("5 OR 1=1")}}, "\"5 OR 1=1\" is not a number"},
        {{QStringLiteral("qty"), Operation::Equal}, "it has no value"},
        {{QStringLiteral("qty"), Operation::InRange, {1}}, "it needs two values"},
        {{QStringLiteral("qty"), Operation::Like, {QStringLiteral("1*")}}, "not a text column"},
        {{QStringLiteral("qty"), Operation::Equal, {QVariant()}}, "value 1"},
        {{QStringLiteral("qty"), static_cast<Operation>(99), {1}}, "unknown"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.why);
        // A valid condition stands first, so the expected index 1 shows that the error counts from
        // 0 and names the faulty condition, not merely the first.
        const QList<Condition> conditions = {{QStringLiteral("qty"), Operation::Equal, {1}}, test.condition};
        try {
            toSql(conditions, kColumns, SqlDialect::Sqlite);
            // Reached only when toSql did not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "translated";
        } catch (const SqlError& error) {
            EXPECT_EQ(error.index(), 1);
            EXPECT_NE(error.reason().indexOf(QLatin1String(test.why)), -1) << error.reason().toStdString();
            EXPECT_NE(std::string(error.what()).find("condition 1 ("), std::string::npos) << error.what();
            // This is E_INVALIDARG; the cast is needed because the literal is unsigned and too
            // large for a signed 32-bit number.
            EXPECT_EQ(error.hresult(), static_cast<std::int32_t>(0x80070057));
        }
    }
}

// A connection of Qt's SQLite driver on a table of its own, with the
// functions installed; removed with the object.
class SqliteTable {
public:
    explicit SqliteTable(const QStringList& statements)
    {
        {
            // The inner block ends the life of the handle and the query before the constructor
            // returns; Qt warns and leaves queries unusable if a connection is removed while
            // handles to it remain.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
            // An in-memory database belongs to its one connection and vanishes with it, so every
            // later access has to go through the same connection name.
            db.setDatabaseName(QStringLiteral(":memory:"));
            EXPECT_TRUE(db.open());
            // The functions are registered on an open connection, so this follows open() and comes
            // before any SQL that calls them.
            EXPECT_TRUE(installSqliteFunctions(db));
            QSqlQuery query(db);
            for (const QString& statement : statements)
                EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        }
    }
    ~SqliteTable() { QSqlDatabase::removeDatabase(kName); }

    // The first column of the rows of table that sql keeps.
    std::set<QString> Keys(const QString& table, const SqlWhere& sql) const
    {
        QSqlQuery query(QSqlDatabase::database(kName));
        // The two-argument arg() fills both places in one pass, so a percent sign with a digit
        // inside the quoted table name is not taken for a place to fill.
        EXPECT_TRUE(query.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(quoteSqlName(table), sql.where)))
            << query.lastError().text().toStdString();
        // An empty list of names means binding by position, in the order of the parameters.
        // Otherwise name i belongs to parameter i, and Qt expects the colon that the names
        // themselves lack.
        for (qsizetype i = 0; i < sql.parameters.size(); ++i) {
            if (sql.names.isEmpty())
                query.addBindValue(sql.parameters[i]);
            else
                query.bindValue(QLatin1Char(':') + sql.names[i], sql.parameters[i]);
        }
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        // A set drops order and duplicates, so the tables need distinct values in their first
        // column for a lost or extra row to show.
        std::set<QString> keys;
        while (query.next())
            keys.insert(query.value(0).toString());
        return keys;
    }

    // The caller gets a handle to the shared connection and must let go of it before this object
    // is destroyed.
    QSqlDatabase Database() const { return QSqlDatabase::database(kName); }

private:
    // The name is fixed, so only one object of this class may live at a time: adding a connection
    // under a name in use replaces the earlier one.
    static inline const QString kName = QStringLiteral("tosql-test");
};

TEST(ToSql, QuotesHostileNamesInEveryStyle)
{
    // Ends its own quotes and carries a statement after them; quoteSqlName has to double the inner
    // quote so that all of it stays one name.
    const QString table = QStringLiteral("t\"; DROP TABLE bystander; --");
    const SqliteTable db({QStringLiteral("CREATE TABLE bystander (x)"),
                          QStringLiteral("CREATE TABLE \"t\"\"; DROP TABLE bystander; --\" "
                                         "(\"we\"\"ird\" TEXT, \"50% ?\" INTEGER, \":p1 $1\" TEXT)"),
                          QStringLiteral("INSERT INTO \"t\"\"; DROP TABLE bystander; --\" VALUES "
                                         "('a''b', 1, 'X'), ('c', 2, 'y'), ('\u00c4rger', 3, 'x')")});
    // The names hold a quote, a question mark, a percent sign and texts that look like
    // placeholders, none of which may be taken for SQL or for a place to bind.
    const QList<SqlColumn> columns = {{QStringLiteral("we\"ird"), FieldType::String},
                                      {QStringLiteral("50% ?"), FieldType::Int32s},
                                      {QStringLiteral(":p1 $1"), FieldType::String}};
    const QList<Condition> conditions = {
        {QStringLiteral("we\"ird"), Operation::NotEqual, {QStringLiteral("c")}},
        {QStringLiteral("50% ?"), Operation::OneOf, {1, 3}},
        {QStringLiteral(":p1 $1"), Operation::Like, {QStringLiteral("x*")}},
    };
    // One style bound by position and one bound by name, so both ways through Keys are run.
    for (const Placeholders style : {Placeholders::QuestionMark, Placeholders::Colon}) {
        const SqlWhere sql = toSql(conditions, columns, SqlDialect::Sqlite, style);
        EXPECT_EQ(db.Keys(table, sql), (std::set<QString>{QStringLiteral("a'b"), QString::fromUtf8("\u00c4rger")}));
    }
    // The percent styles double the % of a name, and only that one.
    const SqlWhere percent = toSql(conditions, columns, SqlDialect::Sqlite, Placeholders::Format);
    EXPECT_NE(percent.where.indexOf(QLatin1String("\"50%% ?\"")), -1) << percent.where.toStdString();
    // Two from the doubled percent sign in the column name and three from the %s placeholders, one
    // for each condition, as the list takes a single one.
    EXPECT_EQ(percent.where.count(QLatin1Char('%')), 2 + 3);
    // Had the table name broken out of its quotes, this table would be gone and the query would
    // fail. The query is declared after db and so is destroyed before the connection is removed.
    QSqlQuery bystander(db.Database());
    EXPECT_TRUE(bystander.exec(QStringLiteral("SELECT count(*) FROM bystander")));
}

TEST(ToSql, FindsWhatTheDialogShowsInTheUsersLocale)
{
    // Amounts and days are chosen to lie close together: b differs from a by less than the two
    // decimals shown, c by more. The test pins no locale, so it needs a user locale that reads
    // "1,234.50" and "1/31/2004" in the US way.
    const SqliteTable db({QStringLiteral("CREATE TABLE sales (id TEXT, amount REAL, day TEXT)"),
                          QStringLiteral("INSERT INTO sales VALUES ('a', 1234.5, '2004-01-31'), "
                                         "('b', 1234.504, '2004-02-01'), ('c', 1234.6, '2004-01-31')")});
    // The id column is left out because no condition uses it; it stands first in the table, where
    // Keys reads the row's key.
    const QList<SqlColumn> columns = {{QStringLiteral("amount"), FieldType::Number},
                                      {QStringLiteral("day"), FieldType::Date}};
    // A text in the shown form is compared with the rounded amount, a plain number with the exact
    // one, so 1234.5 finds only a. In the last range case a and b show as the lower bound and c
    // lies inside, so no row is outside and the set is empty.
    const struct {
        Condition condition;
        std::set<QString> keys;
    } cases[] = {
        // The dialog shows both 1234.5 and 1234.504 as "1,234.50".
        {{QStringLiteral("amount"), Operation::Equal, {QStringLiteral("1,234.50")}}, {"a", "b"}},
        {{QStringLiteral("amount"), Operation::Equal, {1234.5}}, {"a"}},
        // Bounds of two precisions, each bound where the text names it.
        {{QStringLiteral("amount"), Operation::InRange, {1000, QStringLiteral("1,234.50")}}, {"a", "b"}},
        {{QStringLiteral("amount"), Operation::NotInRange, {QStringLiteral("1,234.50"), 2000}}, {}},
        {{QStringLiteral("day"), Operation::Equal, {QStringLiteral("1/31/2004")}}, {"a", "c"}},
        {{QStringLiteral("day"), Operation::Equal, {QDate(2004, 2, 1)}}, {"b"}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(db.Keys(QStringLiteral("sales"), toSql({test.condition}, columns, SqlDialect::Sqlite)), test.keys);
}

TEST(InstallSqliteFunctions, RefusesWhatIsNoOpenSqliteConnection)
{
    // A default-constructed QSqlDatabase has no driver at all; the next case has the right driver
    // but was never opened.
    EXPECT_FALSE(installSqliteFunctions(QSqlDatabase()));
    const QString name = QStringLiteral("closed");
    {
        // The handle lives in its own block so that it is gone before removeDatabase is called for
        // its name.
        QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        EXPECT_FALSE(installSqliteFunctions(closed));
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace
}  // namespace movrel::testing
