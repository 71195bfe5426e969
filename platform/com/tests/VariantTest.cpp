/*
 * Checks the layout of VARIANT, the calls that initialise, clear and copy it, and the makers of
 * OwnedVariant. Ownership is made visible in two ways: CountingObject exposes its reference count,
 * and strings are compared by address as well as by content. A hand-filled VARIANT goes through
 * VariantInit first, because clearing it, or copying onto it, acts on the type it already holds.
 */
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "platform/com/Bstr.h"
#include "platform/com/ComTesting.h"
#include "platform/com/HResult.h"
#include "platform/com/OwnedVariant.h"
#include "platform/com/Variant.h"
#include "CountingObject.h"

namespace {

using movrel::com::OwnedVariant;
using movrel::com::testing::CountingObject;

TEST(Variant, HasTheAutomationLayout)
{
    // The type and three reserved words make an 8-byte header, and the value area after it is two
    // pointers wide. That gives 24 bytes on 64-bit and 16 on 32-bit builds.
    EXPECT_EQ(sizeof(VARIANT), 8 + 2 * sizeof(void*));
    EXPECT_EQ(offsetof(VARIANT, vt), 0u);
    EXPECT_EQ(offsetof(VARIANT, wReserved3), 6u);
    EXPECT_EQ(offsetof(VARIANT, lVal), 8u);
    EXPECT_EQ(offsetof(VARIANT, bstrVal), 8u);
    EXPECT_EQ(offsetof(VARIANT, brecVal), 8u);
    EXPECT_EQ(sizeof(VARIANT_BOOL), 2u);
    EXPECT_EQ(sizeof(LONG), 4u);
    EXPECT_EQ(sizeof(DATE), 8u);
}

TEST(Variant, InitMakesAnEmptyValue)
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = 5;
    // VariantInit takes the memory as raw and frees nothing, so it is no substitute for
    // VariantClear on a value that owns something.
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(Variant, ClearFreesStringsAndReleasesInterfaces)
{
    CountingObject object;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = &object;
    // This is the reference that v owns, taking the count to 2. VariantClear gives it back, which
    // leaves 1.
    object.AddRef();
    ASSERT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(v.vt, VT_EMPTY);

    // No new VariantInit is needed, since clearing has left the variant empty and ready for reuse.
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"owned");  // a leak here would fail the sanitizer build
    ASSERT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(Variant, ClearOfAReferenceFreesNothing)
{
    BSTR text = SysAllocString(u"stays");
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR | VT_BYREF;
    // A by-reference variant does not own its target, so the string must survive the clear, and
    // the test frees it itself.
    v.pbstrVal = &text;
    ASSERT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(std::u16string(text), u"stays");
    SysFreeString(text);
}

TEST(Variant, UnknownTypesAreRefusedAndLeftAlone)
{
    // VT_VARIANT is valid only together with VT_BYREF, so it is refused on its own, and so is a
    // reference to VT_EMPTY, which has no value to point at.
    for (VARTYPE vt : {VARTYPE(VT_DECIMAL), VARTYPE(VT_ARRAY | VT_I4), VARTYPE(VT_RECORD), VARTYPE(77),
                       VARTYPE(VT_VARIANT), VARTYPE(VT_EMPTY | VT_BYREF)}) {
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE) << vt;
        EXPECT_EQ(v.vt, vt);
        VARIANT copy;
        VariantInit(&copy);
        EXPECT_EQ(VariantCopy(&copy, &v), DISP_E_BADVARTYPE) << vt;
        EXPECT_EQ(copy.vt, VT_EMPTY);
    }
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, CopyDuplicatesStringsWithTheirWholeLength)
{
    // The zero in the middle tells a copy by length from a copy up to the terminator, which would
    // stop after one character instead of three.
    const char16_t withZero[] = {u'x', 0, u'y'};
    // Ownership of the new string passes to source, so the test does not free it.
    OwnedVariant source = OwnedVariant::AdoptBstr(SysAllocStringLen(withZero, 3));
    OwnedVariant copy = OwnedVariant::CopyOf(source.Get());
    ASSERT_EQ(copy.Type(), VT_BSTR);
    // The addresses must differ because each variant frees its own string; a shared one would be
    // freed twice.
    EXPECT_NE(copy.Get().bstrVal, source.Get().bstrVal);
    EXPECT_EQ(SysStringLen(copy.Get().bstrVal), 3u);
    EXPECT_EQ(std::u16string(copy.Get().bstrVal, 3), std::u16string(withZero, 3));
}

