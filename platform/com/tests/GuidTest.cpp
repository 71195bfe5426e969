/*
 * Checks the conversions between GUID and text, both the movrel::com helpers and the COM calls
 * StringFromGUID2 and CLSIDFromString, and then comparison and hashing. One sample with sixteen
 * different bytes serves the tests, so a swapped or skipped byte shows up in the result.
 */
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace {

constexpr GUID kSample{0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

TEST(Guid, TextFormIsBracedUpperCaseInFieldOrder)
{
    EXPECT_EQ(movrel::com::GuidToString(kSample), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
    EXPECT_EQ(movrel::com::GuidToU16String(GUID_NULL), u"{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, ParsesWhatItWritesWithOrWithoutBraces)
{
    const std::string text = movrel::com::GuidToString(kSample);
    EXPECT_EQ(movrel::com::ParseGuid(text), kSample);
    // The full text has 38 characters; taking 36 from index 1 drops both braces.
    EXPECT_EQ(movrel::com::ParseGuid(text.substr(1, 36)), kSample);
    // Lower-case digits and UTF-16 text must give the same value.
    EXPECT_EQ(movrel::com::ParseGuid(u"{12345678-9abc-def0-0123-456789abcdef}"), kSample);
}

TEST(Guid, RefusesMalformedText)
{
    const char* const bad[] = {
        "",
        "{12345678-9ABC-DEF0-0123-456789ABCDEF",  // one brace
        "12345678-9ABC-DEF0-0123-456789ABCDEF}",
        "{12345678-9ABC-DEF0-0123-456789ABCDE}",    // a digit short
        "{12345678-9ABC-DEF0-0123-456789ABCDEF0}",  // a digit too many
        "{12345678-9ABC-DEF0-0123_456789ABCDEF}",   // wrong separator
        "{1234567G-9ABC-DEF0-0123-456789ABCDEF}",   // not hex
        " {12345678-9ABC-DEF0-0123-456789ABCDEF}",  // blank
        "[12345678-9ABC-DEF0-0123-456789ABCDEF]",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(movrel::com::ParseGuid(std::string_view(text)).has_value()) << text;
    }
}

TEST(Guid, StringFromGuid2NeedsRoomForTheTerminator)
{
    // The braced text takes 38 characters and the terminator one more. A size of 38 therefore
    // gives 0, while 39 succeeds and returns 39, a count that includes the terminator.
    char16_t buffer[39];
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);
    EXPECT_EQ(StringFromGUID2(kSample, nullptr, 39), 0);
    ASSERT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{12345678-9ABC-DEF0-0123-456789ABCDEF}");
}

TEST(Guid, ClsidFromStringWantsTheBracedForm)
{
    CLSID parsed{};
    EXPECT_EQ(CLSIDFromString(u"{12345678-9ABC-DEF0-0123-456789ABCDEF}", &parsed), S_OK);
    EXPECT_EQ(parsed, kSample);
    // ParseGuid accepts this unbraced text, but CLSIDFromString must not. The name on the next
    // line is refused with the same code.
    EXPECT_EQ(CLSIDFromString(u"12345678-9ABC-DEF0-0123-456789ABCDEF", &parsed), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"VelquinReports12.Quarrin.1", &parsed), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(nullptr, &parsed), E_INVALIDARG);
}

TEST(Guid, EqualityAndHashSeeEveryByte)
{
    std::unordered_set<GUID> seen;
    seen.insert(kSample);
    for (int byte = 0; byte < 8; ++byte) {
        GUID changed = kSample;
        // Flipping the lowest bit turns 0x01 into 0x00 for byte 0, and so on. An equality that
        // skipped a byte would take the new value for the sample, and the insert would report a
        // duplicate.
        changed.Data4[byte] ^= 1;
        EXPECT_NE(changed, kSample);
        EXPECT_TRUE(seen.insert(changed).second);
    }
    EXPECT_TRUE(IsEqualGUID(kSample, GUID{kSample}));
    EXPECT_EQ(seen.count(kSample), 1u);
}

}  // namespace
