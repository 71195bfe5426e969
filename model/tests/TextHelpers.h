#pragma once
// UTF-8 <-> UTF-16 for tests: expected texts are written as plain literals
// and failures print readably. A malformed text gives a marker that no
// expected text holds, so the test that made it fails.
#include <string>
#include <string_view>

#include "text/Utf.h"

namespace movrel::testing {

inline std::string Utf8(std::u16string_view text)
{
    return movrel::text::Utf8FromUtf16(text).value_or("<not UTF-16>");
}

inline std::u16string U16(std::string_view text)
{
    return movrel::text::Utf16FromUtf8(text).value_or(u"<not UTF-8>");
}

}  // namespace movrel::testing