TEST(Variant, CopyAddsAReferenceAndClearsTheOldTarget)
{
    CountingObject object;
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = &object;
    OwnedVariant target = OwnedVariant::String(u"replaced");
    ASSERT_EQ(VariantCopy(&target.Get(), &source), S_OK);
    EXPECT_EQ(target.Type(), VT_UNKNOWN);
    // The object's initial reference and the one held by target make 2. source was filled without
    // AddRef and adds none.
    EXPECT_EQ(object.references, 2u);
    target = OwnedVariant();
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(VariantCopy(&source, &source), S_OK);  // onto itself: nothing happens
    EXPECT_EQ(object.references, 1u);
}

TEST(Variant, CopyThatRunsOutOfMemoryLeavesTheTargetEmpty)
{
    OwnedVariant source = OwnedVariant::String(u"text");
    OwnedVariant target = OwnedVariant::Int32(3);
    // The failure starts after both values exist, because making the source allocates a string as
    // well.
    movrel::com::testing::ScopedBstrAllocationFailure failure;
    EXPECT_EQ(VariantCopy(&target.Get(), &source.Get()), E_OUTOFMEMORY);
    // The old value 3 is gone: a copy clears its target even when it then fails, whereas a failed
    // VariantChangeType keeps it.
    EXPECT_EQ(target.Type(), VT_EMPTY);
}

TEST(Variant, CopyIndReadsThroughReferences)
{
    LONG number = 42;
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &number;
    OwnedVariant value;
    ASSERT_EQ(VariantCopyInd(&value.Get(), &byRef), S_OK);
    // The result has lost VT_BYREF: it is a value of its own and no longer depends on number.
    EXPECT_EQ(value.Type(), VT_I4);
    EXPECT_EQ(value.Get().lVal, 42);

    OwnedVariant inner = OwnedVariant::String(u"inner");
    VARIANT toVariant;
    VariantInit(&toVariant);
    toVariant.vt = VT_VARIANT | VT_BYREF;
    toVariant.pvarVal = &inner.Get();
    ASSERT_EQ(VariantCopyInd(&value.Get(), &toVariant), S_OK);
    ASSERT_EQ(value.Type(), VT_BSTR);
    // The string behind the reference is duplicated, so value and inner each own one.
    EXPECT_NE(value.Get().bstrVal, inner.Get().bstrVal);
    EXPECT_EQ(std::u16string(value.Get().bstrVal), u"inner");

    // A reference to a reference, and a null reference, are not values.
    VARIANT twice;
    VariantInit(&twice);
    twice.vt = VT_VARIANT | VT_BYREF;
    // byRef is itself a reference, and just one level is followed.
    twice.pvarVal = &byRef;
    EXPECT_EQ(VariantCopyInd(&value.Get(), &twice), E_INVALIDARG);
    VARIANT dangling;
    VariantInit(&dangling);
    // plVal is not set here, so the case relies on VariantInit having nulled the value.
    dangling.vt = VT_I4 | VT_BYREF;
    EXPECT_EQ(VariantCopyInd(&value.Get(), &dangling), E_INVALIDARG);
}

TEST(OwnedVariant, MakersFillTheMatchingMember)
{
    EXPECT_EQ(OwnedVariant::Int16(-3).Get().iVal, -3);
    // 70000 does not fit in 16 bits, so a maker that filled the short member would be caught.
    EXPECT_EQ(OwnedVariant::Int32(70000).Get().lVal, 70000);
    EXPECT_EQ(OwnedVariant::Bool(true).Get().boolVal, VARIANT_TRUE);
    EXPECT_EQ(OwnedVariant::Bool(false).Get().boolVal, VARIANT_FALSE);
    EXPECT_EQ(OwnedVariant::Double(2.5).Get().dblVal, 2.5);
    EXPECT_EQ(OwnedVariant::Date(36526.5).Type(), VT_DATE);
    // Automation marks an omitted optional argument with an error value holding this code, which
    // sets it apart from an empty one.
    const OwnedVariant missing = OwnedVariant::Missing();
    EXPECT_EQ(missing.Type(), VT_ERROR);
    EXPECT_EQ(missing.Get().scode, DISP_E_PARAMNOTFOUND);
}

}  // namespace
