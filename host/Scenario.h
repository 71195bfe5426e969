// A scenario for the host program: the fields and conditions it describes to
// the control, read from JSON of this shape (every key but a field's "name"
// and a range's "field" may be left out):
//
//   {"fields": [{"name": "Country", "type": 12, "size": 20, "values": ["USA", "CAN"]}],
//    "ranges": [{"field": "Country", "operation": 2, "selectWithinRange": false,
//                "inclusive": false, "values": ["USA"]}],
//    "searchMode": 0}
//
// Types are VQFieldValueType values, operations VQSelectionOperation values.
// Browse values are checked against the field's type here, before anything
// reaches the component.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/Variant.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace movrel::host {

// A browse value in the VARIANT type its field takes: VT_I4 for the integer
// types, VT_R8 for numbers and currency amounts, VT_DATE for dates and
// date-times, VT_BSTR for strings.
struct BrowseValue {
    VARTYPE type = VT_EMPTY;
    LONG integer = 0;
    double number = 0.0;
    DATE date = 0.0;
    std::u16string text;
};

struct ScenarioField {
    std::u16string name;
    std::optional<std::int32_t> type;
    // Given, or for a string field the length of its longest browse value, so
    // that the values are not cut to nothing.
    std::optional<std::int32_t> size;
    std::vector<BrowseValue> values;
};

struct ScenarioRange {
    std::u16string field;
    std::optional<std::int32_t> operation;
    std::optional<bool> selectWithinRange;
    std::optional<bool> inclusive;
    std::vector<std::u16string> values;
};

struct Scenario {
    std::vector<ScenarioField> fields;
    std::vector<ScenarioRange> ranges;
    std::optional<std::int32_t> searchMode;
};

// The scenario in json. InputError, naming the place (such as
// "fields[1].values[0]") and the problem, for anything that is not valid
// JSON, not of the shape above, of the wrong type, or a range whose field
// names no field of the scenario.
Scenario ParseScenario(const QByteArray& json);

}  // namespace movrel::host
