// The viewer's "is one of" filter over a long value list beside the same
// count written by hand with a temporary table, on a table of a million rows;
// "starts with" many patterns on two million rows beside the patterns in a
// temporary table written by hand; the window's jump to the last of two
// million rows beside the query a programmer would write for it, and the
// memory the rows' model holds; and the CSV export of two million rows beside
// a plain query written out by hand.
#include "host/viewer/CsvExport.h"
#include "host/viewer/FilterQuery.h"
#include "host/viewer/RangeFilter.h"
#include "host/viewer/RecordModel.h"
#include "host/viewer/RowText.h"
#include "host/viewer/TableDescription.h"
#include "host/viewer/ViewSession.h"
#include "host/viewer/ViewerDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <malloc.h>

#include <memory>
#include <stdexcept>

namespace movrel::viewer {
namespace {

constexpr int kRows = 1000000;

void Check(bool done, const QSqlQuery& query)
{
    if (!done)
        throw std::runtime_error(query.lastError().text().toStdString());
}

// A table of a SQLite file in a temporary folder, filled once by a
// recursive query over i = 0 to rows - 1, with the viewer's connection to
// it and the writer connection the hand-written queries use.
class GeneratedTable {
public:
    // columns is the table's definition, values the select list of a row from i.
    GeneratedTable(const QString& table, const QString& columns, const QString& values, int rows)
        : writerName_(table + QStringLiteral("-writer")), path_(folder_.filePath(table + QStringLiteral(".db")))
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writerName_);
        writer.setDatabaseName(path_);
        if (!writer.open())
            throw std::runtime_error(writer.lastError().text().toStdString());
        QSqlQuery query(writer);
        Check(query.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns)), query);
        Check(query.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                        "INSERT INTO %2 SELECT %3 FROM n")
                             .arg(QString::number(rows - 1), table, values)),
              query);
        viewer_ = ViewerDatabase::Open(path_);
        description_ = DescribeTable(*viewer_, table, 0);
    }

    const ViewerDatabase& Viewer() const { return *viewer_; }
    const TableDescription& Description() const { return description_; }
    QSqlDatabase Writer() const { return QSqlDatabase::database(writerName_); }

private:
    QTemporaryDir folder_;
    QString writerName_;
    QString path_;
    std::unique_ptr<ViewerDatabase> viewer_;
    TableDescription description_;
};

// The table big (id, code): a million rows whose codes are a permutation of
// 0 to 999,999, made once for the whole run.
const GeneratedTable& MillionRows()
{
    static const GeneratedTable rows(QStringLiteral("big"), QStringLiteral("id INTEGER PRIMARY KEY, code INTEGER"),
                                     QStringLiteral("i, (i * 7919) % ") + QString::number(kRows), kRows);
    return rows;
}

constexpr int kNameRows = 2000000;

// The table names (id, name): two million texts "n0000000" to "n1999999" in
// a scattered order, made once for the whole run.
const GeneratedTable& TwoMillionNames()
{
    static const GeneratedTable names(
        QStringLiteral("names"), QStringLiteral("id INTEGER PRIMARY KEY, name TEXT"),
        QStringLiteral("i, printf('n%07d', (i * 7919) % ") + QString::number(kNameRows) + u')', kNameRows);
    return names;
}

// n prefixes "n0000", "n0007", "n0014" ...: each starts a thousand names.
std::vector<std::u16string> Prefixes(int n)
{
    std::vector<std::u16string> prefixes;
    for (int i = 0; i < n; ++i)
        prefixes.push_back(QStringLiteral("n%1").arg(7 * i, 4, 10, QLatin1Char('0')).toStdU16String());
    return prefixes;
}

std::size_t HeapInUse();

