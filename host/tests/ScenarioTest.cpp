#include "host/Scenario.h"

#include "host/HostErrors.h"
#include "platform/com/VariantTime.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace movrel::host {
namespace {

DATE DateOf(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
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
    const Scenario scenario =
        ParseScenario(R"({"fields": [{"name": "Country", "type": 12, "size": 20, "values": ["USA", "CAN"]}],
        "ranges": [{"field": "Country", "operation": 2, "selectWithinRange": false, "inclusive": true, "values": ["USA"]}],
        "searchMode": 3})");
    ASSERT_EQ(scenario.fields.size(), 1u);
    const ScenarioField& field = scenario.fields[0];
    EXPECT_EQ(field.name, u"Country");
    EXPECT_EQ(field.type, 12);
    EXPECT_EQ(field.size, 20);
    ASSERT_EQ(field.values.size(), 2u);
    EXPECT_EQ(field.values[0].type, VT_BSTR);
    EXPECT_EQ(field.values[0].text, u"USA");
    EXPECT_EQ(field.values[1].text, u"CAN");
    ASSERT_EQ(scenario.ranges.size(), 1u);
    const ScenarioRange& range = scenario.ranges[0];
    EXPECT_EQ(range.field, u"Country");
    EXPECT_EQ(range.operation, 2);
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

    const Scenario bare = ParseScenario(R"({"fields": [{"name": "Qty"}], "ranges": [{"field": "Qty"}]})");
    ASSERT_EQ(bare.fields.size(), 1u);
    EXPECT_FALSE(bare.fields[0].type);
    EXPECT_FALSE(bare.fields[0].size);
    ASSERT_EQ(bare.ranges.size(), 1u);
    EXPECT_FALSE(bare.ranges[0].operation);
    EXPECT_FALSE(bare.ranges[0].selectWithinRange);
    EXPECT_FALSE(bare.ranges[0].inclusive);
}

TEST(Scenario, AStringFieldWithoutASizeKeepsItsLongestValue)
{
    const Scenario scenario = ParseScenario(
        R"({"fields": [{"name": "City", "type": 12, "values": ["Rome", "Zürich", "Ulm"]},
                       {"name": "Empty", "type": 12},
                       {"name": "Qty", "type": 5, "values": [1]}]})");
    EXPECT_EQ(scenario.fields[0].size, 6);
    EXPECT_EQ(scenario.fields[1].size, 0);
    EXPECT_FALSE(scenario.fields[2].size) << "only string fields get a size of their own";
}

TEST(Scenario, BrowseValuesTakeTheirFieldsVariantType)
{
    const Scenario scenario = ParseScenario(R"({"fields": [
        {"name": "I8", "type": 1, "values": [-5, 200]},
        {"name": "I32", "type": 5, "values": [2147483647, -2147483648]},
        {"name": "Amount", "type": 8, "values": [12.5, 7]},
        {"name": "Number", "type": 7, "values": [1e300]},
        {"name": "Day", "type": 10, "values": ["2001-02-03", "2001-02-03T14:15:16"]},
        {"name": "Stamp", "type": 16, "values": ["1899-12-30T06:00:00", "0100-01-01"]}]})");
    const auto& fields = scenario.fields;
    EXPECT_EQ(fields[0].values[0].type, VT_I4);
    EXPECT_EQ(fields[0].values[0].integer, -5);
    EXPECT_EQ(fields[0].values[1].integer, 200) << "the component keeps what its type can";
    EXPECT_EQ(fields[1].values[0].integer, 2147483647);
    EXPECT_EQ(fields[1].values[1].integer, -2147483647 - 1);
    EXPECT_EQ(fields[2].values[0].type, VT_R8);
    EXPECT_EQ(fields[2].values[0].number, 12.5);
    EXPECT_EQ(fields[2].values[1].number, 7.0) << "an integer is a number too";
    EXPECT_EQ(fields[3].values[0].number, 1e300);
    EXPECT_EQ(fields[4].values[0].type, VT_DATE);
    EXPECT_EQ(fields[4].values[0].date, DateOf(2001, 2, 3));
    EXPECT_EQ(fields[4].values[1].date, DateOf(2001, 2, 3, 14, 15, 16));
    EXPECT_EQ(fields[5].values[0].date, 0.25);
    EXPECT_EQ(fields[5].values[1].date, DateOf(100, 1, 1));
}

struct BadScenario {
    const char* json;
    const char* message;  // a part of the message
};

std::ostream& operator<<(std::ostream& out, const BadScenario& bad)
{
    return out << bad.json;
}

class BadScenarios : public ::testing::TestWithParam<BadScenario> {};

