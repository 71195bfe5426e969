/*
 * Checks how scenario JSON text becomes a Scenario, and how the bytes of that text are read from a
 * file before parsing. Accepted texts go through ParseScenario and are compared member by member,
 * including the warnings they leave; rejected texts go as tables of rows through one helper that
 * expects an InputError and looks for a given part of its message. A small fixture writes files to
 * a temporary directory for the tests of ReadScenarioInput, which check the size limit, NUL bytes
 * and a missing file. Message wording is part of what is checked, so rewording an error or a
 * warning in the parser means changing the rows here too.
 */
#include "host/Scenario.h"

#include "host/HostErrors.h"
#include "model/SelectionOperation.h"
#include "model/ValueTypes.h"
#include "platform/com/VariantTime.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace movrel::host {
namespace {

// Builds the expected date through the system's own conversion, so the parser's result is compared
// with an independent one. The time defaults to midnight, which gives a whole number of days. The
// check is an EXPECT because gtest's ASSERT macros need a function that returns void; if the
// conversion fails, the failure is recorded and the test goes on.
DATE DateOf(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
    // Zeroed first, because the day of the week and the milliseconds are not set below.
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    DATE date = 0;
    EXPECT_TRUE(SystemTimeToVariantTime(&time, &date));
    return date;
}

TEST(Scenario, ReadsTheDocumentedShape)
{
    // The numeric codes in the text are compared with the enumerators further down, so this also
    // pins type 12 to vqStringField and operation 2 to vqSelectEqual.
    const Scenario scenario =
        ParseScenario(R"({"fields": [{"name": "Country", "type": 12, "size": 20, "values": ["USA", "CAN"]}],
        "ranges": [{"field": "Country", "operation": 2, "selectWithinRange": false, "inclusive": true, "values": ["USA"]}],
        "searchMode": 3})");
    // An ASSERT rather than an EXPECT: with a wrong count the test must stop here, since the next
    // line indexes the vector.
    ASSERT_EQ(scenario.fields.size(), 1u);
    const ScenarioField& field = scenario.fields[0];
    EXPECT_EQ(field.name, u"Country");
    EXPECT_EQ(field.type, vqStringField);
    EXPECT_EQ(field.size, 20);
    ASSERT_EQ(field.values.size(), 2u);
    EXPECT_EQ(field.values[0].type, VT_BSTR);
    EXPECT_EQ(field.values[0].text, u"USA");
    EXPECT_EQ(field.values[1].text, u"CAN");
    ASSERT_EQ(scenario.ranges.size(), 1u);
    const ScenarioRange& range = scenario.ranges[0];
    EXPECT_EQ(range.field, u"Country");
    EXPECT_EQ(range.operation, vqSelectEqual);
    EXPECT_EQ(range.selectWithinRange, false);
    EXPECT_EQ(range.inclusive, true);
    EXPECT_EQ(range.values, std::vector<std::u16string>{u"USA"});
    EXPECT_EQ(scenario.searchMode, 3);
}

TEST(Scenario, EverythingButNamesIsOptional)
{
    const Scenario empty = ParseScenario("{}");
    EXPECT_TRUE(empty.fields.empty());
    EXPECT_TRUE(empty.ranges.empty());
    EXPECT_FALSE(empty.searchMode);

    // A range has to name a field that the scenario declares, so the barest range still needs the
    // field entry "Qty" beside it.
    const Scenario bare = ParseScenario(R"({"fields": [{"name": "Qty"}], "ranges": [{"field": "Qty"}]})");
    ASSERT_EQ(bare.fields.size(), 1u);
    EXPECT_FALSE(bare.fields[0].type);
    EXPECT_FALSE(bare.fields[0].size);
    ASSERT_EQ(bare.ranges.size(), 1u);
    EXPECT_FALSE(bare.ranges[0].operation);
    EXPECT_FALSE(bare.ranges[0].selectWithinRange);
    EXPECT_FALSE(bare.ranges[0].inclusive);
}