void StartQt()
{
    HeapInUse();  // before any worker thread starts
    static int argc = 1;
    static char name[] = "viewer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Every tenth code: n values, as the control gives them back (texts).
host::ReportedRange EveryTenthCode(int n)
{
    host::ReportedRange range;
    range.field = u"code";
    range.operation = 10;  // is one of
    for (int i = 0; i < n; ++i)
        range.values.push_back(QString::number(10 * i).toStdU16String());
    return range;
}

void BM_FilterOneOf(benchmark::State& state)
{
    StartQt();
    const GeneratedTable& rows = MillionRows();
    const std::vector<host::ReportedRange> ranges = {EveryTenthCode(static_cast<int>(state.range(0)))};
    for (auto _ : state) {
        const SqlFilter filter = BuildFilter(ranges, rows.Description(), SqlDialect::Sqlite);
        const qint64 matches = CountRows(rows.Viewer(), QStringLiteral("big"), filter);
        if (matches != state.range(0))
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_FilterOneOf)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HandWrittenInTable(benchmark::State& state)
{
    StartQt();
    const GeneratedTable& rows = MillionRows();
    const std::vector<host::ReportedRange> ranges = {EveryTenthCode(static_cast<int>(state.range(0)))};
    QSqlDatabase writer = rows.Writer();
    for (auto _ : state) {
        QSqlQuery query(writer);
        Check(query.exec(QStringLiteral("CREATE TEMP TABLE wanted (code INTEGER PRIMARY KEY)")), query);
        Check(writer.transaction(), query);
        QSqlQuery insert(writer);
        Check(insert.prepare(QStringLiteral("INSERT INTO wanted VALUES (?)")), insert);
        for (const std::u16string& value : ranges.front().values) {
            insert.addBindValue(QString::fromStdU16String(value).toLongLong());
            Check(insert.exec(), insert);
        }
        Check(writer.commit(), query);
        Check(query.exec(QStringLiteral("SELECT count(*) FROM big WHERE code IN (SELECT code FROM wanted)")), query);
        Check(query.next(), query);
        if (query.value(0).toLongLong() != state.range(0))
            state.SkipWithError("wrong count");
        query.finish();
        Check(query.exec(QStringLiteral("DROP TABLE wanted")), query);
    }
}
BENCHMARK(BM_HandWrittenInTable)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StartsWithPatterns(benchmark::State& state)
{
    StartQt();
    const GeneratedTable& names = TwoMillionNames();
    host::ReportedRange range;
    range.field = u"name";
    range.operation = 14;  // starts with
    range.values = Prefixes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const SqlFilter filter = BuildFilter({range}, names.Description(), SqlDialect::Sqlite);
        const qint64 matches = CountRows(names.Viewer(), QStringLiteral("names"), filter);
        if (matches != 1000 * state.range(0))
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_StartsWithPatterns)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HandWrittenPatternTable(benchmark::State& state)
{
    StartQt();
    const GeneratedTable& names = TwoMillionNames();
    QSqlDatabase writer = names.Writer();
    const std::vector<std::u16string> prefixes = Prefixes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QSqlQuery query(writer);
        Check(query.exec(QStringLiteral("CREATE TEMP TABLE patterns (pattern TEXT)")), query);
        QSqlQuery insert(writer);
        Check(insert.prepare(QStringLiteral("INSERT INTO patterns VALUES (?)")), insert);
        for (const std::u16string& prefix : prefixes) {
            insert.addBindValue(QString::fromStdU16String(prefix) + QLatin1Char('%'));
            Check(insert.exec(), insert);
        }
        Check(query.exec(QStringLiteral("SELECT count(*) FROM names WHERE EXISTS (SELECT 1 FROM patterns WHERE "
                                        "names.name LIKE patterns.pattern ESCAPE '\\')")),
              query);
        Check(query.next(), query);
        if (query.value(0).toLongLong() != 1000 * state.range(0))
            state.SkipWithError("wrong count");
        query.finish();
        Check(query.exec(QStringLiteral("DROP TABLE patterns")), query);
    }
}
BENCHMARK(BM_HandWrittenPatternTable)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

// Tables of orders-like rows (id, customer, amount, quantity, day), the
// first with rows rows, the second empty, made once for the whole run.
class OrdersTables {
public:
    static constexpr int kRows = 2000000;

    static const OrdersTables& Get()
    {
        static const OrdersTables tables;
        return tables;
    }

    const QString& Path() const { return path_; }
    // The id of the last row in the order of customer, then the key.
    qint64 LastByCustomer() const { return lastByCustomer_; }

private:
    OrdersTables() : path_(folder_.filePath(QStringLiteral("orders.db")))
    {
        const QString name = QStringLiteral("orders-writer");
        {
            QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            writer.setDatabaseName(path_);
            if (!writer.open())
                throw std::runtime_error(writer.lastError().text().toStdString());
            QSqlQuery query(writer);
            for (const char* table : {"orders", "none"})
                Check(query.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, customer TEXT, amount "
                                                "NUMERIC(10, 2), quantity INTEGER, day DATE)")
                                     .arg(QLatin1String(table))),
                      query);
            Check(query.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                            "%1) INSERT INTO orders SELECT i, 'customer ' || (i % 5000), "
                                            "(i % 100000) / 100.0, i % 50, date('2004-01-01', '+' || (i % 1000) || "
                                            "' days') FROM n")
                                 .arg(kRows)),
                  query);
            // The sorted jump and the plain query both have it.
            Check(query.exec(QStringLiteral("CREATE INDEX orders_customer ON orders (customer)")), query);
            Check(query.exec(QStringLiteral("SELECT max(id) FROM orders WHERE customer = (SELECT max(customer) "
                                            "FROM orders)")),
                  query);
            Check(query.next(), query);
            lastByCustomer_ = query.value(0).toLongLong();
            query.finish();
            writer.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QTemporaryDir folder_;
    QString path_;
    qint64 lastByCustomer_ = 0;
};

