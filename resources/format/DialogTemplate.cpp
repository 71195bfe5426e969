/*
 * Translates control kinds and style bits to their text names and back, and compares dialog
 * templates. The three constant tables are the only place where a name meets its value, and both
 * directions search them, so a new entry works for reading and writing at once. A kind is one
 * value and has one name, while styles are bits combined in one number and give a list of names.
 */
#include "resources/format/DialogTemplate.h"

#include <array>
#include <utility>

namespace movrel::resources {

namespace {

using Name = std::pair<std::string_view, uint32_t>;

// The length is part of the type and has to grow with the list. A length too large would still
// compile and leave an entry with an empty name and the value 0, which IsKnownControlKind would
// then accept.
constexpr std::array<std::pair<std::string_view, ControlKind>, 7> kKindNames{{
    {"pushbutton", ControlKind::PushButton},
    {"defpushbutton", ControlKind::DefaultPushButton},
    {"groupbox", ControlKind::GroupBox},
    {"static", ControlKind::StaticText},
    {"edit", ControlKind::Edit},
    {"combobox", ControlKind::ComboBox},
    {"listbox", ControlKind::ListBox},
}};

// The order here is the order in which ControlStyleNames lists the names.
constexpr std::array<Name, 15> kControlStyleNames{{
    {"tabstop", ControlStyle::TabStop},
    {"group", ControlStyle::Group},
    {"border", ControlStyle::Border},
    {"vscroll", ControlStyle::VerticalScroll},
    {"hscroll", ControlStyle::HorizontalScroll},
    {"dropdown", ControlStyle::DropDown},
    {"dropdownlist", ControlStyle::DropDownList},
    {"autohscroll", ControlStyle::AutoHorizontalScroll},
    {"sort", ControlStyle::Sort},
    {"notify", ControlStyle::Notify},
    {"usetabstops", ControlStyle::UseTabStops},
    {"multiline", ControlStyle::MultiLine},
    {"autovscroll", ControlStyle::AutoVerticalScroll},
    {"nohidesel", ControlStyle::NoHideSelection},
    {"hidden", ControlStyle::Hidden},
}};

constexpr std::array<Name, 4> kDialogStyleNames{{
    {"modalframe", DialogStyle::ModalFrame},
    {"caption", DialogStyle::Caption},
    {"sysmenu", DialogStyle::SystemMenu},
    {"child", DialogStyle::Child},
}};

// The match is exact, including case: "sort" is found, "Sort" is not. An unknown name gives
// nothing rather than 0, so a caller can tell it from a style without bits.
template <std::size_t N>
std::optional<uint32_t> FindBit(const std::array<Name, N>& names, std::string_view name)
{
    for (const auto& [text, bit] : names)
        if (text == name)
            return bit;
    return std::nullopt;
}

// Tests each entry's bit by itself, so Sort and TabStop together give "tabstop", "sort", in table
// order. Bits without an entry are left out silently, and the names alone then do not restore the
// number. The views point to string literals and stay valid.
template <std::size_t N>
std::vector<std::string_view> NamesOf(const std::array<Name, N>& names, uint32_t styles)
{
    std::vector<std::string_view> result;
    for (const auto& [text, bit] : names)
        if (styles & bit)
            result.push_back(text);
    return result;
}

}  // namespace

bool DialogControl::operator==(const DialogControl& other) const
{
    return id == other.id && kind == other.kind && styles == other.styles && text == other.text && x == other.x &&
           y == other.y && width == other.width && height == other.height;
}

// With a repeated id the first control wins. The pointer leads into this template's own controls,
// so it must not outlive the template; a copy returned by LoadDialogTemplate has to be kept while
// the pointer is in use.
const DialogControl* DialogTemplate::FindControl(int32_t id) const
{
    for (const auto& control : controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

bool DialogTemplate::operator==(const DialogTemplate& other) const
{
    // Comparing the controls relies on DialogControl's operator==, so a field added to either type
    // needs adding to its operator too, or differences in it go unnoticed.
    return width == other.width && height == other.height && styles == other.styles && caption == other.caption &&
           fontName == other.fontName && fontPointSize == other.fontPointSize && controls == other.controls;
}

std::string_view ControlKindName(ControlKind kind)
{
    for (const auto& [text, value] : kKindNames)
        if (value == kind)
            return text;
    // No table entry has this name, so ControlKindFromName does not turn it back into a kind.
    return "unknown";
}

std::optional<ControlKind> ControlKindFromName(std::string_view name)
{
    for (const auto& [text, value] : kKindNames)
        if (text == name)
            return value;
    return std::nullopt;
}

// Compares as numbers, so a raw byte can be checked before it is cast to ControlKind.
bool IsKnownControlKind(uint8_t value)
{
    for (const auto& entry : kKindNames)
        if (static_cast<uint8_t>(entry.second) == value)
            return true;
    return false;
}

std::optional<uint32_t> ControlStyleFromName(std::string_view name)
{
    return FindBit(kControlStyleNames, name);
}

std::optional<uint32_t> DialogStyleFromName(std::string_view name)
{
    return FindBit(kDialogStyleNames, name);
}

std::vector<std::string_view> ControlStyleNames(uint32_t styles)
{
    return NamesOf(kControlStyleNames, styles);
}

std::vector<std::string_view> DialogStyleNames(uint32_t styles)
{
    return NamesOf(kDialogStyleNames, styles);
}

}  // namespace movrel::resources
