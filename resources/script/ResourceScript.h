// Resource scripts: the text form of a language's resources, which
// translators edit and reviewers diff. See docs/languages-and-translations.md
// for the syntax. Bitmaps live in XPM files beside it.
#pragma once

#include "resources/format/ResourceTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace movrel::resources {

struct ScriptResult {
    std::optional<ResourceTable> table;  // strings and dialogs; no bitmaps
    std::string error;                   // "<name>:<line>: message" when table is empty
};

// Parses the script text; name is used in error messages.
ScriptResult ParseResourceScript(std::string_view text, std::string_view name);

// Writes a table's strings and dialogs back as a script (the canonical layout).
std::string FormatResourceScript(const ResourceTable& table);

}  // namespace movrel::resources