// The selection text a saved selection carries is for its readers: a
// formula that says something else changes nothing.
TEST(Scenario, AFormulaIsReadAsTextAndIgnored)
{
    const Scenario scenario = ParseScenario(
        R"({"formula": "{Qty} = 99", "fields": [{"name": "Qty"}], "ranges": [{"field": "Qty", "values": ["5"]}]})");
    ASSERT_EQ(scenario.ranges.size(), 1u);
    EXPECT_EQ(scenario.ranges[0].values, std::vector<std::u16string>{u"5"});
    // "formula" is one of the known keys, so it causes neither the refusal an unknown key gets nor
    // a warning.
    EXPECT_TRUE(scenario.warnings.empty());
}

TEST(Scenario, AStringFieldWithoutASizeKeepsItsLongestValue)
{
    const Scenario scenario = ParseScenario(
        R"({"fields": [{"name": "City", "type": 12, "values": ["Rome", "Zürich", "Ulm"]},
                       {"name": "Empty", "type": 12},
                       {"name": "Qty", "type": 5, "values": [1]}]})");
    // The size counts characters of the decoded text, not bytes of the JSON: "Zürich" has 6
    // characters but takes 7 bytes in UTF-8. It beats "Rome" with 4 and "Ulm" with 3.
    EXPECT_EQ(scenario.fields[0].size, 6);
    // A string field with no values still gets a size, and the longest of no values is 0.
    EXPECT_EQ(scenario.fields[1].size, 0);
    EXPECT_FALSE(scenario.fields[2].size) << "only string fields get a size of their own";
}

TEST(Scenario, BrowseValuesTakeTheirFieldsVariantType)
{
    const Scenario scenario = ParseScenario(R"({"fields": [
        {"name": "I8", "type": 2, "values": [5, 200]},
        {"name": "I32", "type": 5, "values": [2147483647, -2147483648]},
        {"name": "Amount", "type": 8, "values": [12.5, 7]},
        {"name": "Number", "type": 7, "values": [1e300]},
        {"name": "Day", "type": 10, "values": ["2001-02-03", "2001-02-03T14:15:16"]},
        {"name": "Stamp", "type": 16, "values": ["1899-12-30T06:00:00", "0100-01-01"]}]})");
    const auto& fields = scenario.fields;
    // The field's type picks both the variant type and the member that holds the value: integer
    // for VT_I4, number for VT_R8, date for VT_DATE, text for VT_BSTR. An 8-bit field such as this
    // one is held as VT_I4 as well.
    EXPECT_EQ(fields[0].values[0].type, VT_I4);
    EXPECT_EQ(fields[0].values[0].integer, 5);
    EXPECT_EQ(fields[0].values[1].integer, 200);
    EXPECT_EQ(fields[1].values[0].integer, 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
    // literal would not give an int.
    EXPECT_EQ(fields[1].values[1].integer, -2147483647 - 1);
    EXPECT_EQ(fields[2].values[0].type, VT_R8);
    EXPECT_EQ(fields[2].values[0].number, 12.5);
    EXPECT_EQ(fields[2].values[1].number, 7.0) << "an integer is a number too";
    EXPECT_EQ(fields[3].values[0].number, 1e300);
    EXPECT_EQ(fields[4].values[0].type, VT_DATE);
    EXPECT_EQ(fields[4].values[0].date, DateOf(2001, 2, 3));
    // The comparison is exact, although 14:15:16 is no exact binary fraction of a day. The
    // parser's arithmetic therefore has to give the very same double as the system's conversion.
    EXPECT_EQ(fields[4].values[1].date, DateOf(2001, 2, 3, 14, 15, 16));
    // Automation dates count days from 1899-12-30, so that day is 0 and six hours are 6 / 24 =
    // 0.25.
    EXPECT_EQ(fields[5].values[0].date, 0.25);
    // The first day an automation date can express; the day before it, 0099-12-31, is among the
    // refused dates below.
    EXPECT_EQ(fields[5].values[1].date, DateOf(100, 1, 1));
}

