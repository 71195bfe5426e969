// The field definition object on both paths: its properties, and every
// conversion of AddValue and GetValue.
#include <cmath>

#include <gtest/gtest.h>

#include "automation/tests/AutomationTestSupport.h"
#include "platform/com/ComTesting.h"
#include "platform/com/VariantTime.h"

namespace movrel::testing {
namespace {

using com::ComPtr;
using com::OwnedVariant;

DATE DateOf(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
    SYSTEMTIME parts{};
    parts.wYear = year;
    parts.wMonth = month;
    parts.wDay = day;
    parts.wHour = hour;
    parts.wMinute = minute;
    parts.wSecond = second;
    DATE date = 0;
    // A failed conversion is recorded but does not stop the test. The result is then 0, which as a
    // DATE means 30 December 1899.
    EXPECT_TRUE(SystemTimeToVariantTime(&parts, &date));
    return date;
}

// The variant stores the address alone and owns nothing, so the target must outlive each use. A
// null target is allowed and serves to test that case.
OwnedVariant ByReference(VARTYPE base, void* target)
{
    OwnedVariant value;
    // The flag is added to the base type: VT_I2 is 2 and VT_BYREF is 0x4000, so the variant type
    // becomes 0x4002.
    value.Put()->vt = static_cast<VARTYPE>(base | VT_BYREF);
    value.Get().byref = target;
    return value;
}

class FieldObject : public ::testing::TestWithParam<CallPath> {
protected:
    void SetUp() override
    {
        UseRecordingLocaleLibrary();
        control = NewControl();
        // A new control has no fields, so the one added here is at index 0.
        ASSERT_EQ(control->AddField(), S_OK);
        field = FieldAt(control.Get(), 0);
        ASSERT_TRUE(field);
    }
    CallPath path() const { return GetParam(); }
    Outcome Do(std::u16string_view member, std::vector<OwnedVariant> args = {})
    {
        return Method(path(), field.Get(), member, std::move(args));
    }
    // Sets the type and the size together. A string field needs a size passed, because the default
    // of 0 leaves no room for any text. Values already stored stay in the list.
    void SetType(LONG publicType, LONG size = 0)
    {
        ASSERT_EQ(Put(path(), field.Get(), u"fieldType", OwnedVariant::Int32(publicType)).hr, S_OK);
        ASSERT_EQ(Put(path(), field.Get(), u"nBytesInField", OwnedVariant::Int32(size)).hr, S_OK);
    }
    LONG Add(OwnedVariant value)
    {
        Outcome added = Do(u"AddValue", Args(std::move(value)));
        // A refused value is not a failed call. AddValue returns S_OK either way and reports the
        // new index, or -1 on refusal, so the tests have to check the number.
        EXPECT_EQ(added.hr, S_OK);
        return added.Long();
    }
    Outcome ValueAt(LONG index) { return Do(u"GetValue", Args(OwnedVariant::Int32(index))); }

