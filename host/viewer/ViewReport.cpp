#include "host/viewer/ViewReport.h"

#include "platform/com/VariantTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <utility>

namespace movrel::viewer {
namespace {

// One value in compact JSON (QJsonDocument writes arrays and objects only).
QString Compact(const QJsonValue& value)
{
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}

QJsonValue JsonOfBrowseValue(const VARIANT& value)
{
    switch (value.vt) {
    case VT_I4:
        return static_cast<double>(value.lVal);
    case VT_R8:
        return value.dblVal;
    case VT_BSTR:
        return QString::fromUtf16(value.bstrVal, SysStringLen(value.bstrVal));
    case VT_DATE: {
        SYSTEMTIME time{};
        if (!VariantTimeToSystemTime(value.date, &time))
            return QJsonValue::Null;
        return QStringLiteral("%1-%2-%3T%4:%5:%6")
            .arg(time.wYear, 4, 10, QLatin1Char('0'))
            .arg(time.wMonth, 2, 10, QLatin1Char('0'))
            .arg(time.wDay, 2, 10, QLatin1Char('0'))
            .arg(time.wHour, 2, 10, QLatin1Char('0'))
            .arg(time.wMinute, 2, 10, QLatin1Char('0'))
            .arg(time.wSecond, 2, 10, QLatin1Char('0'));
    }
    default:
        return QJsonValue::Null;
    }
}

QString FieldsJson(const std::vector<host::ReportedField>& fields)
{
    QStringList lines;
    for (const host::ReportedField& field : fields) {
        QJsonArray values;
        for (const com::OwnedVariant& value : field.values)
            values.append(JsonOfBrowseValue(value.Get()));
        lines << QStringLiteral("{\"name\": %1, \"type\": %2, \"size\": %3, \"values\": %4}")
                     .arg(Compact(QString::fromStdU16String(field.name)), QString::number(field.type),
                          QString::number(field.size), Compact(values));
    }
    return lines.isEmpty()
               ? QStringLiteral("[]")
               : QStringLiteral("[\n    ") + lines.join(QStringLiteral(",\n    ")) + QStringLiteral("\n  ]");
}

QString RowsJson(const std::vector<QVariantList>& rows)
{
    QStringList lines;
    for (const QVariantList& row : rows) {
        QJsonArray values;
        for (const QVariant& value : row)
            values.append(JsonOfSqlValue(value));
        lines << Compact(values);
    }
    return lines.isEmpty()
               ? QStringLiteral("[]")
               : QStringLiteral("[\n    ") + lines.join(QStringLiteral(",\n    ")) + QStringLiteral("\n  ]");
}

}  // namespace

QJsonValue JsonOfSqlValue(const QVariant& value)
{
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // Written as integers: a double would round those beyond 2^53.
        return static_cast<qint64>(value.toLongLong());
    case QMetaType::ULongLong:
        return static_cast<double>(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        return QJsonValue::Null;
    default:
        return value.toString();
    }
}

std::string ViewReportJson(const ViewReport& report)
{
    QJsonArray parameters;
    for (const QVariant& parameter : report.filter.parameters)
        parameters.append(JsonOfSqlValue(parameter));
    QJsonArray columns;
    for (const QString& column : report.sample.columns)
        columns.append(column);
    const QJsonValue accepted = report.accepted ? QJsonValue(*report.accepted) : QJsonValue(QJsonValue::Null);
    // Joined, not formatted: the values may hold % signs of their own.
    const std::pair<const char*, QString> members[] = {
        {"table", Compact(report.table)},
        {"fields", FieldsJson(report.control.fields)},
        {"formula", Compact(QString::fromStdU16String(report.control.formula))},
        {"sql", Compact(QString::fromStdU16String(report.control.sql))},
        {"where", Compact(report.filter.where)},
        {"parameters", Compact(parameters)},
        {"matches", QString::number(report.matches)},
        {"total", QString::number(report.total)},
        {"columns", Compact(columns)},
        {"rows", RowsJson(report.sample.rows)},
        {"accepted", Compact(accepted)},
    };
    QStringList lines;
    for (const auto& [key, value] : members)
        lines << QStringLiteral("  \"") + QLatin1String(key) + QStringLiteral("\": ") + value;
    const QString json = QStringLiteral("{\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n}\n");
    return json.toStdString();
}

}  // namespace movrel::viewer
