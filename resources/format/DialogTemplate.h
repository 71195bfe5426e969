// Dialog templates as data: the dialog's size in dialog units, its caption
// and font, and each control with its id, kind, styles, text and rectangle.
// The dialogs build their widgets from these; the control ids stay the
// widgets' identities.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace movrel::resources {

// Controls that the dialogs address by no id (labels, group boxes) carry this.
constexpr int32_t kNoControlId = -1;

enum class ControlKind : uint8_t {
    PushButton = 1,
    DefaultPushButton = 2,
    GroupBox = 3,
    StaticText = 4,
    Edit = 5,
    ComboBox = 6,
    ListBox = 7,
};

// Style bits of a control, written by name in resource scripts.
namespace ControlStyle {
enum : uint32_t {
    TabStop = 1u << 0,
    Group = 1u << 1,
    Border = 1u << 2,
    VerticalScroll = 1u << 3,
    HorizontalScroll = 1u << 4,
    DropDown = 1u << 5,      // combo box: editable text with a drop-down list
    DropDownList = 1u << 6,  // combo box: drop-down list, not editable
    AutoHorizontalScroll = 1u << 7,
    Sort = 1u << 8,
    Notify = 1u << 9,        // list box: reports selection changes and double-clicks
    UseTabStops = 1u << 10,  // list box: expands tabs in its texts
    MultiLine = 1u << 11,
    AutoVerticalScroll = 1u << 12,
    NoHideSelection = 1u << 13,
    Hidden = 1u << 14,
};
constexpr uint32_t kAllBits = (1u << 15) - 1;
}  // namespace ControlStyle

namespace DialogStyle {
enum : uint32_t {
    ModalFrame = 1u << 0,
    Caption = 1u << 1,
    SystemMenu = 1u << 2,
    Child = 1u << 3,
};
constexpr uint32_t kAllBits = (1u << 4) - 1;
}  // namespace DialogStyle

struct DialogControl {
    int32_t id = kNoControlId;
    ControlKind kind = ControlKind::StaticText;
    uint32_t styles = 0;
    std::u16string text;
    // Rectangle in dialog units: x, y of the top left corner, width, height.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const DialogControl& other) const;
    bool operator!=(const DialogControl& other) const { return !(*this == other); }
};

struct DialogTemplate {
    int width = 0;   // dialog units
    int height = 0;  // dialog units
    uint32_t styles = 0;
    std::u16string caption;
    std::u16string fontName;
    int fontPointSize = 0;
    std::vector<DialogControl> controls;  // in tab order

    // The first control with this id, or null.
    const DialogControl* FindControl(int32_t id) const;

    bool operator==(const DialogTemplate& other) const;
    bool operator!=(const DialogTemplate& other) const { return !(*this == other); }
};

// Names used in resource scripts ("pushbutton", "tabstop", "modalframe" ...).
std::string_view ControlKindName(ControlKind kind);
std::optional<ControlKind> ControlKindFromName(std::string_view name);
bool IsKnownControlKind(uint8_t value);
std::optional<uint32_t> ControlStyleFromName(std::string_view name);
std::optional<uint32_t> DialogStyleFromName(std::string_view name);
// Names of the bits set in styles, in bit order.
std::vector<std::string_view> ControlStyleNames(uint32_t styles);
std::vector<std::string_view> DialogStyleNames(uint32_t styles);

}  // namespace movrel::resources