// Handles the worker's answers until model shows row's first column.
QVariant WaitForRow(const RecordModel& model, int row)
{
    for (;;) {
        const QVariant value = model.data(model.index(row, 0), Qt::EditRole);
        if (value.isValid() || !model.Reading())
            return value;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// What the window does: open the table, count its rows beside reading the
// first page, sort by sortColumn when one is given (as a header click does),
// jump to the last row and read its id.
QVariant JumpToLastRow(const OrdersTables& tables, const QString& sortColumn)
{
    ViewSession session(ViewerDatabase::Open(tables.Path()), QStringLiteral("orders"), 0);
    RecordModel model;
    model.SetCellFormats(session.Description());
    model.SetQuery(session.Database(), session.Rows(SqlFilter{}), session.Description().columnNames);
    const qint64 rows = CountRows(session.Database(), session.Table(), SqlFilter{});
    model.SetRowTotal(rows);
    if (!sortColumn.isEmpty())
        model.sort(static_cast<int>(session.Description().columnNames.indexOf(sortColumn)));
    return WaitForRow(model, static_cast<int>(rows) - 1);
}

void BM_JumpToLastRow(benchmark::State& state)
{
    StartQt();
    const OrdersTables& tables = OrdersTables::Get();
    for (auto _ : state) {
        const QVariant last = JumpToLastRow(tables, QString());
        if (last.toLongLong() != state.range(0))
            state.SkipWithError("not the last row");
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_JumpToLastRow)->Arg(OrdersTables::kRows)->Unit(benchmark::kMillisecond);

void BM_SortedJumpToLastRow(benchmark::State& state)
{
    StartQt();
    const OrdersTables& tables = OrdersTables::Get();
    for (auto _ : state) {
        const QVariant last = JumpToLastRow(tables, QStringLiteral("customer"));
        if (last.toLongLong() != tables.LastByCustomer())
            state.SkipWithError("not the last row");
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_SortedJumpToLastRow)->Arg(OrdersTables::kRows)->Unit(benchmark::kMillisecond);

// The same row as a programmer would read it who knows how many rows there are.
void BM_PlainQueryLastRow(benchmark::State& state)
{
    StartQt();
    const OrdersTables& tables = OrdersTables::Get();
    for (auto _ : state) {
        std::unique_ptr<ViewerDatabase> database = ViewerDatabase::Open(tables.Path());
        QSqlQuery query(database->Connection());
        Check(query.exec(QStringLiteral("SELECT * FROM orders LIMIT 1 OFFSET %1").arg(state.range(0) - 1)), query);
        Check(query.next(), query);
        if (query.value(0).toLongLong() != state.range(0))
            state.SkipWithError("not the last row");
        benchmark::DoNotOptimize(query.value(4));
    }
}
BENCHMARK(BM_PlainQueryLastRow)->Arg(OrdersTables::kRows)->Unit(benchmark::kMillisecond);

// The heap in use, the worker threads' allocations included: the first
// call keeps every thread in the one arena that mallinfo2 reports on.
std::size_t HeapInUse()
{
    static const bool oneArena = mallopt(M_ARENA_MAX, 1) == 1;
    return oneArena ? mallinfo2().uordblks : 0;
}

// The heap a model over table holds after the rows at 64 places spread
// over the whole table were looked at.
std::size_t ModelHeap(const QString& table)
{
    const OrdersTables& tables = OrdersTables::Get();
    ViewSession session(ViewerDatabase::Open(tables.Path()), table, 0);
    const std::size_t before = HeapInUse();
    RecordModel model;
    model.SetCellFormats(session.Description());
    model.SetQuery(session.Database(), session.Rows(SqlFilter{}), session.Description().columnNames);
    const qint64 rows = CountRows(session.Database(), session.Table(), SqlFilter{});
    model.SetRowTotal(rows);
    constexpr int kPlaces = 64;
    for (int i = 0; i < kPlaces && rows > 0; ++i)
        WaitForRow(model, static_cast<int>(rows * i / kPlaces));
    WaitForRow(model, 0);
    return HeapInUse() - before;
}

void BM_ModelMemory(benchmark::State& state)
{
    StartQt();
    if (HeapInUse() == 0)
        state.SkipWithError("the heap cannot be measured");
    double aboveEmpty = 0;
    for (auto _ : state) {
        const std::size_t empty = ModelHeap(QStringLiteral("none"));
        const std::size_t full = ModelHeap(QStringLiteral("orders"));
        aboveEmpty = (static_cast<double>(full) - static_cast<double>(empty)) / (1024.0 * 1024.0);
    }
    state.counters["MB_above_empty_table"] = aboveEmpty;
}
BENCHMARK(BM_ModelMemory)->Arg(OrdersTables::kRows)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two million names exported as CSV in the order of their key, beside
// the same rows read by a plain query and written with the same escaping.
QString CsvFile()
{
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("names.csv"));
}

void BM_ExportCsv(benchmark::State& state)
{
    StartQt();
    const GeneratedTable& names = TwoMillionNames();
    for (auto _ : state) {
        // Into the same kind of file as the plain query's; ExportCsvFile
        // adds the flush to disk that makes the file's replacement safe.
        QFile out(CsvFile());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            state.SkipWithError("cannot write");
        const CsvExportResult result = ExportCsv(names.Viewer(), names.Description(), SqlFilter{},
                                                 {{QStringLiteral("id"), false}}, {}, out, [](qint64) { return true; });
        if (result.rows != state.range(0))
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_ExportCsv)->Arg(kNameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HandWrittenCsv(benchmark::State& state)
{
    StartQt();
    const GeneratedTable& names = TwoMillionNames();
    for (auto _ : state) {
        QFile out(CsvFile());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            state.SkipWithError("cannot write");
        QSqlQuery query(names.Viewer().Connection());
        query.setForwardOnly(true);
        Check(query.exec(QStringLiteral("SELECT id, name FROM names ORDER BY id")), query);
        QString text = QStringLiteral("id,name\r\n");
        qint64 rows = 0;
        while (query.next()) {
            AppendField(text, PlainValueText(query.value(0)), QLatin1Char(','), true);
            text += QLatin1Char(',');
            AppendField(text, PlainValueText(query.value(1)), QLatin1Char(','), true);
            text += QLatin1String("\r\n");
            ++rows;
            if (text.size() >= 64 * 1024) {
                out.write(text.toUtf8());
                text.clear();
            }
        }
        out.write(text.toUtf8());
        if (rows != state.range(0))
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_HandWrittenCsv)->Arg(kNameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace movrel::viewer
