#include "language/tqlocale/LanguageTable.h"

#include <array>
#include <cctype>
#include <string>

namespace movrel::tqlocale {

namespace {

struct Language {
    uint16_t id;
    std::string_view locale;  // language_TERRITORY
    const char16_t* tag;
};

// The tags are the three-letter abbreviations of the languages in the
// Windows tradition: language and a letter for the country or script.
constexpr std::array<Language, 44> kLanguages{{
    {0x0409, "en_US", u"ENU"}, {0x0809, "en_GB", u"ENG"}, {0x0C09, "en_AU", u"ENA"}, {0x1009, "en_CA", u"ENC"},
    {0x1409, "en_NZ", u"ENZ"}, {0x1809, "en_IE", u"ENI"}, {0x0407, "de_DE", u"DEU"}, {0x0807, "de_CH", u"DES"},
    {0x0C07, "de_AT", u"DEA"}, {0x1007, "de_LU", u"DEL"}, {0x1407, "de_LI", u"DEC"}, {0x040C, "fr_FR", u"FRA"},
    {0x080C, "fr_BE", u"FRB"}, {0x0C0C, "fr_CA", u"FRC"}, {0x100C, "fr_CH", u"FRS"}, {0x140C, "fr_LU", u"FRL"},
    {0x0410, "it_IT", u"ITA"}, {0x0810, "it_CH", u"ITS"}, {0x0C0A, "es_ES", u"ESN"}, {0x080A, "es_MX", u"ESM"},
    {0x0413, "nl_NL", u"NLD"}, {0x0813, "nl_BE", u"NLB"}, {0x0416, "pt_BR", u"PTB"}, {0x0816, "pt_PT", u"PTG"},
    {0x041D, "sv_SE", u"SVE"}, {0x0406, "da_DK", u"DAN"}, {0x0414, "nb_NO", u"NOR"}, {0x0814, "nn_NO", u"NON"},
    {0x040B, "fi_FI", u"FIN"}, {0x040F, "is_IS", u"ISL"}, {0x0415, "pl_PL", u"PLK"}, {0x0405, "cs_CZ", u"CSY"},
    {0x041B, "sk_SK", u"SKY"}, {0x040E, "hu_HU", u"HUN"}, {0x0419, "ru_RU", u"RUS"}, {0x0408, "el_GR", u"ELL"},
    {0x041F, "tr_TR", u"TRK"}, {0x0411, "ja_JP", u"JPN"}, {0x0412, "ko_KR", u"KOR"}, {0x0804, "zh_CN", u"CHS"},
    {0x0404, "zh_TW", u"CHT"}, {0x040D, "he_IL", u"HEB"}, {0x0401, "ar_SA", u"ARA"}, {0x041E, "th_TH", u"THA"},
}};

}  // namespace

uint16_t LanguageFromLocaleName(std::string_view name)
{
    // Cut the encoding (".UTF-8") and the modifier ("@euro").
    name = name.substr(0, name.find_first_of(".@"));
    std::string_view language = name.substr(0, name.find('_'));
    if (language.size() < 2 || language.size() > 3)
        return 0;
    for (const Language& entry : kLanguages)
        if (entry.locale == name)
            return entry.id;
    // Spanish has no sub-language 1 entry of its own here (0x040A is its
    // traditional sort): the language's first entry stands for it then.
    const Language* first = nullptr;
    for (const Language& entry : kLanguages) {
        if (entry.locale.substr(0, entry.locale.find('_')) != language)
            continue;
        if (entry.id == DefaultSubLanguage(entry.id))
            return entry.id;
        if (!first)
            first = &entry;
    }
    return first ? first->id : 0;
}

const char16_t* FileTagOfLanguage(uint16_t language)
{
    for (const Language& entry : kLanguages)
        if (entry.id == language)
            return entry.tag;
    return nullptr;
}

}  // namespace movrel::tqlocale
