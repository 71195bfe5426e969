#include "host/ControlReport.h"

#include "host/HResultText.h"
#include "host/HostErrors.h"
#include "platform/com/OwnedBstr.h"
#include "platform/com/VariantTime.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace movrel::host {
namespace {

VARIANT ToVariant(const BrowseValue& value)
{
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = value.type;
    switch (value.type) {
    case VT_I4:
        variant.lVal = value.integer;
        break;
    case VT_R8:
        variant.dblVal = value.number;
        break;
    case VT_DATE:
        variant.date = value.date;
        break;
    default:
        break;
    }
    return variant;
}

void FillField(FieldAccess& field, const ScenarioField& description)
{
    field.SetName(description.name);
    if (description.type)
        field.SetType(*description.type);
    if (description.size)
        field.SetSize(*description.size);
    for (std::size_t i = 0; i < description.values.size(); ++i) {
        const BrowseValue& value = description.values[i];
        com::OwnedVariant variant =
            value.type == VT_BSTR ? com::OwnedVariant::String(value.text) : com::OwnedVariant::CopyOf(ToVariant(value));
        if (field.AddValue(variant.Get()) < 0)
            throw ComponentError("the field " + QString::fromStdU16String(description.name).toStdString() +
                                 " refused its browse value " + std::to_string(i));
    }
}

void FillRange(RangeAccess& range, const ScenarioRange& description)
{
    if (!range.SetFieldByName(description.field))
        throw ComponentError("the control has no field named " +
                             QString::fromStdU16String(description.field).toStdString());
    if (description.operation)
        range.SetOperation(*description.operation);
    if (description.selectWithinRange)
        range.SetSelectWithinRange(*description.selectWithinRange);
    if (description.inclusive)
        range.SetInclusive(*description.inclusive);
    for (std::size_t i = 0; i < description.values.size(); ++i) {
        if (range.AddValue(description.values[i]) < 0)
            throw ComponentError("the range on " + QString::fromStdU16String(description.field).toStdString() +
                                 " refused its value " + std::to_string(i));
    }
}

// JSON text --------------------------------------------------------------

std::string JsonString(const std::u16string& text)
{
    const std::string utf8 = QString::fromStdU16String(text).toStdString();
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string JsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";  // JSON has no NaN or infinity
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

std::string JsonBool(bool value)
{
    return value ? "true" : "false";
}

std::string JsonDate(DATE date)
{
    SYSTEMTIME time{};
    if (!VariantTimeToSystemTime(date, &time))
        return "null";
    char text[64];
    std::snprintf(text, sizeof text, "\"%04u-%02u-%02uT%02u:%02u:%02u\"", unsigned{time.wYear}, unsigned{time.wMonth},
                  unsigned{time.wDay}, unsigned{time.wHour}, unsigned{time.wMinute}, unsigned{time.wSecond});
    return text;
}

std::string JsonValue(const VARIANT& value)
{
    switch (value.vt) {
    case VT_I2:
        return std::to_string(value.iVal);
    case VT_I4:
        return std::to_string(value.lVal);
    case VT_R4:
        return JsonNumber(value.fltVal);
    case VT_R8:
        return JsonNumber(value.dblVal);
    case VT_BOOL:
        return JsonBool(value.boolVal != VARIANT_FALSE);
    case VT_BSTR:
        return JsonString(std::u16string(com::BstrView(value.bstrVal)));
    case VT_DATE:
        return JsonDate(value.date);
    default:
        return "null";
    }
}

// A browse value as its field's type holds it: the component hands the
// unsigned 16- and 32-bit types over in the signed VARIANT of their width.
std::string JsonFieldValue(std::int32_t type, const VARIANT& value)
{
    constexpr std::int32_t kInt16u = 4;
    constexpr std::int32_t kInt32u = 6;
    if (type == kInt16u && value.vt == VT_I2)
        return std::to_string(static_cast<std::uint16_t>(value.iVal));
    if (type == kInt32u && value.vt == VT_I4)
        return std::to_string(static_cast<std::uint32_t>(value.lVal));
    return JsonValue(value);
}

template <class Item, class Write>
std::string JsonInlineArray(const std::vector<Item>& items, Write write)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + write(items[i]);
    return out + "]";
}

// An array of objects, one member a line, at the given depth of indentation.
template <class Item, class Members>
std::string JsonObjectArray(const std::vector<Item>& items, Members members)
{
    if (items.empty())
        return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += "    {\n";
        const std::vector<std::pair<const char*, std::string>> pairs = members(items[i]);
        for (std::size_t j = 0; j < pairs.size(); ++j)
            out += std::string("      \"") + pairs[j].first + "\": " + pairs[j].second +
                   (j + 1 < pairs.size() ? ",\n" : "\n");
        out += i + 1 < items.size() ? "    },\n" : "    }\n";
    }
    return out + "  ]";
}

