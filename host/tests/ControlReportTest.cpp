// Filling a control from a scenario and printing what it holds, against a
// recording stand-in for the control (the real one is driven by the tests of
// the quarrin command).
#include "host/ControlReport.h"

#include "host/HostErrors.h"
#include "model/ValueTypes.h"
#include "platform/com/VariantTime.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <limits>
#include <string>
#include <vector>

namespace movrel::host {
namespace {

using Calls = std::vector<std::string>;

// The call log is kept in UTF-8, so that expected calls can be written as plain string literals.
std::string Narrow(const std::u16string& text)
{
    return QString::fromStdU16String(text).toStdString();
}

// State behind one RecordingField. The defaults are what an added field reports until a setter
// runs. Values are kept as their VARTYPE alone: the content passed to AddValue is dropped, and
// RecordingField::Value makes up a fixed one for the type.
struct FakeField {
    std::u16string name;
    std::int32_t type = 22;
    std::int32_t size = 0;
    std::vector<VARTYPE> values;
};

// State behind one RecordingRange; its values, unlike those of a field, are kept as they were
// passed.
struct FakeRange {
    std::u16string field;
    std::int32_t operation = 1;
    bool within = false;
    bool inclusive = false;
    std::vector<std::u16string> values;
};

// Writes through to a FakeField that the control owns and logs the setter calls. The reference
// points into RecordingControl::fields, and a later AddField may reallocate that vector, so fetch
// the field again after adding another.
class RecordingField final : public FieldAccess {
public:
    RecordingField(FakeField& field, Calls& calls, bool refuseValues)
        : m_field(field), m_calls(calls), m_refuse(refuseValues)
    {}
    void SetName(const std::u16string& name) override
    {
        m_calls.push_back("name " + Narrow(name));
        m_field.name = name;
    }
    void SetType(std::int32_t type) override
    {
        m_calls.push_back("type " + std::to_string(type));
        m_field.type = type;
    }
    void SetSize(std::int32_t size) override
    {
        m_calls.push_back("size " + std::to_string(size));
        m_field.size = size;
    }
    // Logs the call before deciding, so a refused value still shows in the log. The result is the
    // zero-based index of the new value, or -1 for a refusal.
    LONG AddValue(const VARIANT& value) override
    {
        m_calls.push_back("value vt " + std::to_string(value.vt));
        if (m_refuse)
            return -1;
        m_field.values.push_back(value.vt);
        return static_cast<LONG>(m_field.values.size() - 1);
    }
    std::u16string Name() override { return m_field.name; }
    std::int32_t Type() override { return m_field.type; }
    std::int32_t Size() override { return m_field.size; }
    LONG ValueCount() override { return static_cast<LONG>(m_field.values.size()); }
    // Answers by the stored type, not with the value that was added: a scenario's 1 stored as
    // VT_I4 reads back as -7, which shows that the report asked the control. A bad index throws
    // std::out_of_range from at(), a negative one too, since the cast makes it huge.
    com::OwnedVariant Value(LONG index) override
    {
        switch (m_field.values.at(static_cast<std::size_t>(index))) {
        case VT_I4:
            return com::OwnedVariant::Int32(-7);
        case VT_R8:
            return com::OwnedVariant::Double(0.1);
        case VT_DATE:
            // Day 36925 counts from 1899-12-30. The fraction is a hair under 51316 / 86400 of a
            // day, so the report has to round to the nearest second; cutting off would print
            // 14:15:15.
            return com::OwnedVariant::Date(36925.59393518518);  // 2001-02-03 14:15:16
        case VT_BSTR:
            // The quote and the newline must come out escaped, the accented letter as its UTF-8
            // bytes C3 A9.
            return com::OwnedVariant::String(u"Say \"hi\"\n\u00E9");
        default:
            return com::OwnedVariant();
        }
    }

private:
    FakeField& m_field;
    Calls& m_calls;
    bool m_refuse;
};

// The counterpart for ranges. It refers to the control's whole field vector, so fields added later
// are found as well, while m_range is one element of the range vector and may dangle after another
// AddRange.
class RecordingRange final : public RangeAccess {
public:
    RecordingRange(FakeRange& range, const std::vector<FakeField>& fields, Calls& calls)
        : m_range(range), m_fields(fields), m_calls(calls)
    {}
    // Takes the first field with exactly this name, case included. A miss returns false and leaves
    // the range's field as it was; the call is logged either way.
    bool SetFieldByName(const std::u16string& name) override
    {
        m_calls.push_back("field " + Narrow(name));
        for (const FakeField& field : m_fields) {
            if (field.name == name) {
                m_range.field = name;
                return true;
            }
        }
        return false;
    }
    void SetOperation(std::int32_t operation) override
    {
        m_calls.push_back("operation " + std::to_string(operation));
        m_range.operation = operation;
    }
    void SetSelectWithinRange(bool value) override
    {
        m_calls.push_back(std::string("within ") + (value ? "1" : "0"));
        m_range.within = value;
    }
    void SetInclusive(bool value) override
    {
        m_calls.push_back(std::string("inclusive ") + (value ? "1" : "0"));
        m_range.inclusive = value;
    }
    LONG AddValue(const std::u16string& value) override
    {
        m_calls.push_back("text " + Narrow(value));
        m_range.values.push_back(value);
        return static_cast<LONG>(m_range.values.size() - 1);
    }
    std::u16string FieldName() override { return m_range.field; }
    std::int32_t Operation() override { return m_range.operation; }
    bool SelectWithinRange() override { return m_range.within; }
    bool Inclusive() override { return m_range.inclusive; }
    LONG ValueCount() override { return static_cast<LONG>(m_range.values.size()); }
    std::u16string Value(LONG index) override { return m_range.values.at(static_cast<std::size_t>(index)); }

private:
    FakeRange& m_range;
    const std::vector<FakeField>& m_fields;
    Calls& m_calls;
};

// Owns the fields, the ranges and one call log. The accessors it hands out keep references to
// these, so it must outlive them. Control, fields and ranges append to the same log, which lets a
// test check the order of calls across all three.
class RecordingControl final : public ControlAccess {
public:
    void AddField() override
    {
        calls.push_back("AddField");
        fields.emplace_back();
    }
    LONG FieldCount() override { return static_cast<LONG>(fields.size()); }
    std::unique_ptr<FieldAccess> Field(LONG index) override
    {
        return std::make_unique<RecordingField>(fields.at(static_cast<std::size_t>(index)), calls, refuseValues);
    }
    void AddRange() override
    {
        calls.push_back("AddRange");
        ranges.emplace_back();
    }
    LONG RangeCount() override { return static_cast<LONG>(ranges.size()); }
    std::unique_ptr<RangeAccess> Range(LONG index) override
    {
        return std::make_unique<RecordingRange>(ranges.at(static_cast<std::size_t>(index)), fields, calls);
    }
    // The two texts differ, so a report that mixed up formula and sql would not match.
    std::u16string SelectionString(bool sqlFormat) override { return sqlFormat ? u"Qty > 5" : u"{Qty} > 5"; }
    bool Show() override
    {
        calls.push_back("Show");
        return true;
    }
    void SetSearchMode(LONG mode) override { calls.push_back("search " + std::to_string(mode)); }