// Every scenario that is wrong, or that the reader would otherwise change
// without a word, is refused with a message that names the place.
struct Refusal {
    // Used in failure output alone, to tell which row of the table went wrong.
    const char* label;
    // Ends at the first NUL byte, being a plain C string. The rows about NUL characters therefore
    // write the JSON escape inside a raw string, where it stays six ordinary characters until the
    // parser decodes it.
    const char* json;
    const char* message;  // a part of the message
};

// Runs each row on its own: a text that is accepted or a message that does not match is recorded,
// and the loop goes on to the next row. An exception of a type other than InputError is not caught
// here; it ends the whole test, and the rows after it are not tried.
void ExpectRefused(const std::vector<Refusal>& refusals)
{
    for (const Refusal& given : refusals) {
        try {
            ParseScenario(given.json);
            // Reached when ParseScenario returns instead of throwing, which is the failure this
            // helper looks for.
            ADD_FAILURE() << given.label << ": accepted " << given.json;
        } catch (const InputError& error) {
            // Looks for a part of the message, so a row can pin just the place or just the reason
            // and leave the rest free.
            EXPECT_NE(std::string(error.what()).find(given.message), std::string::npos)
                << given.label << ": " << given.json << "\nmessage: " << error.what();
        }
    }
}

// What is not JSON, or not a scenario's object, is refused.
TEST(ScenarioRefusal, WhatIsNoScenarioIsRefused)
{
    ExpectRefused({
        {"empty input", "", "not valid JSON at line 1, column 1"},
        {"a stray comma", "{\n  \"fields\": [,]\n}", "not valid JSON at line 2, column "},
        {"a missing comma", "{\"fields\": [] \"ranges\": []}", "not valid JSON"},
        {"bytes that are no UTF-8", "\xff\xfe", "not valid JSON"},
        {"an array", "[]", "a scenario is a JSON object"},
        {"an unknown key", R"({"field": []})", "unknown key \"field\" (known: fields, ranges, searchMode, formula)"},
        {"a formula that is no text", R"({"formula": 5})", "formula: expected a string, got 5"},
        {"a text search mode", R"({"searchMode": "search"})", "searchMode: expected an integer"},
        {"a Boolean search mode", R"({"searchMode": true})", "searchMode: expected an integer"},
    });
}

// A field entry is an object with a name and the documented keys.
TEST(ScenarioRefusal, AFieldOfTheWrongShapeIsRefused)
{
    // Places in messages are paths with indexes from 0, such as fields[0].name. A type has to be
    // an integer of 32 bits, but it need not be a known code: unknown ones pass with a warning, as
    // a later test shows. Values need a type because the type decides how they are read.
    ExpectRefused({
        {"fields not an array", R"({"fields": 5})", "fields: expected an array, got 5"},
        {"a field not an object", R"({"fields": ["Country"]})", "fields[0]: expected an object, got \"Country\""},
        {"a field without a name", R"({"fields": [{"type": 12}]})", "fields[0]: a field needs a \"name\""},
        {"a name not a text", R"({"fields": [{"name": 5}]})", "fields[0].name: expected a string, got 5"},
        {"an unknown key", R"({"fields": [{"name": "A", "colour": 1}]})", "fields[0]: unknown key \"colour\""},
        {"a type not a number", R"({"fields": [{"name": "A", "type": "string"}]})",
         "fields[0].type: expected a VQFieldValueType code from -2147483648 to 2147483647, got \"string\""},
        {"a type not an integer", R"({"fields": [{"name": "A", "type": 12.5}]})", "got 12.5"},
        {"a negative size", R"({"fields": [{"name": "A", "size": -1}]})", "fields[0].size: expected a size"},
        {"values not an array", R"({"fields": [{"name": "A", "type": 12, "values": "USA"}]})",
         "fields[0].values: expected an array"},
        {"values without a type", R"({"fields": [{"name": "A", "values": ["x"]}]})", "field \"A\" has no \"type\""},
        {"an empty name", R"({"fields": [{"name": ""}]})", "fields[0].name: a field name may not be empty"},
    });
}