    ComPtr<IDualVQuarrin> control;
    ComPtr<IDualIDBFieldDef> field;
};

TEST_P(FieldObject, NewFieldReadsEmpty)
{
    EXPECT_EQ(Get(path(), field.Get(), u"fieldName").Text(), u"");
    EXPECT_EQ(Get(path(), field.Get(), u"fieldType").Long(), vqUnknownField);
    EXPECT_EQ(Get(path(), field.Get(), u"nBytesInField").Long(), 0);
    EXPECT_EQ(Do(u"GetValueCount").Long(), 0);
}

TEST_P(FieldObject, NameEndsAtTheFirstZeroUnit)
{
    // The length is given because a plain literal would end at the zero. The string really carries
    // eight units, and the field keeps the three before the zero.
    ASSERT_EQ(Put(path(), field.Get(), u"fieldName", OwnedVariant::String(std::u16string(u"Cou\0ntry", 8))).hr, S_OK);
    EXPECT_EQ(Get(path(), field.Get(), u"fieldName").Text(), u"Cou");
    // In Automation a null BSTR stands for an empty string, so it clears the name and is no error.
    ASSERT_EQ(Put(path(), field.Get(), u"fieldName", OwnedVariant::AdoptBstr(nullptr)).hr, S_OK);
    EXPECT_EQ(Get(path(), field.Get(), u"fieldName").Text(), u"");
}

TEST_P(FieldObject, TypeMapsThroughTheInternalCodes)
{
    // Plain numbers, because some lie outside the public types. 0, 23 and -5 all read back as 22,
    // just as 22 does; the others come back unchanged.
    const struct {
        LONG written;
        LONG readBack;
    } cases[] = {{1, 1}, {16, 16}, {17, 17}, {21, 21}, {22, 22}, {0, 22}, {23, 22}, {-5, 22}, {12, 12}};
    for (const auto& c : cases) {
        ASSERT_EQ(Put(path(), field.Get(), u"fieldType", OwnedVariant::Int32(c.written)).hr, S_OK);
        EXPECT_EQ(Get(path(), field.Get(), u"fieldType").Long(), c.readBack) << c.written;
    }
}

TEST_P(FieldObject, SizeIsStoredUnchecked)
{
    // Even a negative size is taken as it is. It has its effect later, when a string is added and
    // cut to it.
    for (LONG size : {0, 20, -3, 0x7FFFFFFF}) {
        ASSERT_EQ(Put(path(), field.Get(), u"nBytesInField", OwnedVariant::Int32(size)).hr, S_OK);
        EXPECT_EQ(Get(path(), field.Get(), u"nBytesInField").Long(), size);
    }
}

// The type read back depends on the field and not on what was added: 8 and 16 bit fields give
// VT_I2, 32 bit fields give VT_I4.
struct IntegerCase {
    LONG type;
    bool wide;  // add as VT_I4 rather than VT_I2
    LONG added;
    VARTYPE readType;
    LONG readBack;
};

TEST_P(FieldObject, IntegersKeepTheBitsOfTheirWidth)
{
    // The low bits are kept and then read by the field's sign. 200 in a signed byte is 200 - 256 =
    // -56; -1 in an unsigned byte is 255; 0x12345 leaves 0x45. For 16 bits, 70000 - 65536 = 4464.
    // An unsigned 40000 does not fit the signed VT_I2 it is read as, so it shows as 40000 - 65536
    // = -25536.
    const IntegerCase cases[] = {
        {vqInt8sField, false, 200, VT_I2, -56},    {vqInt8uField, false, 200, VT_I2, 200},
        {vqInt8uField, false, -1, VT_I2, 255},     {vqInt8sField, true, 0x12345, VT_I2, 0x45},
        {vqInt16sField, false, -2, VT_I2, -2},     {vqInt16uField, true, 40000, VT_I2, -25536},
        {vqInt16uField, true, 70000, VT_I2, 4464}, {vqInt32sField, false, -2, VT_I4, -2},
        {vqInt32uField, true, -1, VT_I4, -1},      {vqInt32sField, true, 70000, VT_I4, 70000},
    };
    for (const IntegerCase& c : cases) {
        SetType(c.type);
        // The values of earlier cases stay in the list, so the count before adding is the index
        // the new value must get.
        const LONG count = Do(u"GetValueCount").Long();
        OwnedVariant value = c.wide ? OwnedVariant::Int32(c.added) : OwnedVariant::Int16(static_cast<SHORT>(c.added));
        ASSERT_EQ(Add(std::move(value)), count) << c.type << " " << c.added;
        Outcome read = ValueAt(count);
        ASSERT_EQ(read.hr, S_OK);
        EXPECT_EQ(read.value.Type(), c.readType) << c.type << " " << c.added;
        EXPECT_EQ(read.Long(), c.readBack) << c.type << " " << c.added;
    }
}

TEST_P(FieldObject, IntegersByReferenceAreRead)
{
    SetType(vqInt16sField);
    SHORT small = -300;
    LONG wide = 77;
    EXPECT_EQ(Add(ByReference(VT_I2, &small)), 0);
    EXPECT_EQ(Add(ByReference(VT_I4, &wide)), 1);
    EXPECT_EQ(ValueAt(0).Long(), -300);
    EXPECT_EQ(ValueAt(1).Long(), 77);
    // A reference to nothing is refused like any unsuitable value and is not followed.
    EXPECT_EQ(Add(ByReference(VT_I4, nullptr)), -1);
}

TEST_P(FieldObject, FloatingValuesAreWidenedToDoubles)
{
    SetType(vqNumberField);
    // Integers are not converted for a number field: 5 as VT_I4 is refused, 5.0 as VT_R8 is
    // stored.
    EXPECT_EQ(Add(OwnedVariant::Int32(5)), -1);
    EXPECT_EQ(Add(OwnedVariant::Double(5.0)), 0);
    // 0.5 and -2.25 have exact binary forms, so widening a float loses nothing and the values
    // below can be compared for equality.
    EXPECT_EQ(Add(OwnedVariant::Float(0.5f)), 1);
    double byReference = -2.25;
    EXPECT_EQ(Add(ByReference(VT_R8, &byReference)), 2);
    SetType(vqCurrencyField);
    EXPECT_EQ(Add(OwnedVariant::Double(1234.5)), 3);
    SetType(vqNumberField);
    Outcome read = ValueAt(1);
    ASSERT_EQ(read.value.Type(), VT_R8);
    EXPECT_EQ(read.value.Get().dblVal, 0.5);
    EXPECT_EQ(ValueAt(2).value.Get().dblVal, -2.25);
    // The currency value was stored for another type: it reads as nothing.
    EXPECT_EQ(ValueAt(3).value.Type(), VT_EMPTY);
}

TEST_P(FieldObject, StringsAreCutToTheFieldSize)
{
    SetType(vqStringField, 3);
    EXPECT_EQ(Add(OwnedVariant::String(u"ABCDE")), 0);
    EXPECT_EQ(Add(OwnedVariant::String(u"A")), 1);
    // The zero ends the text before the size does: four units come in, the limit is three, and
    // just "A" is kept.
    EXPECT_EQ(Add(OwnedVariant::String(std::u16string(u"A\0BC", 4))), 2);
    BSTR byReference = SysAllocString(u"XYZW");
    EXPECT_EQ(Add(ByReference(VT_BSTR, &byReference)), 3);
    // Freed before the value is read back, so the expected "XYZ" also proves that AddValue made
    // its own copy.
    SysFreeString(byReference);
    EXPECT_EQ(ValueAt(0).Text(), u"ABC");
    EXPECT_EQ(ValueAt(1).Text(), u"A");
    EXPECT_EQ(ValueAt(2).Text(), u"A");
    EXPECT_EQ(ValueAt(3).Text(), u"XYZ");
}

TEST_P(FieldObject, StringFieldOfSizeZeroOrNegativeStoresEmptyTexts)
{
    for (LONG size : {0, -1, -100}) {
        SetType(vqStringField, size);
        const LONG index = Add(OwnedVariant::String(u"anything"));
        // A size without room is no reason to refuse: the value gets an index and counts, but its
        // text is empty.
        ASSERT_GE(index, 0);
        EXPECT_EQ(ValueAt(index).Text(), u"") << size;
    }
}

TEST_P(FieldObject, DateKeepsTheDayDateTimeTheSecond)
{
    const DATE afternoon = DateOf(2001, 2, 3, 14, 15, 16);
    SetType(vqDateField);
    EXPECT_EQ(Add(OwnedVariant::Date(afternoon)), 0);
    Outcome day = ValueAt(0);
    ASSERT_EQ(day.value.Type(), VT_DATE);
    // The date field drops the time of day. Midnight is a whole number of days, so this comparison
    // can be exact.
    EXPECT_EQ(day.value.Get().date, DateOf(2001, 2, 3));

    SetType(vqDateTimeField);
    EXPECT_EQ(Add(OwnedVariant::Date(afternoon)), 1);
    Outcome stamp = ValueAt(1);
    ASSERT_EQ(stamp.value.Type(), VT_DATE);
    // A DATE counts in days, so 0.5 / 86400 is half a second. The value passes through whole
    // seconds and may differ in the last bits, so equality would be too strict.
    EXPECT_NEAR(stamp.value.Get().date, afternoon, 0.5 / 86400);
    // Before 1899 the fraction still counts forward from midnight.
    const DATE early = DateOf(1850, 6, 1, 6, 0, 0);
    // Day numbers before 30 December 1899 are negative, but the fraction is still the time of day:
    // 06:00 on day -2 is -2.25, not -1.75.
    EXPECT_EQ(Add(OwnedVariant::Date(early)), 2);
    EXPECT_NEAR(ValueAt(2).value.Get().date, early, 0.5 / 86400);
}

TEST_P(FieldObject, DatesByReferenceAreRefused)
{
    DATE date = DateOf(2001, 2, 3);
    SetType(vqDateField);
    // The same date passed by value is stored; numbers and strings, unlike dates, are also taken
    // by reference.
    EXPECT_EQ(Add(ByReference(VT_DATE, &date)), -1);
    SetType(vqDateTimeField);
    EXPECT_EQ(Add(ByReference(VT_DATE, &date)), -1);
    EXPECT_EQ(Do(u"GetValueCount").Long(), 0);
}

TEST_P(FieldObject, UnconvertibleDateIsStoredAsTheNullDateAndReadsAsNothing)
{
    SetType(vqDateField);
    // 1e12 days lies far beyond the year 9999, where DATE ends. The value still gets an index, so
    // a caller learns of the problem only on reading it back as VT_EMPTY.
    EXPECT_EQ(Add(OwnedVariant::Date(1e12)), 0);
    EXPECT_EQ(ValueAt(0).value.Type(), VT_EMPTY);
    SetType(vqDateTimeField);
    EXPECT_EQ(Add(OwnedVariant::Date(std::nan(""))), 1);
    EXPECT_EQ(ValueAt(1).value.Type(), VT_EMPTY);
}

TEST_P(FieldObject, EveryTypeRefusesWhatItDoesNotStore)
{
    struct Offer {
        const char* name;
        // A function and not a ready value, because Add consumes its argument and each field type
        // needs a fresh one.
        OwnedVariant (*make)();
    };
    const Offer offers[] = {
        {"empty", [] { return OwnedVariant(); }},
        {"I2", [] { return OwnedVariant::Int16(1); }},
        {"I4", [] { return OwnedVariant::Int32(1); }},
        {"R4", [] { return OwnedVariant::Float(1); }},
        {"R8", [] { return OwnedVariant::Double(1); }},
        {"DATE", [] { return OwnedVariant::Date(36000); }},
        {"BSTR", [] { return OwnedVariant::String(u"1"); }},
        {"BOOL", [] { return OwnedVariant::Bool(true); }},
        {"ERROR", [] { return OwnedVariant::Error(E_FAIL); }},
    };
    // Which offers each public type takes.
    const struct {
        LONG type;
        std::string accepted;
    } rules[] = {
        {vqInt8sField, "I2 I4"},    {vqInt16uField, "I2 I4"},   {vqInt32uField, "I2 I4"},    {vqNumberField, "R4 R8"},
        {vqCurrencyField, "R4 R8"}, {vqBooleanField, ""},       {vqDateField, "DATE"},       {vqTimeField, ""},
        {vqStringField, "BSTR"},    {vqTransientMemoField, ""}, {vqPersistentMemoField, ""}, {vqBlobField, ""},
        {vqDateTimeField, "DATE"},  {vqBitmapField, ""},        {vqChartField, ""},          {vqUnknownField, ""},
    };
    for (const auto& rule : rules) {
        SetType(rule.type, 10);
        for (const Offer& offer : offers) {
            // The spaces around both texts make the search match whole names: " I2 I4 " contains "
            // I2 ". An empty rule becomes two spaces and matches no offer.
            const bool accepted =
                (" " + rule.accepted + " ").find(std::string(" ") + offer.name + " ") != std::string::npos;
            const LONG index = Add(offer.make());
            EXPECT_EQ(index >= 0, accepted) << "type " << rule.type << " offered " << offer.name;
        }
    }
}

TEST_P(FieldObject, ValueStoredUnderAnotherTypeReadsAsEmpty)
{
    SetType(vqStringField, 10);
    ASSERT_EQ(Add(OwnedVariant::String(u"abc")), 0);
    SetType(vqInt32sField);
    Outcome read = ValueAt(0);
    ASSERT_EQ(read.hr, S_OK);
    EXPECT_EQ(read.value.Type(), VT_EMPTY);
    // Changing the type hides a value but neither converts nor discards it, so the text is back
    // once the type fits again.
    SetType(vqStringField, 10);
    EXPECT_EQ(ValueAt(0).Text(), u"abc");
}

TEST_P(FieldObject, GetValueOutsideTheListIsAnInvalidArgument)
{
    SetType(vqInt32sField);
    Add(OwnedVariant::Int32(1));
    // One value is stored, so 0 is the only valid index and 1 is the first one past the end.
    for (LONG index : {-1, 1, 99}) {
        Outcome read = ValueAt(index);
        // The error is the same on both paths. This differs from GetField on the control, where a
        // bad index is E_FAIL early bound and no error at all late bound.
        EXPECT_EQ(read.error, E_INVALIDARG) << index;
        EXPECT_EQ(read.hr, path() == CallPath::Early ? E_INVALIDARG : DISP_E_EXCEPTION);
        EXPECT_EQ(read.description, u"Invalid argument.");
    }
    EXPECT_EQ(Do(u"GetValueCount").Long(), 1);
}

TEST_P(FieldObject, OutOfMemoryWhileReadingAString)
{
    SetType(vqStringField, 10);
    Add(OwnedVariant::String(u"abc"));
    Outcome read;
    {
        // Starts after the value has been stored, so the only string that can fail is the copy
        // made for the caller.
        com::testing::ScopedBstrAllocationFailure noStrings;
        read = ValueAt(0);
    }
    // With no string to be had, even the description may be missing.
    EXPECT_EQ(read.error, E_OUTOFMEMORY);
    // The failed read must not cost the stored value; the list is as long as before.
    EXPECT_EQ(Do(u"GetValueCount").Long(), 1);
}

// Runs each test above once per path. The printed CallPath ends the test name, so a gtest filter
// can pick out one path.
INSTANTIATE_TEST_SUITE_P(BothPaths, FieldObject, ::testing::Values(CallPath::Early, CallPath::Late),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace movrel::testing
