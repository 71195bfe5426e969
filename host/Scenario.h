// A scenario for the host program: the fields and conditions it describes to
// the control, read from JSON of this shape (every key but a field's "name"
// and a range's "field" may be left out):
//
//   {"fields": [{"name": "Country", "type": 12, "size": 20, "values": ["USA", "CAN"]}],
//    "ranges": [{"field": "Country", "operation": 2, "selectWithinRange": false,
//                "inclusive": false, "values": ["USA"]}],
//    "searchMode": 0,
//    "formula": "{Country} = \"USA\""}
//
// "formula" is the selection text for people who read the file; it must be a
// text and is otherwise ignored.
//
// Types are VQFieldValueType values, operations VQSelectionOperation values;
// any other 32-bit code is passed on with a warning. Browse values are
// checked against the range of the field's type here, before anything
// reaches the component; nothing is changed silently: a key given twice, a
// NUL character or a lone surrogate in a text, an empty field name and a
// date the calendar does not have (1582-10-05 to 1582-10-14) are refused.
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
    // One line each, naming the place: codes outside their enumeration,
    // which are passed on as they are.
    std::vector<std::string> warnings;
};

// The most a scenario file may hold: 256 MiB.
inline constexpr qint64 kMaxScenarioBytes = qint64(256) * 1024 * 1024;

// The bytes of the file name, or of standard input for "-". InputError,
// starting with name, when it cannot be read, holds more than limit bytes
// (read no further than that) or holds a NUL byte, which no JSON text does.
QByteArray ReadScenarioInput(const std::string& name, qint64 limit = kMaxScenarioBytes);

// The scenario in json. InputError, naming the place (such as
// "fields[1].values[0]") and the problem, for anything that is not valid
// JSON, not of the shape above, of the wrong type or range, refused above,
// or a range whose field names no field of the scenario.
Scenario ParseScenario(const QByteArray& json);

}  // namespace movrel::host