// A browse value is what its field's type takes, nothing converted.
TEST(ScenarioRefusal, ABrowseValueOfTheWrongKindIsRefused)
{
    // Nothing is converted between JSON kinds: the text "5" is refused for types 1 and 7, and the
    // number 5 for type 12. Types 9 and 0 take no values at all; type 0 without values is accepted
    // with a warning.
    ExpectRefused({
        {"a fraction for an integer", R"({"fields": [{"name": "A", "type": 5, "values": [1.5]}]})",
         "fields[0].values[0]: expected an integer of field \"A\"'s type 5 from -2147483648 to 2147483647, got 1.5"},
        {"a text for an integer", R"({"fields": [{"name": "A", "type": 1, "values": ["5"]}]})", "got \"5\""},
        {"a text for a number", R"({"fields": [{"name": "A", "type": 7, "values": ["5"]}]})",
         "fields[0].values[0]: expected a number, got \"5\""},
        {"a number for a text", R"({"fields": [{"name": "A", "type": 12, "values": ["x", 5]}]})",
         "fields[0].values[1]: expected a string, got 5"},
        {"null for a text", R"({"fields": [{"name": "A", "type": 12, "values": [null]}]})", "got null"},
        {"a number for a date", R"({"fields": [{"name": "A", "type": 10, "values": [20010203]}]})", "expected a date"},
        {"a value for a Boolean field", R"({"fields": [{"name": "Paid", "type": 9, "values": [true]}]})",
         "field \"Paid\" is of type 9, which takes no browse values"},
        {"a value for type 0", R"({"fields": [{"name": "A", "type": 0, "values": [1]}]})",
         "field \"A\" is of type 0, which takes no"},
    });
}

// An integer browse value fits the bits and sign of its field's type.
TEST(ScenarioRefusal, AnIntegerOutsideItsFieldsTypeIsRefused)
{
    // The range check has to come before any narrowing. The low 16 bits of 3000000000 are 24064,
    // which would pass as a signed 16-bit value, and the low 32 bits of 4294967296 are 0. The
    // message must show the number as it was written. Most other rows sit one step outside a
    // limit, such as 128 for -128 to 127.
    ExpectRefused({
        {"16 bits signed, 3000000000", R"({"fields": [{"name": "A", "type": 3, "values": [3000000000]}]})",
         "got 3000000000"},
        {"8 bits signed, 128", R"({"fields": [{"name": "A", "type": 1, "values": [127, 128]}]})",
         "fields[0].values[1]: expected an integer of field \"A\"'s type 1 from -128 to 127, got 128"},
        {"8 bits signed, -129", R"({"fields": [{"name": "A", "type": 1, "values": [-129]}]})",
         "from -128 to 127, got -129"},
        {"8 bits unsigned, 256", R"({"fields": [{"name": "A", "type": 2, "values": [256]}]})",
         "from 0 to 255, got 256"},
        {"8 bits unsigned, -1", R"({"fields": [{"name": "A", "type": 2, "values": [-1]}]})", "from 0 to 255, got -1"},
        {"16 bits signed, 32768", R"({"fields": [{"name": "A", "type": 3, "values": [32768]}]})",
         "from -32768 to 32767, got 32768"},
        {"16 bits unsigned, 65536", R"({"fields": [{"name": "A", "type": 4, "values": [65536]}]})",
         "from 0 to 65535, got 65536"},
        {"16 bits unsigned, -1", R"({"fields": [{"name": "A", "type": 4, "values": [-1]}]})",
         "from 0 to 65535, got -1"},
        {"32 bits unsigned, -1", R"({"fields": [{"name": "A", "type": 6, "values": [-1]}]})",
         "from 0 to 4294967295, got -1"},
        {"32 bits unsigned, 2^32", R"({"fields": [{"name": "A", "type": 6, "values": [4294967296]}]})",
         "got 4294967296"},
    });
}

