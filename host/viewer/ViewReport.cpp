/*
 * Turns a filled ViewReport into the JSON text for scripts. Values become JSON fragments first,
 * database values by their QVariant type and browse values by their field type, and ViewReportJson
 * joins the fragments under their keys. Nothing here queries the database or the control; the
 * caller has gathered the figures beforehand.
 */
#include "host/viewer/ViewReport.h"

#include "host/JsonWriter.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace movrel::viewer {
namespace {

QString JsonString(const std::u16string& text)
{
    return host::JsonText(QString::fromStdU16String(text));
}

// A field on one line.
QString FieldJson(const host::ReportedField& field)
{
    QStringList values;
    for (const com::OwnedVariant& value : field.values)
        values << host::JsonOfBrowseValue(field.type, value.Get());
    // One arg() call with all four texts replaces the markers in a single pass, so a column named
    // "%2" stays as it is. Chained calls would substitute inside the name.
    return QStringLiteral("{\"name\": %1, \"type\": %2, \"size\": %3, \"values\": %4}")
        .arg(JsonString(field.name), host::JsonInteger(field.type), host::JsonInteger(field.size),
             host::JsonInlineArray(values, QStringLiteral(",")));
}

// Serves both the rows and the filter's parameters, so a value is spelled the same in either
// place.
QString ValuesJson(const QVariantList& values)
{
    QStringList texts;
    for (const QVariant& value : values)
        texts << JsonOfSqlValue(value);
    return host::JsonInlineArray(texts, QStringLiteral(","));
}

}  // namespace

QString JsonOfSqlValue(const QVariant& value)
{
    // Must come first: a null QVariant can still carry a type, and a null integer would otherwise
    // print as 0.
    if (value.isNull())
        return host::JsonText(QJsonValue::Null);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return host::JsonText(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return host::JsonInteger(value.toLongLong());
    // Kept apart from the signed types because values above 9223372036854775807 do not fit
    // toLongLong.
    case QMetaType::ULongLong:
        return host::JsonUnsigned(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return host::JsonText(value.toDouble());
    case QMetaType::QDate:
        return host::JsonText(value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        // Whole seconds without an offset: 10:15:30.250 prints as 10:15:30.
        return host::JsonText(value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    case QMetaType::QTime:
        return host::JsonText(value.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::QByteArray:
        return host::JsonText(QJsonValue::Null);
    default:
        return host::JsonText(value.toString());
    }
}

std::string ViewReportJson(const ViewReport& report)
{
    QStringList fields;
    for (const host::ReportedField& field : report.control.fields)
        fields << FieldJson(field);
    QStringList rows;
    for (const QVariantList& row : report.sample.rows)
        rows << ValuesJson(row);
    QStringList columns;
    for (const QString& column : report.sample.columns)
        columns << host::JsonText(column);
    // The order of this list is the order of the keys in the output.
    const host::JsonMembers members = {
        {"table", host::JsonText(report.table)},
        {"fields", host::JsonLineArray(fields, 1)},
        {"formula", JsonString(report.control.formula)},
        {"sql", JsonString(report.control.sql)},
        {"where", host::JsonText(report.filter.where)},
        {"parameters", ValuesJson(report.filter.parameters)},
        {"matches", host::JsonInteger(report.matches)},
        {"total", host::JsonInteger(report.total)},
        {"columns", host::JsonInlineArray(columns, QStringLiteral(","))},
        {"rows", host::JsonLineArray(rows, 1)},
        {"accepted", report.accepted ? host::JsonText(*report.accepted) : host::JsonText(QJsonValue::Null)},
    };
    return host::JsonReportText(members);
}

}  // namespace movrel::viewer