TEST_P(BadScenarios, AreRefusedWithAMessageThatSaysWhereAndWhy)
{
    try {
        ParseScenario(GetParam().json);
        FAIL() << "accepted: " << GetParam().json;
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << "message: " << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenario, BadScenarios,
    ::testing::Values(
        BadScenario{"", "not valid JSON at line 1, column 1"},
        BadScenario{"{\n  \"fields\": [,]\n}", "not valid JSON at line 2, column "},
        BadScenario{"{\"fields\": [] \"ranges\": []}", "not valid JSON"}, BadScenario{"\xff\xfe", "not valid JSON"},
        BadScenario{"[]", "a scenario is a JSON object"},
        BadScenario{R"({"field": []})", "unknown key \"field\" (known: fields, ranges, searchMode)"},
        BadScenario{R"({"fields": 5})", "fields: expected an array, got 5"},
        BadScenario{R"({"fields": ["Country"]})", "fields[0]: expected an object, got \"Country\""},
        BadScenario{R"({"fields": [{"type": 12}]})", "fields[0]: a field needs a \"name\""},
        BadScenario{R"({"fields": [{"name": 5}]})", "fields[0].name: expected a string, got 5"},
        BadScenario{R"({"fields": [{"name": "A", "colour": 1}]})", "fields[0]: unknown key \"colour\""},
        BadScenario{R"({"fields": [{"name": "A", "type": "string"}]})",
                    "fields[0].type: expected a field type (VQFieldValueType) from 1 to 22, got \"string\""},
        BadScenario{R"({"fields": [{"name": "A", "type": 0}]})", "fields[0].type: expected a field type"},
        BadScenario{R"({"fields": [{"name": "A", "type": 23}]})", "got 23"},
        BadScenario{R"({"fields": [{"name": "A", "type": 12.5}]})", "got 12.5"},
        BadScenario{R"({"fields": [{"name": "A", "size": -1}]})", "fields[0].size: expected a size"},
        BadScenario{R"({"fields": [{"name": "A", "type": 12, "values": "USA"}]})",
                    "fields[0].values: expected an array"},
        BadScenario{R"({"fields": [{"name": "A", "values": ["x"]}]})", "field \"A\" has no \"type\""},
        BadScenario{R"({"fields": [{"name": "A", "type": 5, "values": [1.5]}]})",
                    "fields[0].values[0]: expected an integer from -2147483648 to 2147483647, got 1.5"},
        BadScenario{R"({"fields": [{"name": "A", "type": 3, "values": [3000000000]}]})", "got 3000000000"},
        BadScenario{R"({"fields": [{"name": "A", "type": 1, "values": ["5"]}]})", "got \"5\""},
        BadScenario{R"({"fields": [{"name": "A", "type": 7, "values": ["5"]}]})",
                    "fields[0].values[0]: expected a number, got \"5\""},
        BadScenario{R"({"fields": [{"name": "A", "type": 12, "values": ["x", 5]}]})",
                    "fields[0].values[1]: expected a string, got 5"},
        BadScenario{R"({"fields": [{"name": "A", "type": 12, "values": [null]}]})", "got null"},
        BadScenario{R"({"fields": [{"name": "A", "type": 10, "values": ["03/02/2001"]}]})",
                    "expected a date YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, got \"03/02/2001\""},
        BadScenario{R"({"fields": [{"name": "A", "type": 10, "values": ["2001-02-30"]}]})",
                    "\"2001-02-30\" is not a date"},
        BadScenario{R"({"fields": [{"name": "A", "type": 16, "values": ["2001-02-03T24:00:00"]}]})", "is not a date"},
        BadScenario{R"({"fields": [{"name": "A", "type": 16, "values": ["0099-12-31"]}]})", "is not a date"},
        BadScenario{R"({"fields": [{"name": "A", "type": 10, "values": [20010203]}]})", "expected a date"},
        BadScenario{R"({"fields": [{"name": "Paid", "type": 9, "values": [true]}]})",
                    "field \"Paid\" is of type 9, which takes no browse values"},
        BadScenario{R"({"ranges": {}})", "ranges: expected an array, got an object"},
        BadScenario{R"({"ranges": [{"operation": 2}]})", "ranges[0]: a range needs a \"field\""},
        BadScenario{R"({"ranges": [{"field": "Country"}]})",
                    "ranges[0].field: unknown field name \"Country\" (the scenario's fields: none)"},
        BadScenario{R"({"fields": [{"name": "Country"}, {"name": "Qty"}], "ranges": [{"field": "country"}]})",
                    "unknown field name \"country\" (the scenario's fields: \"Country\", \"Qty\")"},
        BadScenario{R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "operation": 19}]})",
                    "ranges[0].operation: expected an operation (VQSelectionOperation) from 1 to 18, got 19"},
        BadScenario{R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "inclusive": 1}]})",
                    "ranges[0].inclusive: expected true or false, got 1"},
        BadScenario{R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "selectWithinRange": "yes"}]})",
                    "ranges[0].selectWithinRange: expected true or false"},
        BadScenario{R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "values": [5]}]})",
                    "ranges[0].values[0]: expected a string, got 5"},
        BadScenario{R"({"fields": [{"name": "A"}], "ranges": [{"field": "A", "value": "5"}]})",
                    "ranges[0]: unknown key \"value\""},
        BadScenario{R"({"searchMode": "search"})", "searchMode: expected an integer"},
        BadScenario{R"({"searchMode": true})", "searchMode: expected an integer"}));

}  // namespace
}  // namespace movrel::host