// A date is written YYYY-MM-DD[THH:MM:SS] and is a day of the calendar (which skips 1582-10-05 to 1582-10-14).
TEST(ScenarioRefusal, ADateThatIsNoDayOfTheCalendarIsRefused)
{
    // Two checks with their own messages: "03/02/2001" fails on its form, while "2001-02-30" has
    // the right form but names no day. Hours end at 23, so 24:00:00 is not taken as the next
    // midnight. Both ends of the gap in 1582 are tried, the last one with a time, since a time of
    // day must not carry a date past the check.
    ExpectRefused({
        {"a date in another order", R"({"fields": [{"name": "A", "type": 10, "values": ["03/02/2001"]}]})",
         "expected a date YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, got \"03/02/2001\""},
        {"the 30th of February", R"({"fields": [{"name": "A", "type": 10, "values": ["2001-02-30"]}]})",
         "\"2001-02-30\" is not a date"},
        {"hour 24", R"({"fields": [{"name": "A", "type": 16, "values": ["2001-02-03T24:00:00"]}]})", "is not a date"},
        {"a year before 100", R"({"fields": [{"name": "A", "type": 16, "values": ["0099-12-31"]}]})", "is not a date"},
        {"the first day of the calendar's gap", R"({"fields": [{"name": "A", "type": 10, "values": ["1582-10-05"]}]})",
         "fields[0].values[0]: \"1582-10-05\" is not a date: the calendar goes from 1582-10-04 to 1582-10-15"},
        {"a day inside the gap", R"({"fields": [{"name": "A", "type": 10, "values": ["1582-10-10"]}]})",
         "\"1582-10-10\" is not a date"},
        {"the last day of the gap with a time",
         R"({"fields": [{"name": "A", "type": 16, "values": ["1582-10-14T12:00:00"]}]})", "is not a date"},
    });
}

// A range entry names one of the scenario's fields and has the documented keys.
TEST(ScenarioRefusal, ARangeOfTheWrongShapeIsRefused)
{
    // Field names are matched exactly, case included, and the message lists the names that would
    // have worked, or "none". The operation 4294967296 is 2^32, which would become 0 if it were
    // cut to 32 bits. Range values are texts whatever the field's type, so 5 is refused here where
    // "5" is accepted.
    ExpectRefused({
        {"ranges not an array", R"({"ranges": {}})", "ranges: expected an array, got an object"},
        {"a range without a field", R"({"ranges": [{"operation": 2}]})", "ranges[0]: a range needs a \"field\""},
        {"a field when there are none", R"({"ranges": [{"field": "Country"}]})",
         "ranges[0].field: unknown field name \"Country\" (the scenario's fields: none)"},
        {"a field name in other case",
         R"({"fields": [{"name": "Country"}, {"name": "Qty"}], "ranges": [{"field": "country"}]})",
         "unknown field name \"country\" (the scenario's fields: \"Country\", \"Qty\")"},
        {"an operation beyond 32 bits",
         R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "operation": 4294967296}]})",
         "ranges[0].operation: expected a VQSelectionOperation code from -2147483648 to 2147483647, got 4294967296"},
        {"inclusive not a Boolean", R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "inclusive": 1}]})",
         "ranges[0].inclusive: expected true or false, got 1"},
        {"selectWithinRange not a Boolean",
         R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "selectWithinRange": "yes"}]})",
         "ranges[0].selectWithinRange: expected true or false"},
        {"a number among the values", R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "values": [5]}]})",
         "ranges[0].values[0]: expected a string, got 5"},
        {"an unknown key", R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "value": "5"}]})",
         "ranges[0]: unknown key \"value\""},
    });
}

