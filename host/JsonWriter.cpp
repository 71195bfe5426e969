/*
 * Builds JSON as text from the inside out: single values first, then arrays and objects that join
 * the finished pieces with line breaks and indentation. Qt escapes the strings and formats the
 * floating-point numbers, while integers and layout are done here. Since finished pieces are
 * inserted as they are, a caller must pass valid JSON for each value or item.
 */
#include "host/JsonWriter.h"

#include "model/ValueTypes.h"
#include "platform/com/OwnedBstr.h"
#include "platform/com/VariantTime.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace movrel::host {
namespace {

QString Indent(int depth)
{
    return QString(depth * 2, QLatin1Char(' '));
}

// The one text of an automation date in every report.
QJsonValue JsonOfDate(DATE date)
{
    SYSTEMTIME time{};
    if (!VariantTimeToSystemTime(date, &time))
        return QJsonValue::Null;
    return QString::asprintf("%04u-%02u-%02uT%02u:%02u:%02u", unsigned{time.wYear}, unsigned{time.wMonth},
                             unsigned{time.wDay}, unsigned{time.wHour}, unsigned{time.wMinute}, unsigned{time.wSecond});
}

}  // namespace

QString JsonText(const QJsonValue& value)
{
    // QJsonDocument writes arrays and objects only.
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    // Cuts off the array's own brackets: of the five characters ["a"] the middle three remain, the
    // string with its quotes.
    return array.mid(1, array.size() - 2);
}

QString JsonInteger(std::int64_t number)
{
    return QString::number(static_cast<qlonglong>(number));
}

QString JsonUnsigned(std::uint64_t number)
{
    return QString::number(static_cast<qulonglong>(number));
}

QString JsonOfBrowseValue(std::int32_t fieldType, const VARIANT& value)
{
    switch (value.vt) {
    case VT_I2:
        // The cast to the unsigned type of the same width has to come first: an iVal of -1 then
        // gives 65535, whereas widening it directly to 64 bits would give 18446744073709551615.
        return fieldType == vqInt16uField ? JsonUnsigned(static_cast<std::uint16_t>(value.iVal))
                                          : JsonInteger(value.iVal);
    case VT_I4:
        return fieldType == vqInt32uField ? JsonUnsigned(static_cast<std::uint32_t>(value.lVal))
                                          : JsonInteger(value.lVal);
    case VT_R4:
        return JsonText(static_cast<double>(value.fltVal));
    case VT_R8:
        return JsonText(value.dblVal);
    case VT_BOOL:
        // VARIANT_BOOL is a short; without the comparison it would be written as the number -1
        // instead of true.
        return JsonText(value.boolVal != VARIANT_FALSE);
    case VT_BSTR: {
        const std::u16string_view text = com::BstrView(value.bstrVal);
        return JsonText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    }
    case VT_DATE:
        return JsonText(JsonOfDate(value.date));
    default:
        return JsonText(QJsonValue::Null);
    }
}

QString JsonObject(const JsonMembers& members, int depth)
{
    QStringList lines;
    for (const auto& [key, value] : members)
        lines << Indent(depth + 1) + JsonText(QLatin1String(key)) + QStringLiteral(": ") + value;
    // The opening brace gets no indentation because it follows a key on its line; only the closing
    // one is set at depth.
    return QStringLiteral("{\n") + lines.join(QStringLiteral(",\n")) + QLatin1Char('\n') + Indent(depth) +
           QLatin1Char('}');
}

std::string JsonReportText(const JsonMembers& members)
{
    return (JsonObject(members, 0) + QLatin1Char('\n')).toStdString();
}

QString JsonInlineArray(const QStringList& items, const QString& separator)
{
    return QLatin1Char('[') + items.join(separator) + QLatin1Char(']');
}

QString JsonLineArray(const QStringList& items, int depth)
{
    if (items.isEmpty())
        return QStringLiteral("[]");
    const QString inner = Indent(depth + 1);
    // The separator carries the indentation of the next item. At depth 1 the items stand at four
    // spaces and the closing bracket at two.
    return QStringLiteral("[\n") + inner + items.join(QStringLiteral(",\n") + inner) + QLatin1Char('\n') +
           Indent(depth) + QLatin1Char(']');
}

}  // namespace movrel::host
