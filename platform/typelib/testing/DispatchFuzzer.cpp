/*
 * Drives an IDispatch object with random calls and checks that it keeps the rules of the
 * interface. FuzzInvoke is the loop: each round draws either a name lookup or an Invoke call from
 * a Generator, an ArgumentStorage holds the memory the arguments point into, and gtest
 * expectations judge the outcome. The choices come from one random engine seeded from the options,
 * so a seed repeats its calls only while the order of draws stays the same. Adding, removing or
 * moving a draw changes the calls that follow.
 */
#include "platform/typelib/testing/DispatchFuzzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/com/Bstr.h"
#include "platform/com/ComTesting.h"
#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

namespace movrel::typelib::testing {
namespace {

// Storage that by-reference arguments point into; it lives for one call.
class ArgumentStorage {
public:
    ArgumentStorage() = default;
    // The destructor frees the strings, so a copy would free them twice.
    ArgumentStorage(const ArgumentStorage&) = delete;
    ArgumentStorage& operator=(const ArgumentStorage&) = delete;
    ~ArgumentStorage()
    {
        for (BSTR text : strings_)
            SysFreeString(text);
    }

    // T must be trivially copyable and at most 8 bytes, the size of a slot. The returned pointer
    // is what a by-reference VARIANT carries.
    template <class T>
    T* Keep(T value)
    {
        Slot& slot = slots_.emplace_back();
        std::memcpy(&slot.bytes, &value, sizeof value);
        return reinterpret_cast<T*>(&slot.bytes);
    }
    // Takes ownership. A null string may be passed, since SysFreeString ignores null.
    BSTR KeepString(BSTR text)
    {
        strings_.push_back(text);
        return text;
    }
    // Keeps a shallow copy that is not cleared later: its string, if it has one, already belongs
    // to strings_, and clearing would free it again.
    VARIANT* KeepVariant(const VARIANT& v) { return &variants_.emplace_back(v); }

private:
    struct Slot {
        alignas(8) unsigned char bytes[8];
    };
    // A deque does not move its elements when it grows at the end, so pointers handed out earlier
    // stay valid. A vector would break them on reallocation.
    std::deque<Slot> slots_;
    std::deque<VARIANT> variants_;
    std::vector<BSTR> strings_;
};

class Generator {
public:
    Generator(std::uint64_t seed, IDispatch* object) : random_(seed), object_(object) {}

    // Uniform over 0 to n - 1, so n must be at least 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool OneIn(int n) { return Below(n) == 0; }
    std::uint32_t Bits() { return static_cast<std::uint32_t>(random_()); }