// Kept as written or refused, never changed: no key twice, no NUL, no lone surrogate.
TEST(ScenarioRefusal, AKeyGivenTwiceOrABrokenTextIsRefused)
{
    ExpectRefused({
        {"a key twice in the scenario", R"({"fields": [], "fields": [{"name": "A"}]})",
         "the key \"fields\" is given twice"},
        {"a key twice in a field", R"({"fields": [{"name": "A", "type": 12, "name": "B"}]})",
         "fields[0]: the key \"name\" is given twice"},
        {"a key twice, once escaped", R"({"fields": [{"name": "A", "n\u0061me": "B"}]})",
         "fields[0]: the key \"name\" is given twice"},
        {"a key twice in a range",
         R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "values": [], "values": ["x"]}]})",
         "ranges[0]: the key \"values\" is given twice"},
        {"a NUL in a field name", R"({"fields": [{"name": "Coun\u0000try"}]})",
         "fields[0].name: a text holds a NUL character (\\u0000)"},
        {"a NUL in a range value",
         R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "values": ["x", "\u0000"]}]})",
         "ranges[0].values[1]: a text holds a NUL character"},
        {"a NUL in a key", R"({"fie\u0000lds": []})", "a key holds a NUL character"},
        {"a lone high surrogate", R"({"fields": [{"name": "A\ud800"}]})",
         "fields[0].name: a text holds the lone surrogate \\uD800"},
        {"a lone low surrogate", R"({"fields": [{"name": "\uDC00A"}]})", "the lone surrogate \\uDC00"},
        {"surrogates in the wrong order", R"({"fields": [{"name": "\uDC00\uD800"}]})", "the lone surrogate \\uDC00"},
        {"a high surrogate at the end", R"({"fields": [{"name": "A\uD83D"}], "ranges": []})",
         "the lone surrogate \\uD83D"},
    });
}

TEST(Scenario, BrowseValuesAtTheEndsOfTheirTypesRangeAndTheCalendarsGapAreKept)
{
    // The counterpart of the refusals above: the outermost values that are still accepted. The two
    // texts are the same character, once as an escaped surrogate pair and once as plain UTF-8.
    const Scenario scenario = ParseScenario(R"({"fields": [
        {"name": "I8s", "type": 1, "values": [-128, 127]},
        {"name": "I8u", "type": 2, "values": [0, 255]},
        {"name": "I16s", "type": 3, "values": [-32768, 32767]},
        {"name": "I16u", "type": 4, "values": [0, 65535]},
        {"name": "I32u", "type": 6, "values": [0, 4294967295]},
        {"name": "Day", "type": 10, "values": ["1582-10-04", "1582-10-15"]},
        {"name": "Text", "type": 12, "values": ["\ud83d\ude00", "😀"]}]})");
    // Collects the integer member of each value of one field, so a whole list can be compared at
    // once. It suits the integer types alone; the last two fields are checked through date and
    // text.
    const auto values = [&](int field) {
        std::vector<LONG> integers;
        for (const BrowseValue& value : scenario.fields[field].values)
            integers.push_back(value.integer);
        return integers;
    };
    EXPECT_EQ(values(0), (std::vector<LONG>{-128, 127}));
    EXPECT_EQ(values(1), (std::vector<LONG>{0, 255}));
    EXPECT_EQ(values(2), (std::vector<LONG>{-32768, 32767}));
    EXPECT_EQ(values(3), (std::vector<LONG>{0, 65535}));
    // The value is kept in a signed 32-bit LONG, so 4294967295 (0xFFFFFFFF) reads back as -1.
    // Whoever uses the value needs the field's type to tell the two apart.
    EXPECT_EQ(values(4), (std::vector<LONG>{0, -1})) << "the bits of 4294967295";
    // The 15th directly follows the 4th in the calendar the parser accepts, yet the stored dates
    // differ by 15 - 4 = 11 days.
    EXPECT_EQ(scenario.fields[5].values[1].date - scenario.fields[5].values[0].date, 11.0)
        << "counted in the proleptic calendar of automation dates";
    // Decoding the pair: 0xD83D gives 0x3D * 0x400 = 0xF400, 0xDE00 gives 0x200, and with 0x10000
    // added the sum is 0x1F600.
    EXPECT_EQ(scenario.fields[6].values[0].text, u"\U0001F600");
    EXPECT_EQ(scenario.fields[6].values[1].text, u"\U0001F600");
    EXPECT_TRUE(scenario.warnings.empty());
}

