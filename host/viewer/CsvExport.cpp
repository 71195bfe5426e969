/*
 * Streams the rows of a filtered, sorted select to a device as CSV text. ExportCsv runs the query,
 * then has a CsvWriter gather the header and rows and pass them on in chunks, with a last Flush
 * for the remainder. ExportCsvFile wraps this in a QSaveFile, whose commit puts the new file in
 * place only after a full run. Database and write failures are thrown as host::InputError through
 * Fail.
 */
#include "host/viewer/CsvExport.h"

#include "host/HostErrors.h"
#include "host/viewer/RowText.h"
#include "model/ValueTypes.h"

#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace movrel::viewer {
namespace {

const QChar kComma(u',');
const QLatin1String kLineEnd("\r\n");
// Text gathered before it goes to the device as UTF-8.
constexpr qsizetype kChunk = 64 * 1024;

// The message travels as UTF-8, which ExportCsvFile reads back with fromStdString to put the file
// name in front.
[[noreturn]] void Fail(const QString& message)
{
    throw host::InputError(message.toStdString());
}

// The query's rows one by one; PostgreSQL's numbers in full (HighPrecision
// reads numeric as its text, not as a double). SQLite's reals are doubles
// already, written in their shortest text.
QSqlQuery RunExportQuery(const ViewerDatabase& database, const QString& sql, const QVariantList& parameters)
{
    QSqlQuery query(database.Connection());
    // Must be set before the query runs. Rows are then read once, in order, without the result
    // being cached for going back.
    query.setForwardOnly(true);
    if (database.Dialect() == SqlDialect::PostgreSql)
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const auto fail = [&] {
        Fail(QStringLiteral("the export failed on %1: %2").arg(database.Location(), query.lastError().text()));
    };
    if (!query.prepare(sql))
        fail();
    // Bound by position, so the filter's parameters must come in the order of the placeholders in
    // its SQL.
    for (const QVariant& parameter : parameters)
        query.addBindValue(parameter);
    if (!query.exec())
        fail();
    return query;
}

// Each column as the export reads it: PostgreSQL's as the text the server
// writes for it (numeric with its scale, booleans as true and false), but
// binary values as bytes, whose text would depend on bytea_output.
QStringList ExportedColumns(const ViewerDatabase& database, const TableDescription& table)
{
    QStringList expressions = QuotedColumns(table.columnNames);
    if (database.Dialect() != SqlDialect::PostgreSql)
        return expressions;
    for (qsizetype i = 0; i < expressions.size(); ++i) {
        // Relies on QuotedColumns keeping the order of columnNames, so that index i means the same
        // column in both. A name without a description is cast to text as well.
        const ColumnDescription* column = table.Column(table.columnNames[i]);
        if (!column || column->type != vqBlobField)
            expressions[i] = QStringLiteral("CAST(%1 AS text) AS %1").arg(expressions[i]);
    }
    return expressions;
}

// Keeps a reference to the device, which must outlive it. The caller has to Flush after the last
// row; the destructor does not.
class CsvWriter {
public:
    explicit CsvWriter(QIODevice& out) : out_(out) { text_.reserve(kChunk + 1024); }

    void Header(const QStringList& names)
    {
        for (qsizetype i = 0; i < names.size(); ++i) {
            Separate(i);
            AppendField(text_, names[i], kComma, true);
        }
        EndLine();
    }

    void Row(const QSqlQuery& query, int columns)
    {
        for (int i = 0; i < columns; ++i) {
            Separate(i);
            const QVariant value = query.value(i);
            // A NULL adds nothing between its commas, so a row of 1, NULL, 3 keeps its three
            // fields as 1,,3.
            if (!value.isNull())
                AppendField(text_, PlainValueText(value), kComma, true);
        }
        EndLine();
    }

    // Called between whole lines, so the conversion to UTF-8 never splits a surrogate pair. A
    // short write counts as a failure, as the rest of the chunk would be lost.
    void Flush()
    {
        const QByteArray bytes = text_.toUtf8();
        if (out_.write(bytes) != bytes.size())
            Fail(QStringLiteral("cannot write the rows: %1").arg(out_.errorString()));
        text_.clear();
    }

private:
    void Separate(qsizetype column)
    {
        if (column > 0)
            text_ += kComma;
    }

    void EndLine()
    {
        text_ += kLineEnd;
        // Tested once per line, so the text may pass kChunk by the length of a row. The limit
        // counts UTF-16 units, not bytes.
        if (text_.size() >= kChunk)
            Flush();
    }

    QIODevice& out_;
    QString text_;
};

}  // namespace

CsvExportResult ExportCsv(const ViewerDatabase& database, const TableDescription& table, const SqlFilter& filter,
                          const std::vector<SortKey>& keys, const QStringList& tieBreak, QIODevice& out,
                          const CsvProgress& progress)
{
    QSqlQuery query = RunExportQuery(
        database, SelectSql(database.Dialect(), table.table, ExportedColumns(database, table), filter, keys, tieBreak),
        filter.parameters);
    const int columns = query.record().count();
    CsvWriter writer(out);
    // Written before the first row is read, so an empty result still gives a header line.
    writer.Header(table.columnNames);
    CsvExportResult result;
    while (query.next()) {
        writer.Row(query, columns);
        ++result.rows;
        // For 5000 rows progress hears 4096 here and 5000 after the loop. A cancel returns without
        // flushing the gathered text, so out may end before the last row counted.
        if (progress && result.rows % kCsvProgressRows == 0 && !progress(result.rows)) {
            result.cancelled = true;
            return result;
        }
    }
    // next() returns false at the end and on an error alike; without this check a broken
    // connection would pass for a complete export.
    if (query.lastError().isValid())
        Fail(QStringLiteral("the export failed on %1: %2").arg(database.Location(), query.lastError().text()));
    writer.Flush();
    if (progress)
        progress(result.rows);
    return result;
}

CsvExportResult ExportCsvFile(const ViewerDatabase& database, const TableDescription& table, const SqlFilter& filter,
                              const std::vector<SortKey>& keys, const QStringList& tieBreak, const QString& file,
                              const CsvProgress& progress)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot write %1: %2").arg(file, out.errorString()));
    CsvExportResult result;
    try {
        result = ExportCsv(database, table, filter, keys, tieBreak, out, progress);
    } catch (const host::InputError& error) {
        // Drops the temporary file and leaves an existing one untouched. Other exceptions pass
        // through, and QSaveFile's destructor discards the uncommitted file.
        out.cancelWriting();
        Fail(file + QStringLiteral(": ") + QString::fromStdString(error.what()));
    }
    if (result.cancelled) {
        out.cancelWriting();
        return result;
    }
    // The file appears under its name only here, and an earlier write error makes commit fail too.
    if (!out.commit())
        Fail(QStringLiteral("cannot write %1: %2").arg(file, out.errorString()));
    return result;
}

}  // namespace movrel::viewer
