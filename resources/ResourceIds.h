// Identifiers of the component's resources: strings, dialog templates,
// bitmaps and the controls of the templates. Every resource module carries
// the first set of them (strings up to kLastOriginalString, every dialog,
// the bitmaps kToolbox and kScrollButtons) and nothing that is not listed
// here; a string or bitmap added later may be missing from a translation
// made before it, and the built-in English one is shown instead.
#pragma once

#include <cstdint>

namespace movrel::resources {

namespace StringId {
constexpr int32_t kControlTypeName = 1024;       // "VQuarrin Control"
constexpr int32_t kPropertyPageTypeName = 1025;  // "VQuarrin Property Page"
constexpr int32_t kSearchModeCaption = 1026;     // "Dorvane"
constexpr int32_t kPropertyPageCaption = 8192;   // "General"
constexpr int32_t kTypeNumber = 8193;
constexpr int32_t kTypeString = 8194;
constexpr int32_t kTypeCurrency = 8195;
constexpr int32_t kTypeDate = 8196;
// Operator labels: read from the first id on until an id has no string; the
// block's last entry equals kFormulaMarker and is not shown.
constexpr int32_t kOperatorListFirst = 10240;  // every type but strings
constexpr int32_t kOperatorListMarker = 10251;
constexpr int32_t kStringOperatorListFirst = 10288;  // string fields
constexpr int32_t kStringOperatorListMarker = 10303;
constexpr int32_t kNewTab = 10324;         // "<New>"
constexpr int32_t kFormulaMarker = 10325;  // "formula:"
// The last string of the first resource set: every module must carry the
// strings up to it.
constexpr int32_t kLastOriginalString = 10325;
// The selection dialog's tab for a range without a field, and the
// accessible names of its controls that show no text of their own.
constexpr int32_t kNoFieldTab = 10326;  // "(no field)"
constexpr int32_t kOperatorListName = 10327;
constexpr int32_t kFirstValueName = 10328;
constexpr int32_t kSecondValueName = 10329;
constexpr int32_t kValueListName = 10330;
constexpr int32_t kFormulaBoxName = 10331;
constexpr int32_t kPeriodListName = 10332;
constexpr int32_t kTabStripName = 10333;
// Names that tell the two Delete buttons apart, and Browse Data's title
// ("%1: %2", caption and field name) and list name ("Values of %1").
constexpr int32_t kDeleteValueName = 10334;
constexpr int32_t kDeleteRangeName = 10335;
constexpr int32_t kBrowseDataTitle = 10336;
constexpr int32_t kBrowseValueListName = 10337;
}  // namespace StringId

namespace DialogId {
constexpr int32_t kPropertyPage = 4096;
constexpr int32_t kSelectRange = 4097;
constexpr int32_t kBrowseData = 4099;
constexpr int32_t kFieldList = 4100;
}  // namespace DialogId

namespace BitmapId {
constexpr int32_t kToolbox = 1024;        // 16 x 15
constexpr int32_t kScrollButtons = 4101;  // five cells of 31 x 17
}  // namespace BitmapId

// Control ids of the templates (the dialogs' widget identities).
namespace ControlId {
constexpr int32_t kOk = 1;
constexpr int32_t kCancel = 2;
// Selection dialog (4097)
constexpr int32_t kOperatorList = 4098;
constexpr int32_t kPeriodList = 4099;
constexpr int32_t kAddValue = 4100;
constexpr int32_t kDeleteValue = 4101;
constexpr int32_t kFormulaBox = 4102;
constexpr int32_t kBrowseDataButton = 4103;
constexpr int32_t kFirstValueBox = 4107;
constexpr int32_t kSecondValueBox = 4108;
constexpr int32_t kValueList = 4109;
constexpr int32_t kAndLabel = 4110;
constexpr int32_t kWildcardHint = 4114;
constexpr int32_t kExpressionNote = 4115;
constexpr int32_t kNewRange = 4129;
constexpr int32_t kDeleteRange = 4130;
// Browse Data dialog (4099)
constexpr int32_t kBrowseValueList = 4118;
constexpr int32_t kValueTypeText = 4119;
constexpr int32_t kPasteButton = 4120;
constexpr int32_t kLengthLabel = 4127;
constexpr int32_t kLengthText = 4128;
// Fields picker (4100)
constexpr int32_t kBrowseButton = 4122;
constexpr int32_t kFieldListBox = 4123;
constexpr int32_t kHelpButton = 57670;
}  // namespace ControlId

}  // namespace movrel::resources
