/*
 * Exercises a late-bound call dispatcher through a small COM test object, covering name lookup,
 * type information, argument conversion, property access, error results and exceptions. Most tests
 * build owned arguments with Args and pass them to Call, which lays them out as COM expects and
 * hands them to Invoke; the result, error index and exception details come back in one Outcome.
 * Tests that need an odd or broken argument block fill a DISPPARAMS by hand and go to Invoke
 * directly. Expected error indexes count in the reversed rgvarg array, not in the order in which
 * the arguments are written. The last two tests build dispatch tables themselves, without the
 * fixture's object.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestThing.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComPtr.h"
#include "platform/com/OwnedBstr.h"
#include "platform/com/OwnedVariant.h"
#include "platform/com/TypeInfo.h"

namespace {

using movrel::com::ComPtr;
using movrel::com::OwnedBstr;
using movrel::com::OwnedVariant;
using namespace movrel::typelib;
using namespace movrel::typelib::testing;

// Starting value of the argument-error index. Zero is a real index, so a test that expects 0 can
// only pass if the dispatcher wrote it.
constexpr UINT kUnset = 0xFFFFFFFFu;

// What one Invoke gave back, with the EXCEPINFO strings taken over.
struct Outcome {
    HRESULT hr = E_FAIL;
    OwnedVariant result;
    UINT argumentError = kUnset;
    WORD code = 0;
    SCODE scode = 0;
    // Filled only when hr is DISP_E_EXCEPTION, like the codes and the help context; after other
    // results these keep their defaults.
    OwnedBstr description, source, helpFile;
    DWORD helpContext = 0;
};

// Gives each test a fresh object, so changes to count, label or flag do not carry over. Tests that
// check for an unchanged object rely on its starting state: count is 0 and label is "thing".
class DispatcherTest : public ::testing::Test {
protected:
    // Adopt takes over the reference from Create without adding one. ResultsOfEveryType depends on
    // this when it expects AddRef to return 2.
    void SetUp() override { thing_ = ComPtr<TestThing>::Adopt(TestThing::Create()); }

    // Arguments in their natural order; named ones are passed first in rgvarg,
    // as callers do.
    Outcome Call(DISPID member, WORD flags, std::vector<OwnedVariant> arguments = {}, std::vector<DISPID> named = {})
    {
        // These are plain struct copies that share strings and objects with the owned arguments.
        // The owners stay alive until Invoke returns and do the freeing, so the copies must not be
        // cleared.
        std::vector<VARIANT> reversed;
        // COM wants the last argument first: Args(40, 2) becomes rgvarg {2, 40}. With n arguments,
        // the one at natural position i lands at index n - 1 - i, which is how the expected
        // argumentError values are worked out.
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
            reversed.push_back(it->Get());
        // The named identifiers are not reversed. named[0] belongs to rgvarg[0], which is the last
        // entry of arguments, and any entries beyond the named ones count as positional.
        DISPPARAMS params{reversed.data(), named.data(), static_cast<UINT>(reversed.size()),
                          static_cast<UINT>(named.size())};
        return Invoke(member, flags, params);
    }

    // Makes the call on a DISPPARAMS that the test has laid out itself, so malformed blocks can be
    // sent too. The iid is a parameter only so that a wrong one can be tried.
    Outcome Invoke(DISPID member, WORD flags, DISPPARAMS& params, REFIID iid = IID_NULL)
    {
        Outcome out;
        EXCEPINFO info;
        std::memset(&info, 0xCD, sizeof info);  // garbage on entry, as callers may leave it
        out.hr = thing_->Invoke(member, iid, 0, flags, &params, out.result.Put(), &info, &out.argumentError);
        // With any other result the structure may still hold the fill pattern, and adopting its
        // string pointers would later free wild addresses. On an exception the strings belong to
        // the caller, so Adopt takes them without copying.
        if (out.hr == DISP_E_EXCEPTION) {
            out.code = info.wCode;
            out.scode = info.scode;
            out.description = OwnedBstr::Adopt(info.bstrDescription);
            out.source = OwnedBstr::Adopt(info.bstrSource);
            out.helpFile = OwnedBstr::Adopt(info.bstrHelpFile);
            out.helpContext = info.dwHelpContext;
            // A non-null function here would tell the caller to call it for the remaining fields.
            // Because of the fill pattern, null also shows that the dispatcher wrote this field.
            EXPECT_EQ(info.pfnDeferredFillIn, nullptr);
        }
        return out;
    }

    // A property put passes its new value as an argument named DISPID_PROPERTYPUT.
    // PutNeedsTheNamedValue covers what happens without that name.
    Outcome Put(DISPID member, OwnedVariant value)
    {
        // Filled with push_back so that the value is moved in; a braced list would copy it.
        std::vector<OwnedVariant> arguments;
        arguments.push_back(std::move(value));
        return Call(member, DISPATCH_PROPERTYPUT, std::move(arguments), {DISPID_PROPERTYPUT});
    }

    template <class... Values>
    static std::vector<OwnedVariant> Args(Values&&... values)
    {
        // The comma fold below runs from left to right, so the list keeps the written order that
        // Call relies on.
        std::vector<OwnedVariant> list;
        (list.push_back(std::forward<Values>(values)), ...);
        return list;
    }

    ComPtr<TestThing> thing_;
};

TEST_F(DispatcherTest, NamesAreFoundIgnoringCase)
{
    // The first name is the member, and those after it are parameters of that member. They may
    // come in any order: B precedes a here and still gets position 1.
    const char16_t* names[] = {u"aDD", u"B", u"a"};
    DISPID ids[3] = {};
    EXPECT_EQ(thing_->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names), 3, 0, ids), S_OK);
    EXPECT_EQ(ids[0], kAdd);
    EXPECT_EQ(ids[1], 1);  // the parameters' positions
    EXPECT_EQ(ids[2], 0);
    const char16_t* count[] = {u"COUNT"};
    EXPECT_EQ(thing_->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(count), 1, 0, ids), S_OK);
    EXPECT_EQ(ids[0], kCount);
}

TEST_F(DispatcherTest, UnknownNamesAreMarked)
{
    // One unknown parameter fails the whole call but marks only its own slot; the names on both
    // sides of it are still resolved.
    const char16_t* names[] = {u"Add", u"c", u"b"};
    DISPID ids[3] = {};
    EXPECT_EQ(thing_->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names), 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], kAdd);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    EXPECT_EQ(ids[2], 1);
    // Without a known member there is nothing to look the parameter up in, so "a" is marked too,
    // although Add has a parameter of that name.
    const char16_t* missing[] = {u"Subtract", u"a"};
    EXPECT_EQ(thing_->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(missing), 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    EXPECT_EQ(thing_->GetIDsOfNames(IID_IDispatch, const_cast<LPOLESTR*>(names), 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
    EXPECT_EQ(thing_->GetIDsOfNames(IID_NULL, nullptr, 1, 0, ids), E_INVALIDARG);
}

TEST_F(DispatcherTest, HandsOutTheTypeInformationOfItsInterface)
{
    // Starts at a wrong value so that the 1 checked below must have been written by the call.
    UINT count = 7;
    EXPECT_EQ(thing_->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(thing_->GetTypeInfoCount(nullptr), E_INVALIDARG);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(thing_->GetTypeInfo(0, 0x0407, info.Put()), S_OK);  // every locale gets the one library
    OwnedBstr name;
    // MEMBERID_NIL asks for the documentation of the type itself rather than of one of its
    // members.
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(name.View(), u"DTestThing");
    // A non-null marker that is never dereferenced. It shows that a failed call resets the output
    // pointer instead of leaving it as it was.
    ITypeInfo* none = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(thing_->GetTypeInfo(1, 0, &none), DISP_E_BADINDEX);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(thing_->GetTypeInfo(0, 0, nullptr), E_INVALIDARG);
}

TEST_F(DispatcherTest, MethodWithConvertedArguments)
{
    Outcome sum = Call(kAdd, DISPATCH_METHOD, Args(OwnedVariant::Int16(40), OwnedVariant::Int32(2)));
    ASSERT_EQ(sum.hr, S_OK);
    ASSERT_EQ(sum.result.Type(), VT_I4);  // short widened to the long parameter, long narrowed to short
    EXPECT_EQ(sum.result.Get().lVal, 42);

    // Sends the method and property-get flags together, a combination that must be accepted for a
    // method. The second argument, a long 1, becomes true and flips the sign: 3 gives -3.0.
    Outcome scaled =
        Call(kScale, DISPATCH_METHOD | DISPATCH_PROPERTYGET, Args(OwnedVariant::Int32(3), OwnedVariant::Int32(1)));
    ASSERT_EQ(scaled.hr, S_OK);
    EXPECT_EQ(scaled.result.Get().dblVal, -3.0);  // a long is true as a boolean

    Outcome fromDouble = Call(kAdd, DISPATCH_METHOD, Args(OwnedVariant::Double(2.5), OwnedVariant::Bool(true)));
    ASSERT_EQ(fromDouble.hr, S_OK);
    EXPECT_EQ(fromDouble.result.Get().lVal, 1);  // 2.5 rounds to 2, true is -1
}

TEST_F(DispatcherTest, ByReferenceArgumentsAreReadThroughTheirPointer)
{
    // Covers two kinds of reference in one call: a typed pointer to a long, and a pointer to
    // another VARIANT that holds a short. The sum is 1000 + 7 = 1007.
    LONG a = 1000;
    SHORT b = 7;
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[1].vt = VT_I4 | VT_BYREF;  // rgvarg is reversed: a is the last
    args[1].plVal = &a;
    OwnedVariant inner = OwnedVariant::Int16(b);
    args[0].vt = VT_VARIANT | VT_BYREF;
    // The entry only points into inner, which keeps ownership and must outlive the call. For the
    // same reason args is never cleared.
    args[0].pvarVal = &inner.Get();
    DISPPARAMS params{args, nullptr, 2, 0};
    Outcome sum = Invoke(kAdd, DISPATCH_METHOD, params);
    ASSERT_EQ(sum.hr, S_OK);
    EXPECT_EQ(sum.result.Get().lVal, 1007);
    EXPECT_EQ(args[1].vt, VT_I4 | VT_BYREF);  // the caller's arguments are untouched

    // A VARIANT parameter gets the reference itself.
    Outcome described = Call(kDescribe, DISPATCH_METHOD, Args(OwnedVariant::CopyOf(args[1])));
    ASSERT_EQ(described.hr, S_OK);
    EXPECT_EQ(std::u16string(described.result.Get().bstrVal), u"ref long, no extra");
}

TEST_F(DispatcherTest, NarrowingThatDoesNotFitOverflows)
{
    // The second parameter is a short, whose largest value is 32767, so 40000 must be refused
    // rather than cut down to its low 16 bits.
    Outcome big = Call(kAdd, DISPATCH_METHOD, Args(OwnedVariant::Int32(1), OwnedVariant::Int32(40000)));
    EXPECT_EQ(big.hr, DISP_E_OVERFLOW);
    EXPECT_EQ(big.argumentError, 0u);  // b, the last argument, stands first in rgvarg
    EXPECT_EQ(big.result.Type(), VT_EMPTY);
}

TEST_F(DispatcherTest, ImpossibleConversionsAreTypeMismatches)
{
    struct Case {
        const char* name;
        DISPID member;
        // A function rather than a ready list, so each case creates its owned arguments only when
        // it runs and can move them into Call.
        std::vector<OwnedVariant> (*arguments)();
        UINT argumentError;
    };
    // The last number is the rgvarg index of the bad argument. In a call with two arguments the
    // first written one is 1 and the second is 0; a lone argument is 0.
    const Case cases[] = {
        {"text for a long", kAdd, [] { return Args(OwnedVariant::String(u"5"), OwnedVariant::Int16(1)); }, 1},
        {"null for a short", kAdd,
         [] {
             VARIANT null;
             VariantInit(&null);
             null.vt = VT_NULL;
             return Args(OwnedVariant::Int32(1), OwnedVariant::Adopt(null));
         },
         0},
        {"object for a double", kScale,
         [] { return Args(OwnedVariant::AdoptDispatch(nullptr), OwnedVariant::Bool(false)); }, 1},
        {"double for a string", kRename, [] { return Args(OwnedVariant::Double(1.5)); }, 0},
        {"text for a date", kStamp, [] { return Args(OwnedVariant::String(u"2001-02-03")); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out = Call(c.member, DISPATCH_METHOD, c.arguments());
        EXPECT_EQ(out.hr, DISP_E_TYPEMISMATCH);
        EXPECT_EQ(out.argumentError, c.argumentError);
    }
    // A by-reference argument without its pointer is not a value either.
    VARIANT dangling;
    VariantInit(&dangling);
    dangling.vt = VT_I4 | VT_BYREF;
    VARIANT args[2] = {dangling, dangling};
    // Turns b into an ordinary short, so only a, at index 1, is left to be refused.
    args[0].vt = VT_I2;
    DISPPARAMS params{args, nullptr, 2, 0};
    Outcome out = Invoke(kAdd, DISPATCH_METHOD, params);
    EXPECT_EQ(out.hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(out.argumentError, 1u);
}

TEST_F(DispatcherTest, UnknownTypeTagsAreBadVarTypes)
{
    VARIANT odd;
    VariantInit(&odd);
    // A tag the dispatcher does not handle at all gets its own error. DISP_E_TYPEMISMATCH is for
    // tags it knows but cannot convert to the parameter's type.
    odd.vt = VT_DECIMAL;
    Outcome out = Call(kRename, DISPATCH_METHOD, Args(OwnedVariant::Adopt(odd)));
    EXPECT_EQ(out.hr, DISP_E_BADVARTYPE);
    EXPECT_EQ(out.argumentError, 0u);
}

TEST_F(DispatcherTest, ArgumentCounts)
{
    EXPECT_EQ(Call(kAdd, DISPATCH_METHOD, Args(OwnedVariant::Int32(1))).hr, DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(
        Call(kAdd, DISPATCH_METHOD, Args(OwnedVariant::Int32(1), OwnedVariant::Int32(2), OwnedVariant::Int32(3))).hr,
        DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(kSelf, DISPATCH_METHOD, Args(OwnedVariant::Int32(1))).hr, DISP_E_BADPARAMCOUNT);
    // The optional parameter may be left out or passed as missing.
    Outcome one = Call(kDescribe, DISPATCH_METHOD, Args(OwnedVariant::Int32(1)));
    ASSERT_EQ(one.hr, S_OK);
    EXPECT_EQ(std::u16string(one.result.Get().bstrVal), u"long, no extra");
    // Two arguments are passed, yet the text must match a call that leaves the second one out: the
    // missing marker counts as no value.
    Outcome marked = Call(kDescribe, DISPATCH_METHOD, Args(OwnedVariant::String(u"x"), OwnedVariant::Missing()));
    ASSERT_EQ(marked.hr, S_OK);
    EXPECT_EQ(std::u16string(marked.result.Get().bstrVal), u"string, no extra");
    // An empty VARIANT is a value, unlike the missing marker, so it satisfies the required
    // parameter and is described as "empty".
    Outcome both = Call(kDescribe, DISPATCH_METHOD, Args(OwnedVariant(), OwnedVariant::Bool(true)));
    ASSERT_EQ(both.hr, S_OK);
    EXPECT_EQ(std::u16string(both.result.Get().bstrVal), u"empty, extra bool");
}

TEST_F(DispatcherTest, RequiredParametersCannotBeMissing)
{
    // The number of arguments is right, so the count check passes and the failure comes from the
    // marker standing for a, at index 1.
    Outcome out = Call(kAdd, DISPATCH_METHOD, Args(OwnedVariant::Missing(), OwnedVariant::Int16(1)));
    EXPECT_EQ(out.hr, DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(out.argumentError, 1u);
    EXPECT_EQ(Call(kDescribe, DISPATCH_METHOD, Args(OwnedVariant::Missing())).hr, DISP_E_PARAMNOTOPTIONAL);
}

TEST_F(DispatcherTest, NamedArguments)
{
    // Add(b := 5, a := 1), by the positions GetIDsOfNames gives.
    Outcome out = Call(kAdd, DISPATCH_METHOD, Args(OwnedVariant::Int32(1), OwnedVariant::Int16(5)), {0, 1});
    ASSERT_EQ(out.hr, S_OK);
    // In rgvarg the values stand as {5, 1} and pair with the identifiers {0, 1}: position 0 takes
    // 5 and position 1 takes 1, giving 6.
    EXPECT_EQ(out.result.Get().lVal, 6);
    // Unknown position, a parameter twice, and the put value on a method.
    Outcome unknown = Call(kAdd, DISPATCH_METHOD, Args(OwnedVariant::Int32(1), OwnedVariant::Int16(5)), {7});
    // Add has only positions 0 and 1. The identifier 7 belongs to rgvarg[0], hence the error index
    // 0.
    EXPECT_EQ(unknown.hr, DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(unknown.argumentError, 0u);
    EXPECT_EQ(Call(kAdd, DISPATCH_METHOD, Args(OwnedVariant::Int32(1), OwnedVariant::Int16(5)), {0, 0}).hr,
              DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(Call(kAdd, DISPATCH_METHOD, Args(OwnedVariant::Int32(1), OwnedVariant::Int16(5)), {0}).hr,
              DISP_E_PARAMNOTFOUND);  // a named by position and again by name
    // DISPID_PROPERTYPUT is accepted as a name only in a property put, not in a method call.
    EXPECT_EQ(Call(kRename, DISPATCH_METHOD, Args(OwnedVariant::String(u"x")), {DISPID_PROPERTYPUT}).hr,
              DISP_E_PARAMNOTFOUND);
}

TEST_F(DispatcherTest, PropertyGetAndPut)
{
    ASSERT_EQ(Put(kCount, OwnedVariant::Int16(12)).hr, S_OK);
    EXPECT_EQ(thing_->count, 12);
    Outcome get = Call(kCount, DISPATCH_PROPERTYGET);
    ASSERT_EQ(get.hr, S_OK);
    EXPECT_EQ(get.result.Type(), VT_I4);
    EXPECT_EQ(get.result.Get().lVal, 12);
    // Read with call syntax, as scripting clients sometimes do.
    EXPECT_EQ(Call(kCount, DISPATCH_METHOD).result.Get().lVal, 12);
    // A method read like a property.
    EXPECT_EQ(Call(kSelf, DISPATCH_PROPERTYGET).hr, S_OK);

    // Any nonzero number sets the flag, but reading it back gives VARIANT_TRUE and not the 3 that
    // was put.
    ASSERT_EQ(Put(kFlag, OwnedVariant::Int32(3)).hr, S_OK);
    EXPECT_TRUE(thing_->flag);
    Outcome flag = Call(kFlag, DISPATCH_PROPERTYGET);
    EXPECT_EQ(flag.result.Type(), VT_BOOL);
    EXPECT_EQ(flag.result.Get().boolVal, VARIANT_TRUE);
}

TEST_F(DispatcherTest, PutNeedsTheNamedValue)
{
    // An unnamed value does not count as the property's new value, so this fails in the same way
    // as passing nothing.
    EXPECT_EQ(Call(kCount, DISPATCH_PROPERTYPUT, Args(OwnedVariant::Int32(1))).hr, DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(Call(kCount, DISPATCH_PROPERTYPUT).hr, DISP_E_PARAMNOTOPTIONAL);
    // The name goes with rgvarg[0], the 2. The 1 is then left over as an ordinary argument, and
    // Count takes none.
    EXPECT_EQ(
        Call(kCount, DISPATCH_PROPERTYPUT, Args(OwnedVariant::Int32(1), OwnedVariant::Int32(2)), {DISPID_PROPERTYPUT})
            .hr,
        DISP_E_BADPARAMCOUNT);
    Outcome wrong = Put(kCount, OwnedVariant::String(u"twelve"));
    EXPECT_EQ(wrong.hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(wrong.argumentError, 0u);
    EXPECT_EQ(thing_->count, 0);
}

TEST_F(DispatcherTest, ReadOnlyPropertyCannotBeSet)
{
    // Label exists and can be read, so the put is reported as an exception with a proper error
    // text rather than as a missing member.
    Outcome out = Put(kLabel, OwnedVariant::String(u"new"));
    ASSERT_EQ(out.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(out.scode, CTL_E_SETNOTSUPPORTED);
    // An exception carries either wCode or scode. Since scode is set, wCode must be zero.
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.description.View(), movrel::com::kPropertyCannotBeSetText);
    EXPECT_EQ(out.source.View(), u"TestThing");
    EXPECT_EQ(thing_->label, u"thing");
}

TEST_F(DispatcherTest, MembersAndFormsThatDoNotExist)
{
    EXPECT_EQ(Call(99, DISPATCH_METHOD).hr, DISP_E_MEMBERNOTFOUND);
    // DISPID_VALUE asks for the default member, which this interface does not have.
    EXPECT_EQ(Call(DISPID_VALUE, DISPATCH_PROPERTYGET).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(kAdd, DISPATCH_PROPERTYPUT, Args(OwnedVariant::Int32(1)), {DISPID_PROPERTYPUT}).hr,
              DISP_E_MEMBERNOTFOUND);
    // Putting a reference is a separate form from putting a value, so Count's ordinary put does
    // not serve it.
    EXPECT_EQ(Call(kCount, DISPATCH_PROPERTYPUTREF, Args(OwnedVariant::Int32(1)), {DISPID_PROPERTYPUT}).hr,
              DISP_E_MEMBERNOTFOUND);
    // Without a flag no form of the member is selected, even though the member itself exists.
    EXPECT_EQ(Call(kCount, 0).hr, DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatcherTest, MalformedCallsAreRefused)
{
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(Invoke(kSelf, DISPATCH_METHOD, none, IID_IDispatch).hr, DISP_E_UNKNOWNINTERFACE);
    EXPECT_EQ(thing_->Invoke(kSelf, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    DISPPARAMS noArray{nullptr, nullptr, 2, 0};
    EXPECT_EQ(Invoke(kAdd, DISPATCH_METHOD, noArray).hr, E_INVALIDARG);
    VARIANT one;
    VariantInit(&one);
    // Two named arguments are claimed although there is only one argument in all.
    DISPPARAMS tooManyNamed{&one, nullptr, 1, 2};
    EXPECT_EQ(Invoke(kAdd, DISPATCH_METHOD, tooManyNamed).hr, E_INVALIDARG);
    DISPPARAMS namedWithoutIds{&one, nullptr, 1, 1};
    EXPECT_EQ(Invoke(kAdd, DISPATCH_METHOD, namedWithoutIds).hr, E_INVALIDARG);
    // 0x20 lies outside the four call flags, which use the bits 1, 2, 4 and 8.
    EXPECT_EQ(Invoke(kSelf, 0x20, none).hr, E_INVALIDARG);
    // A put cannot be combined with a get. No value is passed either, yet the result is
    // E_INVALIDARG and not DISP_E_PARAMNOTOPTIONAL, so the flags are judged before the arguments.
    EXPECT_EQ(Invoke(kCount, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYGET, none).hr, E_INVALIDARG);
    EXPECT_EQ(thing_->count, 0);
}

TEST_F(DispatcherTest, ResultsOfEveryType)
{
    Outcome self = Call(kSelf, DISPATCH_METHOD);
    ASSERT_EQ(self.result.Type(), VT_DISPATCH);
    EXPECT_EQ(self.result.Get().pdispVal, static_cast<IDispatch*>(thing_.Get()));
    // Must come before the count below, which would otherwise be 3: the fixture's reference, the
    // result's and the new one.
    self.result = OwnedVariant();  // releases the reference Self gave
    EXPECT_EQ(thing_->AddRef(), 2u);
    thing_->Release();

    Outcome echo = Call(kEcho, DISPATCH_METHOD, Args(OwnedVariant::String(u"round")));
    ASSERT_EQ(echo.result.Type(), VT_BSTR);
    EXPECT_EQ(std::u16string(echo.result.Get().bstrVal), u"round");

    // A date is a number of days with the time of day as its fraction. Stamp returns the following
    // day at the same time.
    Outcome stamp = Call(kStamp, DISPATCH_METHOD, Args(OwnedVariant::Date(36526.5)));
    ASSERT_EQ(stamp.result.Type(), VT_DATE);
    EXPECT_EQ(stamp.result.Get().date, 36527.5);

    Outcome none = Call(kRename, DISPATCH_METHOD, Args(OwnedVariant::Int32(77)));
    ASSERT_EQ(none.hr, S_OK);
    EXPECT_EQ(none.result.Type(), VT_EMPTY);
    EXPECT_EQ(thing_->label, u"77");  // a long becomes its decimal text

    // The caller may not want the result.
    VARIANT arg = OwnedVariant::String(u"ignored").Detach();
    DISPPARAMS params{&arg, nullptr, 1, 0};
    EXPECT_EQ(thing_->Invoke(kEcho, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    // Detach gave up the automatic cleanup, and Invoke leaves its arguments to the caller, so the
    // string has to be freed by hand.
    VariantClear(&arg);
}

TEST_F(DispatcherTest, FailuresRaisedInsideBecomeExceptions)
{
    // One kind of failure raised inside the handler and the EXCEPINFO it must turn into. At most
    // one of code and scode is nonzero in a case.
    struct Case {
        LONG how;
        WORD code;
        SCODE scode;
        std::u16string description;
        std::u16string source;
    };
    // The source is the object's name, except in the case where the failure brings its own. The
    // last two cases are reported like an unexpected failure and not as the caller's type
    // mismatch.
    const Case cases[] = {
        {kFailAutomationScode, 0, CTL_E_OUTOFMEMORY, u"No room for the object.", u"TestThing"},
        {kFailAutomationCode, 5, 0, u"Code five.", u"TestThing"},
        {kFailOutOfMemory, 0, E_OUTOFMEMORY, movrel::com::kOutOfMemoryText, u"TestThing"},
        {kFailInvalidArgument, 0, E_INVALIDARG, movrel::com::kInvalidArgumentText, u"TestThing"},
        {kFailOther, 0, E_UNEXPECTED, movrel::com::kUnexpectedFailureText, u"TestThing"},
        {kFailWithHelp, 0, E_FAIL, u"Helpful.", u"TestSource"},
        {kFailMisreadArgument, 0, E_UNEXPECTED, movrel::com::kUnexpectedFailureText, u"TestThing"},
        {kFailWrongResult, 0, E_UNEXPECTED, movrel::com::kUnexpectedFailureText, u"TestThing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Outcome out = Call(kFail, DISPATCH_METHOD, Args(OwnedVariant::Int32(c.how)));
        // Stops the whole test, not just this case, because the fields checked below are only
        // filled for an exception. The trace above tells which case it was.
        ASSERT_EQ(out.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.scode, c.scode);
        EXPECT_EQ(out.description.View(), c.description);
        EXPECT_EQ(out.source.View(), c.source);
        EXPECT_EQ(out.result.Type(), VT_EMPTY);
    }
    Outcome help = Call(kFail, DISPATCH_METHOD, Args(OwnedVariant::Int32(kFailWithHelp)));
    EXPECT_EQ(help.helpFile.View(), u"help.txt");
    EXPECT_EQ(help.helpContext, 77u);
    // Without an EXCEPINFO the caller still learns that an exception happened.
    VARIANT arg = OwnedVariant::Int32(kFailOther).Detach();
    // The argument holds a plain long and owns nothing, so unlike a string it needs no
    // VariantClear afterwards.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    EXPECT_EQ(thing_->Invoke(kFail, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              DISP_E_EXCEPTION);
}

TEST_F(DispatcherTest, TheDualViewServesTheSameHandlersByItsNames)
{
    // A table over the dual interface: the [out, retval] parameter is the result.
    struct Dual {
        // An ordinary struct with no COM base: the table gets the object with each call and passes
        // it on to the handler.
        LONG count = 4;
    } dual;
    // Handlers are matched to the interface by name and kind, and they read arguments by natural
    // position. Add multiplies here on purpose, so that the result shows which handler ran.
    const DispatchTable<Dual> table(
        TestLibrary(), "IDualTestThing",
        {{u"Count", InvokeKind::PropertyGet, [](Dual& d, DispatchCall& c) { c.ReturnInt32(d.count); }},
         {u"Count", InvokeKind::PropertyPut, [](Dual& d, DispatchCall& c) { d.count = c.Int32(0); }},
         {u"Add", InvokeKind::Method, [](Dual&, DispatchCall& c) { c.ReturnInt32(c.Int32(0) * c.Int16(1)); }}});
    // Laid out by hand in reversed order: a is 5 and b is 3. This table's handler gives 15, where
    // a real sum would be 8.
    VARIANT args[2];
    args[0] = OwnedVariant::Int16(3).Detach();
    args[1] = OwnedVariant::Int32(5).Detach();
    DISPPARAMS params{args, nullptr, 2, 0};
    OwnedVariant result;
    ASSERT_EQ(table.Invoke(dual, kAdd, IID_NULL, 0, DISPATCH_METHOD, &params, result.Put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(result.Get().lVal, 15);
}

TEST(DispatchTable, RefusesTablesThatDoNotMatchTheInterface)
{
    // The checks happen in the constructor, so the object type can be empty and the handlers are
    // never run.
    struct Object {};
    auto nothing = [](Object&, DispatchCall&) {};
    EXPECT_THROW(DispatchTable<Object>(TestLibrary(), "IDualTestThing", {{u"Add", InvokeKind::Method, nothing}}),
                 std::logic_error);  // Count has no handlers
    EXPECT_THROW(DispatchTable<Object>(TestLibrary(), "IDualTestThing", {{u"Add", InvokeKind::PropertyGet, nothing}}),
                 std::logic_error);  // Add is a method
    EXPECT_THROW(DispatchTable<Object>(TestLibrary(), "IDualTestThing", {{u"Subtract", InvokeKind::Method, nothing}}),
                 std::logic_error);
    EXPECT_THROW(DispatchTable<Object>(TestLibrary(), "IDualTestThing",
                                       {{u"Add", InvokeKind::Method, nothing}, {u"Add", InvokeKind::Method, nothing}}),
                 std::logic_error);
    // An interface name that is not in the library gives the narrower std::invalid_argument,
    // itself a kind of std::logic_error, so callers can tell it from a table that does not fit.
    EXPECT_THROW(DispatchTable<Object>(TestLibrary(), "INowhere", {}), std::invalid_argument);
}

}  // namespace
