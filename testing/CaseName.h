// Short, readable names for the cases of parameterised tests, which gtest and
// ctest show instead of the parameter's bytes:
//
//   INSTANTIATE_TEST_SUITE_P(Dates, LocaleShortDateTest, ::testing::Values(...),
//                            movrel::testing::NameFrom([](const DateCase& c) { return c.locale; }));
//
// gives Dates/LocaleShortDateTest.FormatsTheShortDate/3_de_DE. The case's
// number keeps names unique; the text says what the case is about.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace movrel::testing {

// index, then text with '-' as "minus", '+' as "plus" and every other run of
// characters but ASCII letters and digits as one '_', cut to 40 characters.
inline std::string CaseName(std::size_t index, std::string_view text)
{
    constexpr std::size_t kLongest = 40;
    std::string name = std::to_string(index);
    bool separate = true;  // a '_' before what comes next
    const auto append = [&](std::string_view word) {
        if (separate)
            name.push_back('_');
        name += word;
        separate = false;
    };
    for (char c : text) {
        if (name.size() >= kLongest)
            break;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            append(std::string_view(&c, 1));
        } else if (c == '-' || c == '+') {
            separate = true;
            append(c == '-' ? "minus" : "plus");
        } else {
            separate = true;
        }
    }
    return name.substr(0, kLongest);
}

// The same for UTF-16 texts: each unit outside ASCII counts as a separator.
inline std::string Ascii(std::u16string_view text)
{
    std::string ascii;
    for (char16_t unit : text)
        ascii.push_back(unit < 0x80 ? static_cast<char>(unit) : ' ');
    return ascii;
}

// A name generator for INSTANTIATE_TEST_SUITE_P from a function that
// describes a case as text.
template <class Describe>
auto NameFrom(Describe describe)
{
    return [describe](const auto& info) { return CaseName(info.index, describe(info.param)); };
}

}  // namespace movrel::testing
