/*
 * Checks the BSTR functions and the OwnedBstr wrapper against the memory layout callers depend on:
 * a 4-byte length in bytes before the text and a zero unit after it. The tests also cover null and
 * empty strings, oversized requests and reallocation from the string's own text. Allocation
 * failures are injected by a scoped object, so they affect only the calls made while it lives.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/com/Bstr.h"
#include "platform/com/ComTesting.h"
#include "platform/com/OwnedBstr.h"

namespace {

// The pointer addresses the text, so the prefix lies 4 bytes before it. The text must not be null.
std::uint32_t PrefixOf(BSTR text)
{
    std::uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<const char*>(text) - 4, 4);
    return prefix;
}

TEST(Bstr, CopiesTextWithByteLengthPrefixAndTerminator)
{
    BSTR text = SysAllocString(u"Country");
    ASSERT_NE(text, nullptr);
    // Seven units of two bytes make 14 bytes. Neither length counts the terminator, which sits at
    // index 7.
    EXPECT_EQ(SysStringLen(text), 7u);
    EXPECT_EQ(SysStringByteLen(text), 14u);
    EXPECT_EQ(PrefixOf(text), 14u);
    EXPECT_EQ(std::u16string(text), u"Country");
    EXPECT_EQ(text[7], 0);
    SysFreeString(text);
}

TEST(Bstr, LengthCountsEmbeddedZeroUnits)
{
    const char16_t withZero[] = {u'a', 0, u'b'};
    BSTR text = SysAllocStringLen(withZero, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[1], 0);
    EXPECT_EQ(text[2], u'b');
    EXPECT_EQ(text[3], 0);
    SysFreeString(text);
}

TEST(Bstr, NullTextWithLengthGivesZeroUnits)
{
    BSTR text = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 4u);
    // Index 4 is the terminator, beyond the four units asked for.
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(text[i], 0);
    SysFreeString(text);
}

TEST(Bstr, NullIsAnEmptyString)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);  // must be harmless
    // Unlike a null source, empty text gives a real allocation with length 0 and its own
    // terminator.
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(empty[0], 0);
    SysFreeString(empty);
}

TEST(Bstr, OddByteLengthStillEndsWithAZeroUnit)
{
    BSTR bytes = SysAllocStringByteLen("abc", 3);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    // Three bytes hold one whole unit, as the unit length rounds down. The terminator follows the
    // last byte directly, at offsets 3 and 4.
    EXPECT_EQ(SysStringLen(bytes), 1u);
    const char* raw = reinterpret_cast<const char*>(bytes);
    EXPECT_EQ(std::string(raw, 3), "abc");
    EXPECT_EQ(raw[3], 0);
    EXPECT_EQ(raw[4], 0);
    SysFreeString(bytes);
}

TEST(Bstr, TooLongForTheLengthPrefixIsRefused)
{
    // This many units take 0xFFFFFFFE bytes, so the 4-byte prefix and 2-byte terminator would push
    // the total past 32 bits.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x7FFFFFFFu), nullptr);
    EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, ReallocationMayReadFromTheOldString)
{
    BSTR text = SysAllocString(u"abcdef");
    // The source lies inside the block being replaced, so it has to be copied before the old
    // string is freed. The second call reads from the new string: one unit into "cde" gives "de".
    ASSERT_EQ(SysReAllocStringLen(&text, text + 2, 3), 1);
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"cde");
    ASSERT_EQ(SysReAllocString(&text, text + 1), 1);
    EXPECT_EQ(std::u16string(text), u"de");
    SysFreeString(text);
    EXPECT_EQ(SysReAllocString(nullptr, u"x"), 0);
}

TEST(Bstr, InjectedFailureLeavesTheTargetUnchanged)
{
    BSTR text = SysAllocString(u"kept");
    {
        movrel::com::testing::ScopedBstrAllocationFailure failure(1);
        BSTR first = SysAllocString(u"one");  // the one allowed allocation
        ASSERT_NE(first, nullptr);
        SysFreeString(first);
        EXPECT_EQ(SysAllocString(u"two"), nullptr);
        // A failed reallocation returns 0 and must leave both the pointer and the old text usable.
        EXPECT_EQ(SysReAllocString(&text, u"replacement"), 0);
        EXPECT_EQ(std::u16string(text), u"kept");
    }
    // The injected failure ended with the scope above, so allocation works again.
    BSTR after = SysAllocString(u"after");
    EXPECT_NE(after, nullptr);
    SysFreeString(after);
    SysFreeString(text);
}

TEST(OwnedBstr, OwnsAndHandsOver)
{
    using movrel::com::OwnedBstr;
    OwnedBstr text = OwnedBstr::Copy(u"USA");
    EXPECT_EQ(text.View(), u"USA");
    OwnedBstr moved = std::move(text);
    EXPECT_EQ(text.Get(), nullptr);
    EXPECT_EQ(moved.Length(), 3u);
    // Detach gives up ownership without freeing, so raw must be handed to a new owner, here
    // through Adopt.
    BSTR raw = moved.Detach();
    EXPECT_EQ(moved.Get(), nullptr);
    OwnedBstr again = OwnedBstr::Adopt(raw);
    EXPECT_EQ(again.ToU16String(), u"USA");
    *again.Put() = SysAllocString(u"CAN");
    EXPECT_EQ(again.View(), u"CAN");
}

TEST(OwnedBstr, CopyThrowsWhenMemoryRunsOut)
{
    // Without a count, the first allocation already fails.
    movrel::com::testing::ScopedBstrAllocationFailure failure;
    EXPECT_THROW(movrel::com::OwnedBstr::Copy(u"x"), std::bad_alloc);
}

}  // namespace