std::string JsonStringOrNull(const std::u16string& text)
{
    return text.empty() ? "null" : JsonString(text);
}

std::string JsonInteger(LONG number)
{
    return std::to_string(number);
}

// The language object, its members indented one level below indent.
std::string LanguageJson(const LanguageReport& language, const std::string& indent)
{
    const std::string inner = indent + "  ";
    return "{\n" + inner + "\"localeId\": " + std::to_string(language.localeId) + ",\n" + inner +
           "\"resourceLanguage\": " + std::to_string(language.resourceLanguage) + ",\n" + inner +
           "\"resourceModule\": " + JsonStringOrNull(language.resourceModule) + ",\n" + inner +
           "\"resourceDirectory\": " + JsonStringOrNull(language.resourceDirectory) + ",\n" + inner +
           "\"refusal\": " + JsonStringOrNull(language.refusal) + ",\n" + inner +
           "\"operators\": " + JsonInlineArray(language.operators, JsonString) + ",\n" + inner +
           "\"missingStrings\": " + JsonInlineArray(language.missingStrings, JsonInteger) + ",\n" + inner +
           "\"missingBitmaps\": " + JsonInlineArray(language.missingBitmaps, JsonInteger) + ",\n" + inner +
           "\"componentModule\": " + JsonStringOrNull(language.componentModule) + "\n" + indent + "}";
}

}  // namespace

void FillControl(ControlAccess& control, const Scenario& scenario)
{
    for (const ScenarioField& description : scenario.fields) {
        const LONG index = control.FieldCount();
        control.AddField();
        FillField(*control.Field(index), description);
    }
    for (const ScenarioRange& description : scenario.ranges) {
        const LONG index = control.RangeCount();
        control.AddRange();
        FillRange(*control.Range(index), description);
    }
    if (scenario.searchMode)
        control.SetSearchMode(*scenario.searchMode);
}

ControlReport ReadControl(ControlAccess& control, std::optional<bool> accepted)
{
    ControlReport report;
    report.formula = control.SelectionString(false);
    report.sql = control.SelectionString(true);
    report.accepted = accepted;
    const LONG rangeCount = control.RangeCount();
    for (LONG i = 0; i < rangeCount; ++i) {
        const std::unique_ptr<RangeAccess> range = control.Range(i);
        ReportedRange reported;
        reported.field = range->FieldName();
        reported.operation = range->Operation();
        reported.selectWithinRange = range->SelectWithinRange();
        reported.inclusive = range->Inclusive();
        const LONG valueCount = range->ValueCount();
        for (LONG v = 0; v < valueCount; ++v)
            reported.values.push_back(range->Value(v));
        report.ranges.push_back(std::move(reported));
    }
    const LONG fieldCount = control.FieldCount();
    for (LONG i = 0; i < fieldCount; ++i) {
        const std::unique_ptr<FieldAccess> field = control.Field(i);
        ReportedField reported;
        reported.name = field->Name();
        reported.type = field->Type();
        reported.size = field->Size();
        const LONG valueCount = field->ValueCount();
        for (LONG v = 0; v < valueCount; ++v)
            reported.values.push_back(field->Value(v));
        report.fields.push_back(std::move(reported));
    }
    return report;
}

std::string ReportJson(const ControlReport& report)
{
    const std::string ranges = JsonObjectArray(report.ranges, [](const ReportedRange& range) {
        return std::vector<std::pair<const char*, std::string>>{
            {"field", JsonString(range.field)},
            {"operation", std::to_string(range.operation)},
            {"selectWithinRange", JsonBool(range.selectWithinRange)},
            {"inclusive", JsonBool(range.inclusive)},
            {"values", JsonInlineArray(range.values, JsonString)},
        };
    });
    const std::string fields = JsonObjectArray(report.fields, [](const ReportedField& field) {
        return std::vector<std::pair<const char*, std::string>>{
            {"name", JsonString(field.name)},
            {"type", std::to_string(field.type)},
            {"size", std::to_string(field.size)},
            {"values",
             JsonInlineArray(field.values,
                             [&](const com::OwnedVariant& value) { return JsonFieldValue(field.type, value.Get()); })},
        };
    });
    return "{\n"
           "  \"formula\": " +
           JsonString(report.formula) +
           ",\n"
           "  \"sql\": " +
           JsonString(report.sql) +
           ",\n"
           "  \"accepted\": " +
           (report.accepted ? JsonBool(*report.accepted) : std::string("null")) +
           ",\n"
           "  \"ranges\": " +
           ranges +
           ",\n"
           "  \"fields\": " +
           fields + (report.language ? ",\n  \"language\": " + LanguageJson(*report.language, "  ") : std::string()) +
           "\n"
           "}\n";
}

std::string LanguageOnlyJson(const LanguageReport& language)
{
    return "{\n  \"language\": " + LanguageJson(language, "  ") + "\n}\n";
}

}  // namespace movrel::host
