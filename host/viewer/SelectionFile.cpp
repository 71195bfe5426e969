/*
 * Writes the conditions of a selection as JSON and reads them back, checked against a table's
 * columns. Reading goes in two stages: the scenario reader first judges the JSON itself, with a
 * field list put together here, then Problems tries each range against the table and gathers what
 * does not fit. ReportedRanges fills in the defaults for that second stage. A failure in either
 * stage ends in an exception, so a caller gets ranges only when all have passed.
 */
#include "host/viewer/SelectionFile.h"

#include "host/StrictJson.h"
#include "host/viewer/RangeFilter.h"
#include "model/SelectionOperation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

namespace movrel::viewer {
namespace {

QString Text(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

QJsonArray JsonTexts(const std::vector<std::u16string>& texts)
{
    QJsonArray array;
    for (const std::u16string& text : texts)
        array.append(Text(text));
    return array;
}

// The field names the ranges of a scenario object give, in their order
// (what is not a name is left to the scenario reader to word).
QStringList RangeFieldNames(const QJsonObject& top)
{
    QStringList names;
    for (const QJsonValue& range : top.value(QLatin1String("ranges")).toArray()) {
        const QJsonValue field = range.toObject().value(QLatin1String("field"));
        if (field.isString())
            names << field.toString();
    }
    return names;
}

QString Unselectable(const TableDescription& table, const QString& field)
{
    // columnNames also holds the columns that were left out of the description, so a name found
    // there but not by Column() has a type the viewer does not describe.
    if (table.columnNames.contains(field))
        return QStringLiteral("the column %1 is of a type that cannot be selected on").arg(field);
    return QStringLiteral("the table %1 has no column %2").arg(table.table, field);
}

// What is wrong with each range, one line each. A range is tried alone (the
// others selecting any value), so that each keeps its number and every
// problem is named, not just the first.
QStringList Problems(const std::vector<host::ScenarioRange>& ranges, const TableDescription& table, SqlDialect dialect)
{
    QStringList problems;
    const std::vector<host::ReportedRange> reported = ReportedRanges(ranges);
    for (std::size_t i = 0; i < reported.size(); ++i) {
        const QString field = Text(reported[i].field);
        if (!table.Column(field)) {
            problems << QStringLiteral("condition %1 ({%2}): %3").arg(i + 1).arg(field, Unselectable(table, field));
            continue;
        }
        std::vector<host::ReportedRange> alone(reported.size());
        for (host::ReportedRange& other : alone)
            other.operation = vqSelectAnyChange;
        alone[i] = reported[i];
        try {
            BuildFilter(alone, table, dialect);
        } catch (const FilterError& error) {
            problems << QString::fromStdString(error.what());
        }
    }
    return problems;
}

}  // namespace

// The base class is built before problems_, so the message is joined from the parameter. For two
// problems p and q it ends in "nothing was applied: p; q", while Problems() keeps them apart.
SelectionFileError::SelectionFileError(const QString& file, const QStringList& problems)
    : host::InputError(((file.isEmpty() ? QString() : file + QStringLiteral(": ")) +
                        QStringLiteral("the selection does not fit the table, nothing was applied: ") +
                        problems.join(QStringLiteral("; ")))
                           .toStdString()),
      problems_(problems)
{}

QByteArray SelectionJson(const std::vector<host::ReportedRange>& ranges, const QString& formula)
{
    QJsonArray written;
    // QJsonObject keeps its names sorted, so the order of the pairs here does not set their order
    // in the file; the ranges are an array and keep theirs.
    for (const host::ReportedRange& range : ranges)
        written.append(QJsonObject{{QStringLiteral("field"), Text(range.field)},
                                   {QStringLiteral("operation"), range.operation},
                                   {QStringLiteral("selectWithinRange"), range.selectWithinRange},
                                   {QStringLiteral("inclusive"), range.inclusive},
                                   {QStringLiteral("values"), JsonTexts(range.values)}});
    return QJsonDocument(QJsonObject{{QStringLiteral("formula"), formula}, {QStringLiteral("ranges"), written}})
        .toJson(QJsonDocument::Indented);
}

void SaveSelectionFile(const QString& file, const std::vector<host::ReportedRange>& ranges, const QString& formula)
{
    QSaveFile out(file);
    const QByteArray json = SelectionJson(ranges, formula);
    // QSaveFile writes to a temporary file and puts it in place only at commit(). The tests run
    // left to right, so a failed open or a short write leaves commit() uncalled and the earlier
    // file untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit())
        throw host::InputError(QStringLiteral("cannot write %1: %2").arg(file, out.errorString()).toStdString());
}

std::vector<host::ScenarioRange> ReadSelection(const QByteArray& json, const TableDescription& table,
                                               SqlDialect dialect, const QString& file)
{
    const QString prefix = file.isEmpty() ? QString() : file + QStringLiteral(": ");
    const QJsonDocument document = QJsonDocument::fromJson(json);
    std::vector<host::ScenarioRange> ranges;
    try {
        // A failed parse also gives a document that is no object. The result of ParseScenario is
        // dropped here; the call is made for its error message.
        if (!document.isObject())
            host::ParseScenario(json);  // words what is wrong
        // This check takes the bytes as read, since ParseScenario below is given text written anew
        // from the parsed object.
        host::CheckStrictJson(json);
        QJsonObject top = document.object();
        if (top.contains(QLatin1String("fields")))
            throw host::InputError("\"fields\" has no place here: the fields are the columns of the table");
        // The scenario reader knows the table's columns as fields, and the
        // other names too, so that all unknown ones are named below.
        QSet<QString> names;
        QJsonArray fields;
        for (const ColumnDescription& column : table.columns)
            names.insert(column.name);
        for (const QString& name : RangeFieldNames(top))
            names.insert(name);
        for (const QString& name : names)
            fields.append(QJsonObject{{QStringLiteral("name"), name}});
        top.insert(QStringLiteral("fields"), fields);
        ranges = host::ParseScenario(QJsonDocument(top).toJson()).ranges;
    } catch (const host::InputError& error) {
        throw host::InputError((prefix + QString::fromStdString(error.what())).toStdString());
    }
    const QStringList problems = Problems(ranges, table, dialect);
    // Thrown outside the try block: as an InputError it would be caught there, get the file name
    // twice and lose its list of problems.
    if (!problems.isEmpty())
        throw SelectionFileError(file, problems);
    return ranges;
}

std::vector<host::ScenarioRange> OpenSelectionFile(const QString& file, const TableDescription& table,
                                                   SqlDialect dialect)
{
    return ReadSelection(host::ReadScenarioInput(file.toStdString()), table, dialect, file);
}

std::vector<host::ReportedRange> ReportedRanges(const std::vector<host::ScenarioRange>& ranges)
{
    // One entry for each range, in the same order, so an index here is also the index of the
    // scenario's range; the condition numbers in Problems rely on that.
    std::vector<host::ReportedRange> reported;
    for (const host::ScenarioRange& range : ranges) {
        host::ReportedRange read;
        read.field = range.field;
        read.operation = range.operation.value_or(vqSelectAnyChange);
        read.selectWithinRange = range.selectWithinRange.value_or(false);
        read.inclusive = range.inclusive.value_or(false);
        read.values = range.values;
        reported.push_back(std::move(read));
    }
    return reported;
}

}  // namespace movrel::viewer