    // Half of the draws come from the edge list, because random 32-bit values would almost never
    // hit the limits of 16 and 32 bits, or the values just past the 16-bit ones, where conversions
    // overflow.
    LONG Long()
    {
        static const LONG kEdges[] = {0, 1, -1, 2, 5, 32767, 32768, -32768, -32769, INT32_MAX, INT32_MIN, 100000};
        return OneIn(2) ? kEdges[Below(static_cast<int>(std::size(kEdges)))] : static_cast<LONG>(Bits());
    }
    double Double()
    {
        // The halves tell rounding rules apart: 2.5 becomes 2 when rounding to even and 3 when
        // rounding away from zero. NaN, infinity and 1e300 fit no integer type.
        static const double kEdges[] = {0.0,
                                        -0.0,
                                        0.5,
                                        1.5,
                                        2.5,
                                        -2.5,
                                        1e300,
                                        -1e300,
                                        36526.75,
                                        -1.25,
                                        3e6,
                                        std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::denorm_min()};
        if (OneIn(2))
            return kEdges[Below(static_cast<int>(std::size(kEdges)))];
        return std::uniform_real_distribution<double>(-1e6, 1e6)(random_);
    }
    BSTR Text(ArgumentStorage& storage)
    {
        // By BSTR convention a null pointer stands for an empty string, so it is valid input.
        if (OneIn(8))
            return nullptr;
        std::u16string text;
        // Mostly 0 to 11 characters, and one time in ten up to 1999.
        const int length = OneIn(10) ? Below(2000) : Below(12);
        for (int i = 0; i < length; ++i) {
            // One unit in ten is arbitrary and may be an unpaired surrogate or a zero. The
            // allocation below therefore passes the length and does not rely on a terminator.
            text.push_back(OneIn(10) ? static_cast<char16_t>(Bits()) : static_cast<char16_t>(u'a' + Below(26)));
        }
        return storage.KeepString(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
    }

    // A by-value VARIANT whose string (if any) is owned by storage.
    VARIANT Value(ArgumentStorage& storage)
    {
        VARIANT v;
        VariantInit(&v);
        // Cases 0 to 17 are supported types and 18 falls to the default. Strings own two numbers,
        // which makes them twice as likely as each other type.
        switch (Below(19)) {
        case 0:
            break;  // VT_EMPTY
        case 1:
            v.vt = VT_NULL;
            break;
        case 2:
            v.vt = VT_I2;
            v.iVal = static_cast<SHORT>(Long());
            break;
        case 3:
            v.vt = VT_I4;
            v.lVal = Long();
            break;
        case 4:
            v.vt = VT_R4;
            v.fltVal = static_cast<float>(Double());
            break;
        case 5:
            v.vt = VT_R8;
            v.dblVal = Double();
            break;
        case 6:
            v.vt = VT_DATE;
            v.date = Double();
            break;
        case 7:
        case 8:
            v.vt = VT_BSTR;
            v.bstrVal = Text(storage);
            break;
        case 9:
            v.vt = VT_BOOL;
            // One time in three the bits are arbitrary, so values other than VARIANT_TRUE and
            // VARIANT_FALSE occur as well.
            v.boolVal = OneIn(3) ? static_cast<VARIANT_BOOL>(Bits()) : (OneIn(2) ? VARIANT_TRUE : VARIANT_FALSE);
            break;
        case 10:
            v.vt = VT_ERROR;
            // DISP_E_PARAMNOTFOUND in a VT_ERROR is how a caller marks an omitted optional
            // argument.
            v.scode = OneIn(2) ? DISP_E_PARAMNOTFOUND : static_cast<SCODE>(Bits());
            break;
        case 11:
            v.vt = VT_DISPATCH;
            // No reference is added, which fits because the arguments are not cleared after the
            // call. The object must outlive the run.
            v.pdispVal = OneIn(3) ? nullptr : object_;
            break;
        case 12:
            v.vt = VT_UNKNOWN;
            v.punkVal = OneIn(3) ? nullptr : object_;
            break;
        case 13:
            v.vt = VT_CY;
            v.cyVal.int64 = static_cast<LONGLONG>(random_());
            break;
        case 14:
            v.vt = VT_UI1;
            v.bVal = static_cast<BYTE>(Bits());
            break;
        case 15:
            v.vt = VT_I8;
            v.llVal = static_cast<LONGLONG>(random_());
            break;
        case 16:
            v.vt = VT_UI4;
            v.ulVal = Bits();
            break;
        case 17:
            v.vt = VT_UI8;
            v.ullVal = random_();
            break;
        default: {
            // A type tag the layer does not support; the payload is never a pointer.
            static const VARTYPE kOdd[] = {VT_DECIMAL, VT_RECORD, 0x0FFF, 77, VT_VOID, VT_LPSTR};
            v.vt = kOdd[Below(static_cast<int>(std::size(kOdd)))];
            break;
        }
        }
        return v;
    }

    // Three in four arguments are plain values; the rest are by reference, with the target kept in
    // storage.
    VARIANT Argument(ArgumentStorage& storage)
    {
        if (!OneIn(4))
            return Value(storage);
        VARIANT v;
        VariantInit(&v);
        if (OneIn(12)) {  // a by-reference argument with a null pointer
            v.vt = static_cast<VARTYPE>(VT_BYREF | (OneIn(2) ? VT_I4 : VT_BSTR));
            return v;
        }
        switch (Below(10)) {
        case 0:
            v.vt = VT_I2 | VT_BYREF;
            v.piVal = storage.Keep(static_cast<SHORT>(Long()));
            break;
        case 1:
            v.vt = VT_I4 | VT_BYREF;
            v.plVal = storage.Keep(Long());
            break;
        case 2:
            v.vt = VT_R4 | VT_BYREF;
            v.pfltVal = storage.Keep(static_cast<float>(Double()));
            break;
        case 3:
            v.vt = VT_R8 | VT_BYREF;
            v.pdblVal = storage.Keep(Double());
            break;
        case 4:
            v.vt = VT_DATE | VT_BYREF;
            v.pdate = storage.Keep(Double());
            break;
        case 5:
            v.vt = VT_BSTR | VT_BYREF;
            v.pbstrVal = storage.Keep(Text(storage));
            break;
        case 6:
            v.vt = VT_BOOL | VT_BYREF;
            v.pboolVal = storage.Keep(OneIn(2) ? VARIANT_TRUE : VARIANT_FALSE);
            break;
        case 7:
            v.vt = VT_DISPATCH | VT_BYREF;
            v.ppdispVal = storage.Keep(OneIn(3) ? nullptr : object_);
            break;
        case 8:
            v.vt = VT_ERROR | VT_BYREF;
            v.pscode = storage.Keep(DISP_E_PARAMNOTFOUND);
            break;
        default: {
            // A reference to a VARIANT, sometimes to another reference.
            const VARIANT inner = OneIn(5) ? Argument(storage) : Value(storage);
            v.vt = VT_VARIANT | VT_BYREF;
            v.pvarVal = storage.KeepVariant(inner);
            break;
        }
        }
        return v;
    }

    // Usually yields -6 to highest + 2: with highest 10, Below(19) gives 0 to 18 and so -6 to 12.
    // That covers the small negative standard identifiers, the members and two values just past
    // them. One draw in twenty is any 32-bit value.
    DISPID Member(DISPID highest)
    {
        if (OneIn(20))
            return static_cast<DISPID>(Bits());
        return static_cast<DISPID>(Below(highest + 9) - 6);
    }
    // Falls through from wild to usual: first any 16 bits, then any mix of the four defined flags
    // including none, otherwise a combination that callers really send.
    WORD Flags()
    {
        static const WORD kUsual[] = {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                      DISPATCH_PROPERTYPUT, DISPATCH_PROPERTYPUTREF};
        if (OneIn(6))
            return static_cast<WORD>(Bits());
        if (OneIn(5))
            return static_cast<WORD>(Below(16));
        return kUsual[Below(static_cast<int>(std::size(kUsual)))];
    }
    // Half are DISPID_PROPERTYPUT, the name a property put gives to its new value. The others are
    // mostly -1 to 4, near the range of parameter positions.
    DISPID NamedArgument()
    {
        if (OneIn(2))
            return DISPID_PROPERTYPUT;
        if (OneIn(6))
            return static_cast<DISPID>(Bits());
        return static_cast<DISPID>(Below(6) - 1);
    }
    std::u16string Name(const std::vector<std::u16string>& names)
    {
        std::u16string name;
        if (!names.empty() && !OneIn(4)) {
            name = names[static_cast<std::size_t>(Below(static_cast<int>(names.size())))];
            for (char16_t& c : name) {
                // Random letters turn upper case, since a lookup is expected to ignore case.
                if (OneIn(3) && c >= u'a' && c <= u'z')
                    c = static_cast<char16_t>(c - u'a' + u'A');
            }
        } else {
            const int length = Below(10);
            for (int i = 0; i < length; ++i)
                name.push_back(static_cast<char16_t>(OneIn(4) ? Bits() : u'a' + Below(26)));
        }
        return name;
    }

private:
    std::mt19937_64 random_;
    IDispatch* object_;
};

// Accepts the standard Invoke results listed here plus those the caller adds for its own object.
// Any other code, including other success codes, fails the run.
bool IsExpectedResult(HRESULT hr, const DispatchFuzzOptions& options)
{
    static const HRESULT kDispatcherResults[] = {
        S_OK,
        DISP_E_MEMBERNOTFOUND,
        DISP_E_PARAMNOTFOUND,
        DISP_E_TYPEMISMATCH,
        DISP_E_BADPARAMCOUNT,
        DISP_E_PARAMNOTOPTIONAL,
        DISP_E_EXCEPTION,
        DISP_E_OVERFLOW,
        DISP_E_BADVARTYPE,
        DISP_E_UNKNOWNINTERFACE,
        E_INVALIDARG,
        E_OUTOFMEMORY,
    };
    return std::find(std::begin(kDispatcherResults), std::end(kDispatcherResults), hr) !=
               std::end(kDispatcherResults) ||
           std::find(options.extraResults.begin(), options.extraResults.end(), hr) != options.extraResults.end();
}

void FuzzNames(IDispatch* target, Generator& generate, const DispatchFuzzOptions& options)
{
    std::vector<std::u16string> names(static_cast<std::size_t>(1 + generate.Below(3)));
    for (std::u16string& name : names)
        name = generate.Name(options.memberNames);
    // These point into the strings of names, so names must not change until the call is over.
    std::vector<LPOLESTR> pointers;
    for (std::u16string& name : names)
        pointers.push_back(name.data());
    if (generate.OneIn(10))
        pointers[0] = nullptr;
    // The preset value shows which identifiers were written. The target must set each one even
    // when it answers DISP_E_UNKNOWNNAME, and no member may really have the identifier 12345.
    std::vector<DISPID> ids(names.size(), 12345);
    const HRESULT hr =
        target->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()), 0, ids.data());
    EXPECT_TRUE(hr == S_OK || hr == DISP_E_UNKNOWNNAME) << std::hex << hr;
    for (DISPID id : ids)
        EXPECT_NE(id, 12345) << "an identifier left unset";
    if (hr == S_OK) {
        for (DISPID id : ids)
            EXPECT_NE(id, DISPID_UNKNOWN);
    }
}

}  // namespace

