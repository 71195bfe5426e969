// The viewer's promise over generated tables: every value it offers for a
// column, picked under "is equal to" as the dialog shows it, keeps exactly
// the rows whose values the dialog shows so; "is one of" several offered
// values keeps their union and "is not one of" the rest. On SQLite and on
// the tests' own PostgreSQL server, in en_US, de_DE and fr_FR (the C
// library's locale too, which SQLite's JSON reader follows), under a zone
// with a daylight-saving gap.
#include "host/viewer/FilterQuery.h"
#include "host/viewer/RangeFilter.h"
#include "host/viewer/TableDescription.h"
#include "host/viewer/tests/FilterCases.h"
#include "host/viewer/tests/PostgreSqlServer.h"
#include "host/viewer/tests/ShownValues.h"
#include "host/viewer/tests/TestDatabases.h"
#include "model/BrowseValueBlock.h"
#include "model/Calendar.h"
#include "model/DisplayText.h"
#include "model/ValueTypes.h"
#include "platform/com/VariantTime.h"
#include "platform/locale/UserLocale.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>
#include <QTimeZone>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace movrel::viewer::testing {
namespace {

// Also used by MakeMoment to work out the expected local times, so the expectation and the process
// zone cannot drift apart.
constexpr char kZone[] = "America/New_York";

// Set before Qt or the server read it: the zone whose clocks jump from 2:00
// to 3:00 on 10 March 2024.
const bool kZoneSet = [] {
    ::setenv("TZ", kZone, 1);
    ::tzset();
    return true;
}();

// One generated value of a column: the text or number written into the
// database and what the dialog shows for it, worked out from what was
// generated (not from what the viewer reads back).
struct Cell {
    // A default Cell has an invalid QVariant here and so stands for NULL; the other members then
    // mean nothing.
    QVariant stored;  // null for NULL
    // Tells which of the members below holds the value, and by that how ShownCell formats it. Text
    // is the default, so the text columns need not set it.
    enum Kind { Integer, Number, Text, Date, DateTime } kind = Text;
    double number = 0;
    // Kept apart from number because a double cannot hold every 64-bit integer: 9007199254740993
    // would turn into 9007199254740992.
    qlonglong integer = 0;
    QString text;
    // For a date-time, date and time hold the moment as shown, which may differ from the one
    // written in stored by an offset or a zone.
    QDate date;
    QTime time;
};

// The name does more than label the column: Generator::Make chooses the kind of values by it, so a
// new entry needs a branch there too.
struct Column {
    QString name;
    QString sqliteType;      // empty: not on SQLite
    QString postgreSqlType;  // empty: not on PostgreSQL
};

// The order here becomes the order of the table's columns and of the bound values. GeneratedTable
// points into this array, which lives as long as the program.
const Column kColumns[] = {
    {QStringLiteral("i"), QStringLiteral("INTEGER"), QStringLiteral("bigint")},
    {QStringLiteral("mixed"), QStringLiteral("INTEGER"), QString()},
    {QStringLiteral("r"), QStringLiteral("REAL"), QStringLiteral("double precision")},
    {QStringLiteral("n"), QStringLiteral("NUMERIC"), QStringLiteral("numeric")},
    {QStringLiteral("f"), QString(), QStringLiteral("real")},
    {QStringLiteral("m"), QString(), QStringLiteral("money")},
    {QStringLiteral("s"), QStringLiteral("TEXT"), QStringLiteral("text")},
    {QStringLiteral("c"), QStringLiteral("VARCHAR(5)"), QStringLiteral("character(8)")},
    {QStringLiteral("d"), QStringLiteral("DATE"), QStringLiteral("date")},
    {QStringLiteral("t"), QStringLiteral("DATETIME"), QStringLiteral("timestamp")},
    {QStringLiteral("tz"), QString(), QStringLiteral("timestamp with time zone")},
};

// Texts in case variants of several scripts, characters beyond the BMP,
// and texts longer than a value box takes.
QStringList TextPool()
{
    // "100% a_b" and "O'Brien" carry the wildcards of LIKE and the quote of SQL, which must be
    // taken literally. The last text has 150 letters and 60 faces: 210 characters but 270 UTF-16
    // units, so it is over the limit of 254 only when units are counted.
    return {QStringLiteral("Apple"),
            QStringLiteral("apple"),
            QStringLiteral("APPLE"),
            QString::fromUtf8("\u00c4pfel"),
            QString::fromUtf8("\u00e4pfel"),
            QString::fromUtf8("\u03a9mega"),
            QString::fromUtf8("\u03c9MEGA"),
            QString::fromUtf8("\u0416\u0443\u043a"),
            QString::fromUtf8("\u0436\u0443\u043a"),
            QString::fromUtf8("wide \U0001F600 face"),
            QString::fromUtf8("\U0001F600\U0001F601"),
            QString::fromUtf8("\U00010400bc"),
            QString::fromUtf8("\U00010428BC"),
            QStringLiteral("100% a_b"),
            QStringLiteral("O'Brien"),
            QString(301, QLatin1Char('x')),
            QString(254, QLatin1Char('y')),
            QString(150, QLatin1Char('z')) + QString::fromUtf8("\U0001F600").repeated(60)};
}

// Makes cells from one seeded random sequence. Each draw moves the sequence on, so adding,
// removing or reordering draws changes all the cells made afterwards.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    // The value of column for one row, or NULL.
    Cell Make(const QString& column, bool postgreSql)
    {
        Cell cell;
        // About one cell in ten stays NULL, in every column.
        if (Below(10) == 0)
            return cell;
        if (column == QLatin1String("i")) {
            // Beyond 32 bits, and two of them beyond 2^53 and odd, where a double has no exact
            // value: 9007199254740993 becomes ...992 and 9007199254740995 becomes ...996.
            static const qlonglong kWide[] = {3000000000LL, 9007199254740993LL, 9007199254740995LL, -5000000000LL};
            cell.kind = Cell::Integer;
            // One in eight is wide, the rest run from -20 to 20. The cast must come before the
            // subtraction: in unsigned arithmetic 5 - 20 would wrap to 4294967281.
            cell.integer = Below(8) == 0 ? kWide[Below(4)] : static_cast<qlonglong>(Below(41)) - 20;
            cell.stored = cell.integer;
        } else if (column == QLatin1String("mixed")) {
            // SQLite's INTEGER is an affinity, not a constraint: it keeps 2.5 as a real in the
            // same column where 1 and 10 are integers.
            static const double kMixed[] = {1, 2.5, 10, 0.333333};
            cell.kind = Cell::Number;
            cell.number = kMixed[Below(4)];
            cell.stored = cell.number;
        } else if (column == QLatin1String("r") || column == QLatin1String("n") || column == QLatin1String("f")) {
            // Values that are delicate to round to two decimals: 2.125 is an exact tie, while
            // 2.675 is held as a double slightly below the tie between 2.67 and 2.68.
            static const double kSpecial[] = {0.333333, 2.125, 0.1, 2.675, 0.335, -1.005, 1234.5};
            // From 0 to 4 decimals. With 4 the numbers lie between -10 and 10 and have more
            // decimals than a text with two can show, so different values can share one shown
            // text.
            const int decimals = static_cast<int>(Below(5));
            cell.kind = Cell::Number;
            cell.number = Below(4) == 0 ? kSpecial[Below(7)]
                                        : (static_cast<double>(Below(200001)) - 100000.0) / std::pow(10.0, decimals);
            // Seventeen significant digits are enough to read any double back unchanged, so the
            // database gets the number that the expectation is worked out from.
            cell.stored = QString::number(cell.number, 'g', 17);
            if (column == QLatin1String("f")) {
                // A real is shown as its shortest text, "2.675", not as the
                // double nearest to its bits.
                char text[32];
                // The float overload gives the shortest text that reads back as the same float. It
                // writes no terminating zero, which is why the length is passed on the next line.
                const auto end = std::to_chars(text, text + sizeof text, static_cast<float>(cell.number)).ptr;
                cell.stored = QString::fromLatin1(text, end - text);
                cell.number = cell.stored.toDouble();
            }
        } else if (column == QLatin1String("m")) {
            cell.kind = Cell::Number;
            // Whole cents from -1000.00 to 1000.00, so money stores them without rounding.
            cell.number = (static_cast<double>(Below(200001)) - 100000.0) / 100.0;
            cell.stored = QString::number(cell.number, 'f', 2);
        } else if (column == QLatin1String("s")) {
            static const QStringList pool = TextPool();
            cell.text = pool[static_cast<int>(Below(static_cast<unsigned>(pool.size())))];
            cell.stored = cell.text;
        } else if (column == QLatin1String("c")) {
            // The eight-letter codes exceed the VARCHAR(5) of SQLite, which does not enforce it,
            // and just fill character(8). The shorter ones are padded by PostgreSQL, while the
            // expected text stays unpadded.
            static const char* const kCodes[] = {"abcdefgh", "ABCDEFGH", "ab", "AB", "xyz"};
            cell.text = QString::fromLatin1(kCodes[Below(5)]);
            cell.stored = cell.text;
        } else if (column == QLatin1String("d")) {
            cell.kind = Cell::Date;
            // Days from 1 January 2000 to 7 November 2032.
            cell.date = QDate(2000, 1, 1).addDays(Below(12000));
            cell.stored = cell.date.toString(Qt::ISODate);
        } else {
            MakeMoment(column, postgreSql, cell);
        }
        return cell;
    }

private:
    // Uniform from 0 to n - 1. n must be at least 1, since 0 - 1 wraps to the largest unsigned
    // value.
    unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

