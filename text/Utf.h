// UTF-8 <-> UTF-16 conversion for every layer: file names, script and
// resource texts, registry entries, type library strings. Malformed input
// (overlong forms, surrogates or code points beyond U+10FFFF in UTF-8,
// unpaired surrogates in UTF-16) gives nothing instead of a guess, so that
// each caller decides what a bad text means to it. Standard C++ only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace movrel::text {

std::optional<std::u16string> Utf16FromUtf8(std::string_view text);
std::optional<std::string> Utf8FromUtf16(std::u16string_view text);

}  // namespace movrel::text