// options.calls counts rounds, name lookups included, while report.calls and report.results cover
// the Invoke calls only.
DispatchFuzzReport FuzzInvoke(IDispatch* target, const DispatchFuzzOptions& options)
{
    DispatchFuzzReport report;
    Generator generate(options.seed, options.objectArgument);
    for (int call = 0; call < options.calls; ++call) {
        if (generate.OneIn(10)) {
            FuzzNames(target, generate, options);
            continue;
        }
        // Created anew each round, so the memory behind the arguments lasts through the call and
        // its checks and is then released.
        ArgumentStorage storage;
        const UINT argumentCount = static_cast<UINT>(generate.Below(generate.OneIn(20) ? 9 : 4));
        std::vector<VARIANT> arguments;
        for (UINT i = 0; i < argumentCount; ++i)
            arguments.push_back(generate.Argument(storage));
        // At most half of the arguments are named: with three, Below(4) gives 0 to 3 and the
        // division leaves 0 or 1.
        const UINT namedCount =
            argumentCount == 0 ? 0 : static_cast<UINT>(generate.Below(static_cast<int>(argumentCount) + 1) / 2);
        std::vector<DISPID> named;
        for (UINT i = 0; i < namedCount; ++i)
            named.push_back(generate.NamedArgument());

        DISPPARAMS params{arguments.data(), named.empty() ? nullptr : named.data(), argumentCount, namedCount};
        // A count above the number of arguments breaks the rules of DISPPARAMS. The array behind
        // it is shorter than the count claims, so the target has to refuse before reading it.
        if (generate.OneIn(40))
            params.cNamedArgs = argumentCount + 1;  // inconsistent on purpose
        // The target may write through by-reference arguments but not alter the VARIANTs
        // themselves. This copy is compared byte by byte after the call.
        const std::vector<VARIANT> before = arguments;

        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception;
        std::memset(&exception, 0, sizeof exception);
        // Marks the index as not written, so that the check further down can skip it.
        UINT argumentError = 0xFFFFFFFFu;
        // Each output pointer is null in one call of five, independently of the others, because
        // Invoke callers may leave them out.
        const bool wantResult = !generate.OneIn(5);
        const bool wantException = !generate.OneIn(5);
        const bool wantArgumentError = !generate.OneIn(5);
        const DISPID member = generate.Member(options.highestMember);
        const WORD flags = generate.Flags();
        // The parameter is reserved and must be IID_NULL; another value exercises the refusal.
        const GUID iid = generate.OneIn(30) ? IID_IDispatch : IID_NULL;

        HRESULT hr = E_FAIL;
        {
            // Now and then the strings run out during the call.
            std::optional<com::testing::ScopedBstrAllocationFailure> shortage;
            if (generate.OneIn(40))
                shortage.emplace(generate.Below(3));
            hr = target->Invoke(member, iid, 0, flags, generate.OneIn(50) ? nullptr : &params,
                                wantResult ? &result : nullptr, wantException ? &exception : nullptr,
                                wantArgumentError ? &argumentError : nullptr);
        }
        ++report.calls;
        ++report.results[hr];

        const std::string where = "call " + std::to_string(call) + ": member " + std::to_string(member) + ", flags " +
                                  std::to_string(flags) + ", " + std::to_string(argumentCount) + " arguments";
        EXPECT_TRUE(IsExpectedResult(hr, options)) << where << ": result 0x" << std::hex << hr;
        for (UINT i = 0; i < argumentCount; ++i) {
            EXPECT_EQ(std::memcmp(&before[i], &arguments[i], sizeof(VARIANT)), 0)
                << where << ": argument " << i << " changed";
        }
        // After a failure the result must be as empty as it was before the call, since a caller
        // would not look at it or free it.
        if (FAILED(hr)) {
            EXPECT_EQ(result.vt, VT_EMPTY) << where << ": a result after a failure";
        }
        if (hr == DISP_E_EXCEPTION && wantException) {
            // Compares two truth values: with wCode 0 and scode set they differ and the check
            // passes, with both zero or both set it fails.
            EXPECT_NE(exception.wCode == 0, exception.scode == 0) << where << ": EXCEPINFO needs exactly one code";
        }
        // The index points into the argument array, so it must be below the argument count; with
        // no arguments any index written is an error.
        if (argumentError != 0xFFFFFFFFu) {
            EXPECT_LT(argumentError, argumentCount) << where << ": argument error index";
        }
        // Clearing frees what the target returned and also shows that the result carries a valid
        // type.
        EXPECT_EQ(VariantClear(&result), S_OK) << where << ": result of type " << result.vt;
        // The caller owns the EXCEPINFO strings. Those the target left alone are null from the
        // memset, which SysFreeString ignores.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        // Stops at the first bad call, so its message is not buried. HasFailure covers the whole
        // current test, so a failure recorded before this run also ends it here after one Invoke.
        if (::testing::Test::HasFailure())
            break;
    }
    return report;
}

}  // namespace movrel::typelib::testing