    // Date-times: the gap hour, fractions of a second, a text with an
    // offset (SQLite compares it in UTC) and ordinary moments.
    void MakeMoment(const QString& column, bool postgreSql, Cell& cell)
    {
        cell.kind = Cell::DateTime;
        // A sixth each for the gap hour, the half-second pair and, on SQLite, the offset.
        // PostgreSQL gets an ordinary moment in place of the last.
        const unsigned pick = Below(6);
        QString written;
        if (pick == 0) {
            written = QStringLiteral("2024-03-10 02:30:00");
        } else if (pick == 1) {
            // Both are shown as 8:30:00, so the one offered text has to find the rows of both.
            written = Below(2) ? QStringLiteral("2024-01-05 08:30:00.500") : QStringLiteral("2024-01-05 08:30:00");
        } else if (pick == 2 && !postgreSql) {
            written = QStringLiteral("2024-01-05 10:00:00+02:00");
        } else {
            // Built in UTC, where no hour is skipped, so the time drawn is the time written.
            const QDateTime moment(QDate(2020, 1, 1).addDays(Below(2000)),
                                   QTime(static_cast<int>(Below(24)), static_cast<int>(Below(60)), 0), Qt::UTC);
            written = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        cell.stored = written;
        // Nineteen characters are exactly "yyyy-MM-dd HH:mm:ss": the ".500" and the "+02:00" are
        // cut off and do not reach the expected text.
        QDateTime shown = QDateTime::fromString(written.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Changes only the label, not the clock reading, so that the shifts below count in UTC
        // without any daylight saving.
        shown.setTimeSpec(Qt::UTC);
        // 10:00 at +02:00 becomes 8:00, the UTC time by which SQLite compares it.
        if (written.endsWith(QLatin1String("+02:00")))
            shown = shown.addSecs(-2 * 3600);
        if (column == QLatin1String("tz")) {
            // Written in UTC, shown in the viewer's zone.
            cell.stored = written.left(19) + QStringLiteral("+00");
            // The date can change as well: 2024-03-10 02:30 in UTC is 21:30 on 9 March in New
            // York.
            const QDateTime local = shown.toTimeZone(QTimeZone(kZone));
            // Takes the local clock reading over as plain date and time.
            shown = QDateTime(local.date(), local.time(), Qt::UTC);
        }
        cell.date = shown.date();
        cell.time = shown.time();
    }

    std::mt19937 random_;
};

// The generated data and at the same time the expectation: Write puts it into a database, and the
// check later compares what the viewer finds with it.
struct GeneratedTable {
    std::vector<const Column*> columns;
    // Ordered by id. Every row has a cell for each of the columns above, NULL ones included, so
    // at() with their names finds one.
    std::map<qlonglong, std::map<QString, Cell>> rows;
};

// The fixed seed gives the same table on each run with the same library. The two databases get
// different tables, since their columns differ and with them the draws.
GeneratedTable Generate(bool postgreSql, int rows)
{
    GeneratedTable table;
    for (const Column& column : kColumns) {
        if (!(postgreSql ? column.postgreSqlType : column.sqliteType).isEmpty())
            table.columns.push_back(&column);
    }
    Generator generator(20240310);
    for (qlonglong id = 1; id <= rows; ++id) {
        for (const Column* column : table.columns)
            table.rows[id][column->name] = generator.Make(column->name, postgreSql);
    }
    return table;
}

// Creates the table "gen" and inserts the rows through one prepared statement. Definitions,
// placeholders and bound values must all follow the order id first, then table.columns.
void Write(const QString& connection, const GeneratedTable& table, bool postgreSql)
{
    QStringList definitions = {QStringLiteral("id integer PRIMARY KEY")};
    QStringList placeholders = {QStringLiteral("?")};
    for (const Column* column : table.columns) {
        const QString type = postgreSql ? column->postgreSqlType : column->sqliteType;
        definitions << column->name + QLatin1Char(' ') + type;
        // For PostgreSQL every value travels as text: the inner cast gives the parameter its type,
        // the outer one lets the server parse the text into the column's type, be it money, real
        // or timestamp.
        placeholders << (postgreSql ? QStringLiteral("CAST(CAST(? AS text) AS %1)").arg(type) : QStringLiteral("?"));
    }
    Execute(connection, {QStringLiteral("CREATE TABLE gen (%1)").arg(definitions.join(QStringLiteral(", ")))});
    QSqlQuery insert(QSqlDatabase::database(connection));
    ASSERT_TRUE(
        insert.prepare(QStringLiteral("INSERT INTO gen VALUES (%1)").arg(placeholders.join(QStringLiteral(", ")))));
    for (const auto& [id, cells] : table.rows) {
        insert.addBindValue(id);
        for (const Column* column : table.columns) {
            const QVariant& stored = cells.at(column->name).stored;
            // SQLite keeps what it is given: numbers as numbers, the rest as texts.
            if (!postgreSql && stored.isValid() && column->sqliteType != QLatin1String("TEXT") &&
                !column->sqliteType.startsWith(QLatin1String("VARCHAR")) && !column->sqliteType.startsWith("DATE"))
                insert.addBindValue(stored.typeId() == QMetaType::LongLong ? stored : QVariant(stored.toDouble()));
            else
                insert.addBindValue(stored.isValid() ? QVariant(stored.toString())
                                                     : QVariant(QMetaType(QMetaType::QString)));
        }
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
}

// What the dialog shows for a generated value in a field of that type.
std::optional<QString> ShownCell(std::int32_t type, const Cell& cell)
{
    // A NULL has no shown text, so its row belongs neither to the matches of a value nor to the
    // rest.
    if (!cell.stored.isValid())
        return std::nullopt;
    switch (cell.kind) {
    case Cell::Integer:
        // The type is the one the viewer gave the column, not the generated one. The narrowing
        // cast is only reached when the viewer took the column for 32-bit integers.
        if (type == vqInt32sField)
            return DisplayOf(
                type, BrowseValueBlock::FromInteger(InternalType(type), static_cast<std::int32_t>(cell.integer)));
        // Wide integers are shown by way of a double, so the expectation takes the same loss of
        // digits beyond 2^53.
        return DisplayOf(type, BrowseValueBlock::FromDouble(InternalType(type), static_cast<double>(cell.integer)));
    case Cell::Number:
        return DisplayOf(type, BrowseValueBlock::FromDouble(InternalType(type), cell.number));
    case Cell::Date:
        return DisplayOf(type, BrowseValueBlock::FromDayNumber(DayNumber(cell.date)));
    case Cell::DateTime:
        return DisplayOf(type, BrowseValueBlock::FromDateTime(DayNumber(cell.date), Seconds(cell.time)));
    case Cell::Text:
        return cell.text;
    }
    return std::nullopt;
}

// Texts count as the same whatever their case, as the conditions compare them: "Apple" and "APPLE"
// are one. Numbers and dates must agree exactly.
bool SameShown(std::int32_t type, const QString& a, const QString& b)
{
    return a.compare(b, type == vqStringField ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// For each locale and column, works out the text of every row from the generated cells and
// compares the rows sharing a text with those the viewer's filter keeps. The expected side never
// reads the database, so an error in the viewer's reading cannot hide itself.
void ExpectOfferedValuesFindTheirRows(const ViewerDatabase& database, const GeneratedTable& table)
{
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        const BothLocales pinned(locale);
        // Described anew under each locale, so that description, shown texts and filters belong to
        // the same one.
        const TableDescription description = DescribeTable(database, QStringLiteral("gen"), 500);
        std::size_t checked = 0;
        for (const ColumnDescription& column : description.columns) {
            // The key is not among the generated cells; looking it up with at() below would throw.
            if (column.name == QLatin1String("id"))
                continue;
            SCOPED_TRACE(column.name.toStdString());
            // Shown per row, and the offered values as the dialog keeps them:
            // one spelling of texts that differ in case only.
            std::map<qlonglong, QString> shownRows;
            for (const auto& [id, cells] : table.rows) {
                if (std::optional<QString> shown = ShownCell(column.type, cells.at(column.name)))
                    shownRows[id] = *shown;
            }
            QStringList offered;
            for (const host::BrowseValue& value : column.browseValues) {
                const std::optional<QString> shown = ShownOffer(column, value);
                // Fatal because the optional is dereferenced right after.
                ASSERT_TRUE(shown.has_value());
                EXPECT_LE(shown->size(), 254) << "a longer value would be cut by the value box";
                if (column.type == vqStringField) {
                    EXPECT_LE(shown->size(), column.size) << "the size counts UTF-16 units of the longest value";
                }
                // Keeps the first spelling met. Without this "Apple" and "apple" would be checked
                // as two values with the same rows, and could fill places in the groups of three.
                if (std::none_of(offered.begin(), offered.end(),
                                 [&](const QString& kept) { return SameShown(column.type, kept, *shown); }))
                    offered << *shown;
            }
            // The expected ids: rows whose shown text equals at least one of the texts. NULL rows
            // are missing from shownRows and so never appear.
            const auto rowsShowing = [&](const QStringList& texts) {
                Ids ids;
                for (const auto& [id, shown] : shownRows) {
                    if (std::any_of(texts.begin(), texts.end(),
                                    [&](const QString& text) { return SameShown(column.type, shown, text); }))
                        ids.insert(id);
                }
                return ids;
            };
            const auto filtered = [&](std::int32_t operation, const QStringList& texts) {
                std::vector<std::u16string> values;
                for (const QString& text : texts)
                    values.push_back(text.toStdU16String());
                // The pointer from c_str() belongs to a temporary string. It stays valid because
                // filter and query are both finished within this one expression.
                return Matching(database, BuildFilter({Range(column.name.toStdU16String().c_str(), operation, values)},
                                                      description, database.Dialect()));
            };
            for (const QString& value : offered) {
                SCOPED_TRACE(value.toStdString());
                const Ids expected = rowsShowing({value});
                // An offered value that no generated row shows is an error in itself. Without this
                // check, two empty sets would compare as equal below.
                EXPECT_FALSE(expected.empty());
                EXPECT_EQ(filtered(2, {value}), expected);
                ++checked;
            }
            // Three values at a time: their union, and the other rows that
            // hold a value.
            for (qsizetype at = 0; at + 3 <= offered.size(); at += 5) {
                // The groups start at every fifth value, so values 0 to 2 are taken, 3 and 4 are
                // skipped, and 5 to 7 follow. A column with fewer than three offers has no group.
                const QStringList some = offered.mid(at, 3);
                SCOPED_TRACE(some.join(QStringLiteral(" | ")).toStdString());
                const Ids chosen = rowsShowing(some);
                EXPECT_EQ(filtered(10, some), chosen);
                Ids rest;
                // Starts from the rows that show something, so "is not one of" is expected to
                // leave NULL rows out, as "is one of" does.
                for (const auto& entry : shownRows) {
                    if (!chosen.count(entry.first))
                        rest.insert(entry.first);
                }
                EXPECT_EQ(filtered(11, some), rest);
            }
        }
        // Counted per locale. It keeps the test from passing with little or nothing checked, as it
        // would if the viewer offered hardly any values.
        EXPECT_GT(checked, 100u);
    }
}

constexpr int kRows = 160;

TEST(OfferedValues, FindTheirRowsOnSqlite)
{
    ASSERT_TRUE(kZoneSet);
    const GeneratedTable table = Generate(false, kRows);
    TemporarySqliteFile file;
    // The rows are written through the connection that the file helper passes in; the viewer then
    // opens the finished file by its path.
    file.Write([&](const QString& connection) { Write(connection, table, false); });
    ExpectOfferedValuesFindTheirRows(*ViewerDatabase::Open(file.Path()), table);
}

// The same check with PostgreSQL's own columns, which add real, money and timestamps with a time
// zone.
TEST(OfferedValues, FindTheirRowsOnPostgreSql)
{
    PostgreSqlServer server;
    ASSERT_TRUE(server.Started()) << server.Problem().toStdString();
    const GeneratedTable table = Generate(true, kRows);
    {
        // Writing is done inside this block so that the handle is destroyed before the connection
        // is removed below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("gen-writer"));
        db.setHostName(server.SocketFolder());
        db.setUserName(QLatin1String(PostgreSqlServer::kUser));
        db.setDatabaseName(QStringLiteral("postgres"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        Write(QStringLiteral("gen-writer"), table, true);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gen-writer"));
    // The viewer connects on its own by the server's URL, after the writing connection is gone.
    ExpectOfferedValuesFindTheirRows(*ViewerDatabase::Open(server.Url()), table);
}

}  // namespace
}  // namespace movrel::viewer::testing
