// UTF-8 <-> UTF-16 conversion for file names and script texts. Malformed
// input (overlong forms, surrogates in UTF-8, unpaired surrogates in UTF-16)
// gives nothing instead of a guess.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace movrel::resources {

std::optional<std::u16string> Utf16FromUtf8(std::string_view text);
std::optional<std::string> Utf8FromUtf16(std::u16string_view text);

}  // namespace movrel::resources
