// What the host program prints: the control's selection text and its ranges
// and fields as read back through the automation interfaces, as one JSON
// object with its keys in a fixed order.
#pragma once

#include "host/ControlAccess.h"
#include "host/LanguageReport.h"
#include "host/Scenario.h"

#include <optional>
#include <string>
#include <vector>

namespace movrel::host {

struct ReportedRange {
    std::u16string field;
    std::int32_t operation = 0;
    bool selectWithinRange = false;
    bool inclusive = false;
    std::vector<std::u16string> values;
};

struct ReportedField {
    std::u16string name;
    std::int32_t type = 0;
    std::int32_t size = 0;
    std::vector<com::OwnedVariant> values;
};

struct ControlReport {
    std::u16string formula;
    std::u16string sql;
    std::optional<bool> accepted;  // nothing when the dialog was not shown
    std::vector<ReportedRange> ranges;
    std::vector<ReportedField> fields;
    std::optional<LanguageReport> language;  // when asked for
};

// Describes the scenario's fields, then its ranges, then the search mode to
// the control. ComponentError when the control refuses what the scenario
// checked already (a browse value, a range value, a field name).
void FillControl(ControlAccess& control, const Scenario& scenario);

// Reads everything back (after the dialog, when it ran).
ControlReport ReadControl(ControlAccess& control, std::optional<bool> accepted);

// The report as JSON, two-space indented, ending with a line break:
//   {"formula": ..., "sql": ..., "accepted": true|false|null,
//    "ranges": [{"field", "operation", "selectWithinRange", "inclusive", "values"}],
//    "fields": [{"name", "type", "size", "values"}],
//    "language": {...}}                       (only when the report has one)
// Field values: integers and floating-point values as numbers, strings as
// strings, dates as "YYYY-MM-DDTHH:MM:SS", anything else as null.
std::string ReportJson(const ControlReport& report);

// Only the language, as {"language": {...}}, formatted the same way:
//   {"localeId": 1031, "resourceLanguage": 1031,
//    "resourceModule": "/.../Movrel_res_DEU.ocx" | null (the built-in English),
//    "resourceDirectory": "..." | null, "refusal": "..." | null,
//    "operators": ["ist beliebig", "ist gleich", ...]}
std::string LanguageOnlyJson(const LanguageReport& language);

}  // namespace movrel::host
