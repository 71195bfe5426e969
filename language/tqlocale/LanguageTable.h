// The languages the locale library knows: Windows language identifier,
// the POSIX locale name it stands for, and the tag of its resource module
// files.
#pragma once

#include <cstdint>
#include <string_view>

namespace movrel::tqlocale {

constexpr uint16_t kEnglishUnitedStates = 0x0409;

// The low 10 bits of an identifier are its primary language; sub-language 1
// (bits 10-15) is the primary language's default form.
constexpr uint16_t DefaultSubLanguage(uint16_t language)
{
    return static_cast<uint16_t>((language & 0x03FF) | 0x0400);
}

// The identifier of a locale name such as "de_DE.UTF-8", "fr_CA@euro" or
// "de": the exact language and territory when known, otherwise the
// language's default form; 0 for an unknown language.
uint16_t LanguageFromLocaleName(std::string_view name);

// The file tag of a language, or null.
const char16_t* FileTagOfLanguage(uint16_t language);

}  // namespace movrel::tqlocale