    Calls calls;
    std::vector<FakeField> fields;
    std::vector<FakeRange> ranges;
    // Copied into a RecordingField when Field() creates it, so it must be set before FillControl
    // runs.
    bool refuseValues = false;
};

// The scenario lists mode, ranges and fields in the reverse of the expected order, so the order
// has to come from FillControl: a range can select a field by name only once that field exists.
// Country gives no size and gets 3, the length of "USA", while Qty keeps its explicit 4. "vt 8" is
// VT_BSTR. The scenario does not mention selectWithinRange, and no "within" call is expected.
TEST(ControlReport, FillingDescribesFieldsThenRangesThenTheMode)
{
    RecordingControl control;
    FillControl(control, ParseScenario(R"({"searchMode": 1,
        "ranges": [{"field": "Qty", "operation": 6, "inclusive": true, "values": ["5"]}],
        "fields": [{"name": "Country", "type": 12, "values": ["USA"]}, {"name": "Qty", "type": 5, "size": 4}]})"));
    EXPECT_EQ(control.calls,
              (Calls{"AddField", "name Country", "type 12", "size 3", "value vt 8", "AddField", "name Qty", "type 5",
                     "size 4", "AddRange", "field Qty", "operation 6", "inclusive 1", "text 5", "search 1"}));
}

TEST(ControlReport, ARefusedValueIsAComponentFailure)
{
    RecordingControl control;
    control.refuseValues = true;
    EXPECT_THROW(FillControl(control, ParseScenario(R"({"fields": [{"name": "Q", "type": 5, "values": [1]}]})")),
                 ComponentError);
}

// SetFieldByName returns false here, and FillControl must throw instead of going on with a range
// that has no field.
TEST(ControlReport, AFieldTheControlDoesNotFindIsAComponentFailure)
{
    RecordingControl control;
    FakeField other;
    other.name = u"Other";
    control.fields.push_back(other);
    Scenario scenario = ParseScenario(R"({"fields": [{"name": "Q"}], "ranges": [{"field": "Q"}]})");
    scenario.fields.clear();  // the control then has only "Other"
    EXPECT_THROW(FillControl(control, scenario), ComponentError);
}

// Compares the whole text, so key order, indentation, escaping and the final newline count. The
// values come from RecordingField::Value by the type stored while filling: Qty gives -7 (VT_I4),
// Amount 0.1 (VT_R8), Day the fixed date (VT_DATE). Note has size 1 from the "x" it was filled
// with, although a longer text is read back.
TEST(ControlReport, PrintsOneObjectWithItsKeysInOrder)
{
    RecordingControl control;
    FillControl(control, ParseScenario(R"({
        "fields": [{"name": "Qty", "type": 5, "values": [1]}, {"name": "Note", "type": 12, "values": ["x"]},
                   {"name": "Amount", "type": 8, "values": [1]}, {"name": "Day", "type": 10, "values": ["2001-02-03"]}],
        "ranges": [{"field": "Qty", "operation": 6, "values": ["5", "a\"b"]}]})"));
    // With nullopt there is neither a yes nor a no to report, hence "accepted": null. No language
    // is set either, and the report then has no "language" key at all.
    const std::string json = ReportJson(ReadControl(control, std::nullopt));
    EXPECT_EQ(json, "{\n"
                    "  \"formula\": \"{Qty} > 5\",\n"
                    "  \"sql\": \"Qty > 5\",\n"
                    "  \"accepted\": null,\n"
                    "  \"ranges\": [\n"
                    "    {\n"
                    "      \"field\": \"Qty\",\n"
                    "      \"operation\": 6,\n"
                    "      \"selectWithinRange\": false,\n"
                    "      \"inclusive\": false,\n"
                    "      \"values\": [\"5\", \"a\\\"b\"]\n"
                    "    }\n"
                    "  ],\n"
                    "  \"fields\": [\n"
                    "    {\n"
                    "      \"name\": \"Qty\",\n"
                    "      \"type\": 5,\n"
                    "      \"size\": 0,\n"
                    "      \"values\": [-7]\n"
                    "    },\n"
                    "    {\n"
                    "      \"name\": \"Note\",\n"
                    "      \"type\": 12,\n"
                    "      \"size\": 1,\n"
                    "      \"values\": [\"Say \\\"hi\\\"\\n\xC3\xA9\"]\n"
                    "    },\n"
                    "    {\n"
                    "      \"name\": \"Amount\",\n"
                    "      \"type\": 8,\n"
                    "      \"size\": 0,\n"
                    "      \"values\": [0.1]\n"
                    "    },\n"
                    "    {\n"
                    "      \"name\": \"Day\",\n"
                    "      \"type\": 10,\n"
                    "      \"size\": 0,\n"
                    "      \"values\": [\"2001-02-03T14:15:16\"]\n"
                    "    }\n"
                    "  ]\n"
                    "}\n");
}

// Lets Qt's parser judge the output instead of comparing text, so this test holds whichever
// escapes the writer picks.
TEST(ControlReport, TheOutputIsValidJsonForAnyText)
{
    ControlReport report;
    report.formula = std::u16string(u"\u0001\u001F\t\\/\"") + char16_t(0xD800);  // controls, a lone surrogate
    report.sql = u"";
    report.accepted = false;
    ReportedField field;
    // JSON has no infinity, so the writer needs a substitute for it; the same goes for the two
    // values after it.
    field.values.push_back(com::OwnedVariant::Double(std::numeric_limits<double>::infinity()));
    field.values.push_back(com::OwnedVariant::Date(1e9));  // no calendar date
    field.values.push_back(com::OwnedVariant());
    report.fields.push_back(std::move(field));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(ReportJson(report)), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject object = document.object();
    // Five characters are compared: U+0001, U+001F, tab, backslash and slash. The quote after them
    // is covered by the successful parse, and a lone surrogate has no valid UTF-8 form to compare
    // with.
    EXPECT_EQ(object.value("formula").toString().left(5), QString::fromUtf16(u"\u0001\u001F\t\\/"));
    EXPECT_EQ(object.value("accepted"), QJsonValue(false));
    EXPECT_TRUE(object.value("ranges").toArray().isEmpty());
    const QJsonArray values = object.value("fields").toArray().at(0).toObject().value("values").toArray();
    // A value that cannot be written still takes its place as null, so the indices of its
    // neighbours do not shift. This is an ASSERT because the loop below would pass on an empty
    // array.
    ASSERT_EQ(values.size(), 3);
    for (const QJsonValue& value : values)
        EXPECT_TRUE(value.isNull());
}

// Every kind of value the report holds, as hosts read it today: integers
// of every width and sign, numbers at the edges of a double, texts that
// need escaping, dates, and values the report cannot write.
ControlReport EveryValueType()
{
    ControlReport report;
    // Quote, backslash and control characters must be escaped. The slash, U+007F, U+00E9, U+2028
    // and the emoji, a surrogate pair in UTF-16, are expected unescaped, as plain UTF-8.
    report.formula = u"{Name} = \"a\\b\"\n\t\u0001\u001F/\u007F\u00E9\u2028\U0001F600";
    report.sql = u"Name = 'x'";
    report.accepted = true;
    ReportedRange range;
    range.field = u"Name";
    range.operation = 2;
    range.selectWithinRange = true;
    range.inclusive = true;
    range.values = {u"\"quoted\"", u"line\nbreak", u"\U0001F600", u""};
    report.ranges.push_back(range);
    // An untouched range pins the defaults: empty field, operation 0, both flags false and
    // "values": [] on a single line.
    report.ranges.push_back(ReportedRange{});
    // Appends a field named after its position, F0 to F7. The name has a single digit, so the
    // scheme holds for ten fields; an eleventh would be called "F:".
    const auto field = [&](std::int32_t type, std::vector<com::OwnedVariant> values) {
        ReportedField reported;
        reported.name = u"F" + std::u16string(1, char16_t(u'0' + report.fields.size()));
        reported.type = type;
        reported.size = 4;
        reported.values = std::move(values);
        report.fields.push_back(std::move(reported));
    };
    std::vector<com::OwnedVariant> values;
    // The field's type decides how the bits are read. In an unsigned 16-bit field -1 prints as
    // 65535 and -32768 as 32768.
    values.push_back(com::OwnedVariant::Int16(-1));
    values.push_back(com::OwnedVariant::Int16(std::numeric_limits<SHORT>::min()));
    field(vqInt16uField, std::move(values));
    // The vector was moved from; clear() gives it a known state before it is filled again.
    values.clear();
    // The same two variants in a signed field keep their sign: -1 and -32768.
    values.push_back(com::OwnedVariant::Int16(-1));
    values.push_back(com::OwnedVariant::Int16(std::numeric_limits<SHORT>::min()));
    field(vqInt16sField, std::move(values));
    values.clear();
    // The same at 32 bits: -1 prints as 4294967295 and the minimum as 2147483648, which no longer
    // fits a LONG.
    values.push_back(com::OwnedVariant::Int32(-1));
    values.push_back(com::OwnedVariant::Int32(std::numeric_limits<LONG>::min()));
    field(vqInt32uField, std::move(values));
    values.clear();
    values.push_back(com::OwnedVariant::Int32(std::numeric_limits<LONG>::min()));
    values.push_back(com::OwnedVariant::Int32(std::numeric_limits<LONG>::max()));
    field(vqInt32sField, std::move(values));
    values.clear();
    // Numbers print in the shortest form that reads back as the same double. -0.0 loses its sign,
    // 1e15 is written out in full and 1e21 takes an exponent. 9007199254740993 is 2^53 + 1, which
    // a double cannot hold, so it is already 9007199254740992 before the report sees it.
    for (const double number : {0.1, -0.0, 1.5, 1e15, 1e21, 1e300, 5e-324, 9007199254740993.0, -123456789.125})
        values.push_back(com::OwnedVariant::Double(number));
    // A float is widened to double first, which exposes its rounding: 0.10000000149011612, not
    // 0.1.
    values.push_back(com::OwnedVariant::Float(0.1F));
    values.push_back(com::OwnedVariant::Double(std::numeric_limits<double>::quiet_NaN()));
    field(vqNumberField, std::move(values));
    values.clear();
    // Expected as JSON true and false, not as the -1 and 0 that a VARIANT_BOOL holds.
    values.push_back(com::OwnedVariant::Bool(true));
    values.push_back(com::OwnedVariant::Bool(false));
    field(vqBooleanField, std::move(values));
    values.clear();
    // 0.59375 of a day is 14.25 hours. The other two dates are the first and the last day that an
    // automation date can hold.
    values.push_back(com::OwnedVariant::Date(36925.59375));       // 2001-02-03 14:15
    values.push_back(com::OwnedVariant::Date(-657434.0));         // 0100-01-01
    // The fraction comes to 86399.0004 seconds, which must stay 23:59:59 and not spill over into
    // the year 10000.
    values.push_back(com::OwnedVariant::Date(2958465.99998843));  // 9999-12-31 23:59:59
    field(vqDateTimeField, std::move(values));
    values.clear();
    // Covers the short escapes \r, \n, \b and \f; the emoji stays as its four UTF-8 bytes.
    values.push_back(com::OwnedVariant::String(u"Say \"hi\"\r\n\\ \b\f\U0001F600"));
    values.push_back(com::OwnedVariant());
    // Automation passes this error for an omitted argument. It prints as null, just like the empty
    // variant before it.
    values.push_back(com::OwnedVariant::Error(DISP_E_PARAMNOTFOUND));
    field(vqStringField, std::move(values));
    // resourceDirectory, refusal and missingBitmaps stay unset, which pins their defaults: null,
    // null and an empty array.
    LanguageReport language;
    // Has to print unsigned, as 4294967295, whereas the LONG minimum in missingStrings below keeps
    // its minus sign.
    language.localeId = std::numeric_limits<ULONG>::max();
    language.resourceLanguage = 1031;
    language.resourceModule = u"/tmp/\u00FC/Movrel_res.ocx";
    language.operators = {u"ist gleich", u"\"x\""};
    language.missingStrings = {10250, std::numeric_limits<LONG>::min()};
    language.componentModule = u"/lib/libmovrel.so";
    report.language = language;
    return report;
}

// The text is compared byte for byte, so a change in spacing, key order or number format fails
// here even if the JSON still means the same.
TEST(ControlReport, WritesEveryValueTypeAsHostsReadIt)
{
    EXPECT_EQ(ReportJson(EveryValueType()),
              "{\n"
              "  \"formula\": \"{Name} = \\\"a\\\\b\\\"\\n\\t\\u0001\\u001f/\x7F\xC3\xA9\xE2\x80\xA8"
              "\xF0\x9F\x98\x80\",\n"
              "  \"sql\": \"Name = 'x'\",\n"
              "  \"accepted\": true,\n"
              "  \"ranges\": [\n"
              "    {\n"
              "      \"field\": \"Name\",\n"
              "      \"operation\": 2,\n"
              "      \"selectWithinRange\": true,\n"
              "      \"inclusive\": true,\n"
              "      \"values\": [\"\\\"quoted\\\"\", \"line\\nbreak\", \"\xF0\x9F\x98\x80\", \"\"]\n"
              "    },\n"
              "    {\n"
              "      \"field\": \"\",\n"
              "      \"operation\": 0,\n"
              "      \"selectWithinRange\": false,\n"
              "      \"inclusive\": false,\n"
              "      \"values\": []\n"
              "    }\n"
              "  ],\n"
              "  \"fields\": [\n"
              "    {\n"
              "      \"name\": \"F0\",\n"
              "      \"type\": 4,\n"
              "      \"size\": 4,\n"
              "      \"values\": [65535, 32768]\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"F1\",\n"
              "      \"type\": 3,\n"
              "      \"size\": 4,\n"
              "      \"values\": [-1, -32768]\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"F2\",\n"
              "      \"type\": 6,\n"
              "      \"size\": 4,\n"
              "      \"values\": [4294967295, 2147483648]\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"F3\",\n"
              "      \"type\": 5,\n"
              "      \"size\": 4,\n"
              "      \"values\": [-2147483648, 2147483647]\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"F4\",\n"
              "      \"type\": 7,\n"
              "      \"size\": 4,\n"
              "      \"values\": [0.1, 0, 1.5, 1000000000000000, 1e+21, 1e+300, 5e-324, 9007199254740992, "
              "-123456789.125, 0.10000000149011612, null]\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"F5\",\n"
              "      \"type\": 9,\n"
              "      \"size\": 4,\n"
              "      \"values\": [true, false]\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"F6\",\n"
              "      \"type\": 16,\n"
              "      \"size\": 4,\n"
              "      \"values\": [\"2001-02-03T14:15:00\", \"0100-01-01T00:00:00\", \"9999-12-31T23:59:59\"]\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"F7\",\n"
              "      \"type\": 12,\n"
              "      \"size\": 4,\n"
              "      \"values\": [\"Say \\\"hi\\\"\\r\\n\\\\ \\b\\f\xF0\x9F\x98\x80\", null, null]\n"
              "    }\n"
              "  ],\n"
              "  \"language\": {\n"
              "    \"localeId\": 4294967295,\n"
              "    \"resourceLanguage\": 1031,\n"
              "    \"resourceModule\": \"/tmp/\xC3\xBC/Movrel_res.ocx\",\n"
              "    \"resourceDirectory\": null,\n"
              "    \"refusal\": null,\n"
              "    \"operators\": [\"ist gleich\", \"\\\"x\\\"\"],\n"
              "    \"missingStrings\": [10250, -2147483648],\n"
              "    \"missingBitmaps\": [],\n"
              "    \"componentModule\": \"/lib/libmovrel.so\"\n"
              "  }\n"
              "}\n");
}

// The same language object as in the whole report, alone at the top level.
TEST(ControlReport, WritesTheLanguageAloneInTheSameWay)
{
    const std::string report = ReportJson(EveryValueType());
    // The newline and the two spaces tie the match to a key at the top level. Text inside a value
    // cannot match, because its newlines are escaped.
    const std::size_t language = report.find("\n  \"language\": {");
    // Without a match, substr would throw std::out_of_range instead of giving a readable failure.
    ASSERT_NE(language, std::string::npos);
    // "language" is the last key, so the rest of the report already ends with the closing brace of
    // the document; putting "{" in front makes it complete.
    EXPECT_EQ(LanguageOnlyJson(*EveryValueType().language), "{" + report.substr(language));
}

}  // namespace
}  // namespace movrel::host
