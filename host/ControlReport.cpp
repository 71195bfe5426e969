/*
 * Carries a scenario into the control and carries the control's state back out as JSON.
 * FillControl creates fields and ranges through the access interfaces and fills each from its
 * description. ReadControl later copies everything into a plain ControlReport, so that ReportJson
 * needs no control. The language section is built by one helper for both the full report and the
 * language-only one, which keeps the two alike.
 */
#include "host/ControlReport.h"

#include "host/HResultText.h"
#include "host/HostErrors.h"
#include "host/JsonWriter.h"

#include <QJsonValue>
#include <QStringList>

namespace movrel::host {
namespace {

// Copies the payload for the three types listed; any other type leaves with its tag alone. Strings
// do not come this way, because FillField builds them as owned variants.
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
    // Type and size are set only when the scenario gives them; otherwise the field keeps what it
    // was created with.
    if (description.type)
        field.SetType(*description.type);
    if (description.size)
        field.SetSize(*description.size);
    for (std::size_t i = 0; i < description.values.size(); ++i) {
        const BrowseValue& value = description.values[i];
        com::OwnedVariant variant =
            value.type == VT_BSTR ? com::OwnedVariant::String(value.text) : com::OwnedVariant::CopyOf(ToVariant(value));
        // AddValue gives an index or a negative number for a refusal. The message counts from
        // zero, so a refused third value is reported as 2.
        if (field.AddValue(variant.Get()) < 0)
            throw ComponentError("the field " + QString::fromStdU16String(description.name).toStdString() +
                                 " refused its browse value " + std::to_string(i));
    }
}

void FillRange(RangeAccess& range, const ScenarioRange& description)
{
    // The range is bound to its field before anything else is set, and the lookup is by name, so
    // the field must already exist in the control.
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

QString JsonString(const std::u16string& text)
{
    return JsonText(QString::fromStdU16String(text));
}

// Empty text becomes null, so a reader can tell "none" from a real value; the report's formula and
// sql use JsonString and stay strings even when empty.
QString JsonStringOrNull(const std::u16string& text)
{
    return text.empty() ? JsonText(QJsonValue::Null) : JsonString(text);
}

QString JsonBool(bool value)
{
    return JsonText(value);
}

template <class Item, class Write>
QString JsonInlineArrayOf(const std::vector<Item>& items, Write write)
{
    QStringList texts;
    for (const Item& item : items)
        texts << write(item);
    return JsonInlineArray(texts, QStringLiteral(", "));
}

// An array of objects, one member a line, below the report's top level.
template <class Item, class Members>
QString JsonObjectArray(const std::vector<Item>& items, Members members)
{
    QStringList objects;
    // The numbers are nesting levels: the array sits at level 1 inside the report, its objects at
    // level 2.
    for (const Item& item : items)
        objects << JsonObject(members(item), 2);
    return JsonLineArray(objects, 1);
}

QString LanguageJson(const LanguageReport& language)
{
    return JsonObject(
        {
            {"localeId", JsonUnsigned(language.localeId)},
            {"resourceLanguage", JsonInteger(language.resourceLanguage)},
            {"resourceModule", JsonStringOrNull(language.resourceModule)},
            {"resourceDirectory", JsonStringOrNull(language.resourceDirectory)},
            {"refusal", JsonStringOrNull(language.refusal)},
            {"operators", JsonInlineArrayOf(language.operators, JsonString)},
            {"missingStrings", JsonInlineArrayOf(language.missingStrings, JsonInteger)},
            {"missingBitmaps", JsonInlineArrayOf(language.missingBitmaps, JsonInteger)},
            {"componentModule", JsonStringOrNull(language.componentModule)},
        },
        1);
}

}  // namespace

// The first refusal throws out of the whole fill, and whatever was added before it stays in the
// control.
void FillControl(ControlAccess& control, const Scenario& scenario)
{
    for (const ScenarioField& description : scenario.fields) {
        // The count before the addition is the index of the new field: with two fields present,
        // the new one is Field(2). This relies on AddField appending exactly one at the end.
        const LONG index = control.FieldCount();
        control.AddField();
        FillField(*control.Field(index), description);
    }
    // Ranges come after all the fields, since each looks its field up by name.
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
    // The flag selects the syntax: false for the formula text, true for SQL.
    report.formula = control.SelectionString(false);
    report.sql = control.SelectionString(true);
    report.accepted = accepted;
    // Each count is read once before its loop, so the control's collections must not change while
    // they are being read.
    const LONG rangeCount = control.RangeCount();
    for (LONG i = 0; i < rangeCount; ++i) {
        // The access object lives for one pass of the loop; what the report keeps is copied out of
        // it first.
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
        // Values stay variants here and are turned into text only in ReportJson, where the field's
        // type is at hand.
        for (LONG v = 0; v < valueCount; ++v)
            reported.values.push_back(field->Value(v));
        report.fields.push_back(std::move(reported));
    }
    return report;
}

std::string ReportJson(const ControlReport& report)
{
    // The members are written in the order listed, which fixes the order of the keys.
    JsonMembers members = {
        {"formula", JsonString(report.formula)},
        {"sql", JsonString(report.sql)},
        {"accepted", report.accepted ? JsonBool(*report.accepted) : JsonText(QJsonValue::Null)},
        {"ranges", JsonObjectArray(report.ranges,
                                   [](const ReportedRange& range) {
                                       return JsonMembers{
                                           {"field", JsonString(range.field)},
                                           {"operation", JsonInteger(range.operation)},
                                           {"selectWithinRange", JsonBool(range.selectWithinRange)},
                                           {"inclusive", JsonBool(range.inclusive)},
                                           {"values", JsonInlineArrayOf(range.values, JsonString)},
                                       };
                                   })},
        {"fields", JsonObjectArray(report.fields,
                                   [](const ReportedField& field) {
                                       return JsonMembers{
                                           {"name", JsonString(field.name)},
                                           {"type", JsonInteger(field.type)},
                                           {"size", JsonInteger(field.size)},
                                           {"values", JsonInlineArrayOf(field.values,
                                                                        [&](const com::OwnedVariant& value) {
                                                                            // The field's type goes along with each value, as
                                                                            // the formatting takes both. Capturing the field by
                                                                            // reference holds because the lambda is run before
                                                                            // the enclosing call returns.
                                                                            return JsonOfBrowseValue(field.type,
                                                                                                     value.Get());
                                                                        })},
                                       };
                                   })},
    };
    // Appended last, so the keys before it keep their places whether or not a language was asked
    // for.
    if (report.language)
        members.push_back({"language", LanguageJson(*report.language)});
    return JsonReportText(members);
}

std::string LanguageOnlyJson(const LanguageReport& language)
{
    return JsonReportText({{"language", LanguageJson(language)}});
}

}  // namespace movrel::host
