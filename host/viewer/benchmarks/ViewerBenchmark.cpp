// The viewer's "is one of" filter over a long value list beside the same
// count written by hand with a temporary table, on a table of a million rows.
#include "host/viewer/FilterQuery.h"
#include "host/viewer/RangeFilter.h"
#include "host/viewer/TableDescription.h"
#include "host/viewer/ViewerDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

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

// The table big (id, code): a million rows whose codes are a permutation of
// 0 to 999,999, made once for the whole run.
class MillionRows {
public:
    static MillionRows& Get()
    {
        static MillionRows rows;
        return rows;
    }

    const ViewerDatabase& Viewer() const { return *viewer_; }
    const TableDescription& Description() const { return description_; }
    QSqlDatabase Writer() const { return QSqlDatabase::database(QStringLiteral("benchmark-writer")); }

private:
    MillionRows() : path_(folder_.filePath(QStringLiteral("big.db")))
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchmark-writer"));
        writer.setDatabaseName(path_);
        if (!writer.open())
            throw std::runtime_error(writer.lastError().text().toStdString());
        QSqlQuery query(writer);
        Check(query.exec(QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, code INTEGER)")), query);
        Check(query.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                        "INSERT INTO big SELECT i, (i * 7919) % %2 FROM n")
                             .arg(kRows - 1)
                             .arg(kRows)),
              query);
        viewer_ = ViewerDatabase::Open(path_);
        description_ = DescribeTable(*viewer_, QStringLiteral("big"), 0);
    }

    QTemporaryDir folder_;
    QString path_;
    std::unique_ptr<ViewerDatabase> viewer_;
    TableDescription description_;
};

void StartQt()
{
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
    const MillionRows& rows = MillionRows::Get();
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
    const MillionRows& rows = MillionRows::Get();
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

}  // namespace
}  // namespace movrel::viewer
