/*
 * Checks VariantChangeType on numbers, text, references, interface pointers and conversion in
 * place, together with the codes it returns when it refuses. Numeric conversions are rows of a
 * table that one test runs: a row makes its source, and ReadAsNumber brings the result to one type
 * for comparison. Results go into OwnedVariant, which frees what it receives, while hand-filled
 * VARIANTs serve as sources that merely borrow what they point to and must not be cleared.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/com/OwnedVariant.h"
#include "platform/com/Variant.h"
#include "CountingObject.h"

namespace {

using movrel::com::OwnedVariant;

struct NumericCase {
    const char* name;
    // A plain function pointer, which a lambda without captures converts to. The source value is
    // thus built when the row runs, not while the table is initialised.
    OwnedVariant (*make)();
    VARTYPE target;
    HRESULT expected;
    long double value;  // read from the result when expected is S_OK
};

// Widening these member types to long double loses nothing, so the test can compare with exact
// equality.
long double ReadAsNumber(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_UI1:
        return v.bVal;
    case VT_R4:
        return v.fltVal;
    case VT_R8:
        return v.dblVal;
    case VT_DATE:
        return v.date;
    case VT_BOOL:
        // VARIANT_TRUE is -1, so a true result reads as -1 and not as 1.
        return v.boolVal;
    default:
        // NaN is unequal to every value, so a result of an unexpected type fails the comparison
        // whatever the row expects.
        return std::numeric_limits<long double>::quiet_NaN();
    }
}

// Limits are tested on both sides: 32767 is the largest VT_I2 and 32768 overflows. Halves go to
// the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.6 goes to the nearest, 3. NaN counts
// as overflow. Text is a type mismatch even when it spells a number, as "5" does. Rows that expect
// a failure carry a 0 that is not compared.
const NumericCase kNumericCases[] = {
    {"I2 to I4", [] { return OwnedVariant::Int16(-7); }, VT_I4, S_OK, -7},
    {"I4 to I2 fits", [] { return OwnedVariant::Int32(32767); }, VT_I2, S_OK, 32767},
    {"I4 to I2 too big", [] { return OwnedVariant::Int32(32768); }, VT_I2, DISP_E_OVERFLOW, 0},
    {"I4 to I2 too small", [] { return OwnedVariant::Int32(-32769); }, VT_I2, DISP_E_OVERFLOW, 0},
    {"I4 to UI1 negative", [] { return OwnedVariant::Int32(-1); }, VT_UI1, DISP_E_OVERFLOW, 0},
    {"R8 2.5 rounds to even", [] { return OwnedVariant::Double(2.5); }, VT_I4, S_OK, 2},
    {"R8 3.5 rounds to even", [] { return OwnedVariant::Double(3.5); }, VT_I4, S_OK, 4},
    {"R8 -2.5 rounds to even", [] { return OwnedVariant::Double(-2.5); }, VT_I4, S_OK, -2},
    {"R8 2.6 rounds up", [] { return OwnedVariant::Double(2.6); }, VT_I2, S_OK, 3},
    {"R8 NaN", [] { return OwnedVariant::Double(std::nan("")); }, VT_I4, DISP_E_OVERFLOW, 0},
    {"R8 huge to I4", [] { return OwnedVariant::Double(1e12); }, VT_I4, DISP_E_OVERFLOW, 0},
    {"R8 huge to R4", [] { return OwnedVariant::Double(1e300); }, VT_R4, DISP_E_OVERFLOW, 0},
    {"R4 to R8", [] { return OwnedVariant::Float(0.5f); }, VT_R8, S_OK, 0.5},
    {"I4 to R8", [] { return OwnedVariant::Int32(-9); }, VT_R8, S_OK, -9},
    {"true to I4", [] { return OwnedVariant::Bool(true); }, VT_I4, S_OK, -1},
    {"false to I2", [] { return OwnedVariant::Bool(false); }, VT_I2, S_OK, 0},
    {"I4 to bool", [] { return OwnedVariant::Int32(5); }, VT_BOOL, S_OK, VARIANT_TRUE},
    {"0 to bool", [] { return OwnedVariant::Int16(0); }, VT_BOOL, S_OK, VARIANT_FALSE},
    {"R8 to bool", [] { return OwnedVariant::Double(0.25); }, VT_BOOL, S_OK, VARIANT_TRUE},
    {"empty to I4", [] { return OwnedVariant(); }, VT_I4, S_OK, 0},
    {"empty to bool", [] { return OwnedVariant(); }, VT_BOOL, S_OK, VARIANT_FALSE},
    {"R8 to date", [] { return OwnedVariant::Double(36526.25); }, VT_DATE, S_OK, 36526.25},
    {"date out of range", [] { return OwnedVariant::Double(3e6); }, VT_DATE, DISP_E_OVERFLOW, 0},
    {"date to I4", [] { return OwnedVariant::Date(2.75); }, VT_I4, S_OK, 3},
    {"text to I4", [] { return OwnedVariant::String(u"5"); }, VT_I4, DISP_E_TYPEMISMATCH, 0},
    {"text to bool", [] { return OwnedVariant::String(u"True"); }, VT_BOOL, DISP_E_TYPEMISMATCH, 0},
    {"error to I4", [] { return OwnedVariant::Missing(); }, VT_I4, DISP_E_TYPEMISMATCH, 0},
};

TEST(VariantChangeType, NumericConversions)
{
    for (const NumericCase& c : kNumericCases) {
        SCOPED_TRACE(c.name);
        OwnedVariant source = c.make();
        OwnedVariant target;
        EXPECT_EQ(VariantChangeType(&target.Get(), &source.Get(), 0, c.target), c.expected);
        if (c.expected == S_OK) {
            EXPECT_EQ(target.Type(), c.target);
            EXPECT_EQ(ReadAsNumber(target.Get()), c.value);
        } else {
            // The target began empty, and a refused conversion must leave it so.
            EXPECT_EQ(target.Type(), VT_EMPTY);
        }
    }
}

TEST(VariantChangeType, NullConvertsToNothingElse)
{
    VARIANT null;
    VariantInit(&null);
    null.vt = VT_NULL;
    // VT_EMPTY is in the list because null is a value of its own: it does not turn into "no value"
    // either.
    for (VARTYPE target : {VARTYPE(VT_I4), VARTYPE(VT_BSTR), VARTYPE(VT_BOOL), VARTYPE(VT_EMPTY)}) {
        OwnedVariant out;
        EXPECT_EQ(VariantChangeType(&out.Get(), &null, 0, target), DISP_E_TYPEMISMATCH) << target;
    }
}

TEST(VariantChangeType, TextFromIntegersAndEmptyOnly)
{
    OwnedVariant out;
    OwnedVariant number = OwnedVariant::Int32(-42);
    ASSERT_EQ(VariantChangeType(&out.Get(), &number.Get(), 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(out.Get().bstrVal), u"-42");
    OwnedVariant empty;
    // out still owns the text "-42" here, so the call has to free that string when it stores the
    // new one.
    ASSERT_EQ(VariantChangeType(&out.Get(), &empty.Get(), 0, VT_BSTR), S_OK);
    // SysStringLen also gives 0 for a null BSTR, so the pointer is checked separately: an empty
    // value becomes an allocated string of length zero.
    ASSERT_NE(out.Get().bstrVal, nullptr);
    EXPECT_EQ(SysStringLen(out.Get().bstrVal), 0u);
    // Locale-dependent texts are refused.
    OwnedVariant fraction = OwnedVariant::Double(1.5);
    EXPECT_EQ(VariantChangeType(&out.Get(), &fraction.Get(), 0, VT_BSTR), DISP_E_TYPEMISMATCH);
    OwnedVariant flag = OwnedVariant::Bool(true);
    EXPECT_EQ(VariantChangeType(&out.Get(), &flag.Get(), 0, VT_BSTR), DISP_E_TYPEMISMATCH);
}

TEST(VariantChangeType, ReadsThroughReferences)
{
    LONG number = 300;
    VARIANT byRef;
    VariantInit(&byRef);
    // The variant holds the address of number, not its value. The conversion has to fetch 300 from
    // there before it checks that it fits VT_I2.
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &number;
    OwnedVariant out;
    ASSERT_EQ(VariantChangeType(&out.Get(), &byRef, 0, VT_I2), S_OK);
    EXPECT_EQ(out.Get().iVal, 300);

    OwnedVariant inner = OwnedVariant::Bool(true);
    VARIANT toVariant;
    VariantInit(&toVariant);
    // This reference leads to a whole VARIANT with a type of its own, so the call must follow the
    // pointer, find VT_BOOL there and convert that; true arrives as -1.
    toVariant.vt = VT_VARIANT | VT_BYREF;
    toVariant.pvarVal = &inner.Get();
    ASSERT_EQ(VariantChangeType(&out.Get(), &toVariant, 0, VT_I4), S_OK);
    EXPECT_EQ(out.Get().lVal, -1);
}

TEST(VariantChangeType, ConvertsInPlace)
{
    OwnedVariant value = OwnedVariant::Int32(12);
    // Source and target are the same variant, so the new value must be ready before the old one is
    // cleared.
    ASSERT_EQ(VariantChangeType(&value.Get(), &value.Get(), 0, VT_BSTR), S_OK);
    ASSERT_EQ(value.Type(), VT_BSTR);
    EXPECT_EQ(std::u16string(value.Get().bstrVal), u"12");
    OwnedVariant same = OwnedVariant::String(u"abc");
    // With equal types there is nothing to convert, but freeing the target first would destroy the
    // very text to be copied.
    ASSERT_EQ(VariantChangeType(&same.Get(), &same.Get(), 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(same.Get().bstrVal), u"abc");
}

TEST(VariantChangeType, UnknownToDispatchAsksTheObject)
{
    movrel::com::testing::CountingObject answers;
    movrel::com::testing::CountingObject refuses(false);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    // No AddRef goes with this assignment, so source borrows the object and does not count as a
    // holder.
    source.punkVal = &answers;
    {
        OwnedVariant out;
        ASSERT_EQ(VariantChangeType(&out.Get(), &source, 0, VT_DISPATCH), S_OK);
        EXPECT_EQ(out.Get().pdispVal, static_cast<IDispatch*>(&answers));
        // One reference is the object's initial one, the other belongs to out. Leaving the block
        // releases the second, which the next check confirms.
        EXPECT_EQ(answers.references, 2u);
    }
    EXPECT_EQ(answers.references, 1u);
    source.punkVal = &refuses;
    OwnedVariant out;
    // An object that does not offer IDispatch is reported as a type mismatch, and the attempt must
    // leave its count at 1.
    EXPECT_EQ(VariantChangeType(&out.Get(), &source, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(refuses.references, 1u);
}

TEST(VariantChangeType, BadTypesAndFailuresLeaveTheTarget)
{
    OwnedVariant target = OwnedVariant::Int32(1);
    OwnedVariant source = OwnedVariant::Int32(2);
    EXPECT_EQ(VariantChangeType(&target.Get(), &source.Get(), 0, VT_I4 | VT_BYREF), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantChangeType(&target.Get(), &source.Get(), 0, VT_DECIMAL), DISP_E_BADVARTYPE);
    OwnedVariant text = OwnedVariant::String(u"x");
    EXPECT_EQ(VariantChangeType(&target.Get(), &text.Get(), 0, VT_R8), DISP_E_TYPEMISMATCH);
    // Three refused conversions have gone by, two for the target type and one for the source, and
    // the original 1 must still be there.
    EXPECT_EQ(target.Type(), VT_I4);
    EXPECT_EQ(target.Get().lVal, 1);
    EXPECT_EQ(VariantChangeType(nullptr, &source.Get(), 0, VT_I4), E_INVALIDARG);
}

}  // namespace