TEST(Scenario, CodesOutsideTheEnumerationsPassOnWithAWarning)
{
    // Field B and its range use 22 and 18, the last codes of the two enumerations, and the others
    // lie outside them: 0 just below both, 99 above, and the smallest 32-bit integer, which is
    // still accepted as a type.
    const Scenario scenario = ParseScenario(R"({"fields": [{"name": "A", "type": 0}, {"name": "B", "type": 22},
        {"name": "C", "type": -2147483648}],
        "ranges": [{"field": "A", "operation": 99}, {"field": "B", "operation": 18}, {"field": "C", "operation": 0}]})");
    EXPECT_EQ(scenario.fields[0].type, 0);
    EXPECT_EQ(scenario.fields[1].type, vqUnknownField);
    EXPECT_EQ(scenario.fields[2].type, -2147483647 - 1);
    EXPECT_EQ(scenario.ranges[0].operation, 99);
    EXPECT_EQ(scenario.ranges[2].operation, 0);
    // The whole list is compared, so this also proves that B causes no warning and that warnings
    // come in the order fields, then ranges.
    EXPECT_EQ(scenario.warnings,
              (std::vector<std::string>{
                  "fields[0].type: 0 is not a VQFieldValueType value (1 to 22); passed on as it is",
                  "fields[2].type: -2147483648 is not a VQFieldValueType value (1 to 22); passed on as it is",
                  "ranges[0].operation: 99 is not a VQSelectionOperation value (1 to 18); passed on as it is",
                  "ranges[2].operation: 0 is not a VQSelectionOperation value (1 to 18); passed on as it is"}));
}

// Gives each test a directory of its own. Write puts a file there and returns its path, and
// RefusalOf turns the outcome of reading it into a string that can be compared directly.
class ScenarioInput : public ::testing::Test {
protected:
    // The file name is fixed, so a second call within one test replaces the first file. A failure
    // to open is recorded, not fatal, because the function has to return a path.
    std::string Write(const QByteArray& bytes)
    {
        const std::string path = m_directory.path().toStdString() + "/scenario.json";
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The data may still be in QFile's buffer after this call. The destructor closes and
        // flushes the file when the function returns, so the caller can read it at once.
        file.write(bytes);
        return path;
    }
    // Returns the message of the InputError, or a marker when the input was read. Static because
    // it needs nothing of the fixture; the limit is a parameter so that tests can use tiny files.
    static std::string RefusalOf(const std::string& name, qint64 limit)
    {
        try {
            ReadScenarioInput(name, limit);
        } catch (const InputError& error) {
            return error.what();
        }
        // Matches none of the messages the tests expect, so input that is wrongly accepted shows
        // up as a plain mismatch.
        return "(read)";
    }
    // Deletes the directory and its files when the fixture is destroyed after each test, so the
    // paths from Write hold just for that test.
    QTemporaryDir m_directory;
};

TEST_F(ScenarioInput, IsReadUpToTheLimitAndRefusedBeyondIt)
{
    // 100 spaces and the two braces make 102 bytes. A limit of 102 accepts them and 101 does not,
    // so the limit itself is still allowed. The size of 102 also shows that the reader hands back
    // the leading spaces.
    const std::string path = Write(QByteArray(100, ' ') + "{}");
    EXPECT_EQ(ReadScenarioInput(path, 102).size(), 102);
    EXPECT_EQ(RefusalOf(path, 101), path + ": larger than 101 bytes, the most a scenario may have");
    EXPECT_EQ(kMaxScenarioBytes, 256 * 1024 * 1024);
}

TEST_F(ScenarioInput, EndlessOrBinaryInputStopsAtItsFirstNulByte)
{
    // /dev/zero never ends: the first piece read already refuses it.
    EXPECT_EQ(RefusalOf("/dev/zero", kMaxScenarioBytes), "/dev/zero: byte 0 is a NUL byte: a scenario is JSON text");
    // The length is given because QByteArray would otherwise stop at the NUL. The JSON text takes
    // 14 bytes, 0 to 13, so the NUL is byte 14 and the total is 15.
    const std::string path = Write(QByteArray("{\"fields\": []}\0", 15));
    EXPECT_EQ(RefusalOf(path, kMaxScenarioBytes), path + ": byte 14 is a NUL byte: a scenario is JSON text");
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix. The reason after the colon is left unchecked.
    EXPECT_EQ(RefusalOf(path + ".missing", 10).rfind("cannot read " + path + ".missing: ", 0), 0u);
}

}  // namespace
}  // namespace movrel::host
