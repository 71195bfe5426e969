// The checked converter: well-formed texts of every length of sequence go
// both ways unchanged; each kind of malformed input gives nothing.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "testing/CaseName.h"
#include "text/Utf.h"

namespace {

using movrel::text::Utf16FromUtf8;
using movrel::text::Utf8FromUtf16;

// One row of the round trip: the same text in both encodings. The views own nothing; they stay
// valid because the rows below are built from string literals, which live as long as the program.
struct WellFormed {
    // Goes into the test's name as well as the failure text. GoogleTest needs distinct names
    // within a suite, so no two rows of a suite should share one.
    const char* what;
    std::string_view utf8;
    std::u16string_view utf16;
};

// GoogleTest prints a parameter through this operator; without it a failure would dump the bytes
// of the struct.
std::ostream& operator<<(std::ostream& out, const WellFormed& c)
{
    return out << c.what;
}

class UtfWellFormed : public ::testing::TestWithParam<WellFormed> {};

TEST_P(UtfWellFormed, GoesBothWaysUnchanged)
{
    // An empty optional equals no string, so the "empty" row passes only if the result holds a
    // text of length zero.
    EXPECT_EQ(Utf16FromUtf8(GetParam().utf8), std::u16string(GetParam().utf16));
    EXPECT_EQ(Utf8FromUtf16(GetParam().utf16), std::string(GetParam().utf8));
}

// The rows sit at the edges of the sequence lengths and of the surrogate gap: U+0080 and U+0800
// are the lowest that need two and three bytes, U+D7FF and U+E000 enclose the gap. The "nul" row
// passes its length 3, since a view made from a bare pointer would end at "a". The literal before
// "e" is split because a hex escape takes every hex digit that follows: \x9Fe would be a single
// escape.
INSTANTIATE_TEST_SUITE_P(Cases, UtfWellFormed,
                         ::testing::Values(WellFormed{"empty", "", u""}, WellFormed{"ascii", "Movrel 12", u"Movrel 12"},
                                           WellFormed{"nul", std::string_view("a\0b", 3),
                                                      std::u16string_view(u"a\0b", 3)},
                                           WellFormed{"two bytes",
                                                      "Gr\xC3\xBC\xC3\x9F"
                                                      "e",
                                                      u"Gr\u00FC\u00DFe"},
                                           WellFormed{"lowest two bytes", "\xC2\x80", u"\u0080"},
                                           WellFormed{"three bytes", "\xE2\x82\xAC 5", u"\u20AC 5"},
                                           WellFormed{"lowest three bytes", "\xE0\xA0\x80", u"\u0800"},
                                           WellFormed{"below the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
                                           WellFormed{"above the surrogates", "\xEE\x80\x80", u"\uE000"},
                                           WellFormed{"highest of the first plane", "\xEF\xBF\xBF", u"\uFFFF"},
                                           WellFormed{"four bytes", "\xF0\x9F\x98\x80!", u"\U0001F600!"},
                                           WellFormed{"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"}),
                         movrel::testing::NameFrom([](const WellFormed& c) { return c.what; }));

// Holds no expected result, as each row must give nullopt.
template <class Text>
struct Malformed {
    const char* what;
    Text text;
};

template <class Text>
std::ostream& operator<<(std::ostream& out, const Malformed<Text>& c)
{
    return out << c.what;
}

using MalformedUtf8 = Malformed<std::string_view>;
using MalformedUtf16 = Malformed<std::u16string_view>;

class UtfMalformedUtf8 : public ::testing::TestWithParam<MalformedUtf8> {};

TEST_P(UtfMalformedUtf8, GivesNothing)
{
    // A converter that returned an empty string or the part before the fault would fail here, as
    // an optional with a value never equals nullopt.
    EXPECT_EQ(Utf16FromUtf8(GetParam().text), std::nullopt);
}

// Overlong rows decode to values that fit a shorter form: C0 AF carries 0x2F, the slash, E0 9F BF
// carries 0x7FF and F0 8F BF BF carries 0xFFFF. ED A0 80 would be U+D800, and F4 90 80 80 would be
// 0x110000, one past the limit.
INSTANTIATE_TEST_SUITE_P(Cases, UtfMalformedUtf8,
                         ::testing::Values(MalformedUtf8{"a lone continuation byte", "a\x80"},
                                           MalformedUtf8{"a lead byte at the end", "ab\xC3"},
                                           MalformedUtf8{"a cut three byte sequence", "\xE2\x82"},
                                           MalformedUtf8{"a cut four byte sequence", "\xF0\x9F\x98"},
                                           MalformedUtf8{"no continuation after the lead", "\xC3("},
                                           MalformedUtf8{"a broken second continuation", "\xE2\x82("},
                                           MalformedUtf8{"an overlong slash", "\xC0\xAF"},
                                           MalformedUtf8{"an overlong two byte form", "\xC1\xBF"},
                                           MalformedUtf8{"an overlong three byte form", "\xE0\x9F\xBF"},
                                           MalformedUtf8{"an overlong four byte form", "\xF0\x8F\xBF\xBF"},
                                           MalformedUtf8{"an encoded high surrogate", "\xED\xA0\x80"},
                                           MalformedUtf8{"an encoded low surrogate", "\xED\xBF\xBF"},
                                           MalformedUtf8{"beyond U+10FFFF", "\xF4\x90\x80\x80"},
                                           MalformedUtf8{"a five byte lead", "\xF8\x88\x80\x80\x80"},
                                           MalformedUtf8{"the byte FF", "\xFF"}),
                         movrel::testing::NameFrom([](const MalformedUtf8& c) { return c.what; }));

class UtfMalformedUtf16 : public ::testing::TestWithParam<MalformedUtf16> {};

TEST_P(UtfMalformedUtf16, GivesNothing)
{
    EXPECT_EQ(Utf8FromUtf16(GetParam().text), std::nullopt);
}

const char16_t kHigh[] = {u'a', 0xD83D, 0};
const char16_t kLow[] = {0xDE00, u'z', 0};
const char16_t kHighBeforeText[] = {0xD83D, u'x', 0};
// The last two units are a valid pair, U+1F600, so a converter that skipped the first unit and
// went on would wrongly succeed.
const char16_t kTwoHighs[] = {0xD83D, 0xD83D, 0xDE00, 0};
const char16_t kReversed[] = {0xDE00, 0xD83D, 0};

INSTANTIATE_TEST_SUITE_P(Cases, UtfMalformedUtf16,
                         ::testing::Values(MalformedUtf16{"a high surrogate at the end", kHigh},
                                           MalformedUtf16{"a lone low surrogate", kLow},
                                           MalformedUtf16{"a high surrogate before a letter", kHighBeforeText},
                                           MalformedUtf16{"a high surrogate before a pair", kTwoHighs},
                                           MalformedUtf16{"a pair in the wrong order", kReversed}),
                         movrel::testing::NameFrom([](const MalformedUtf16& c) { return c.what; }));

}  // namespace
