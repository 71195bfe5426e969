/*
 * Lets one test body call a member of an automation object along either of two paths and read the
 * same kind of Outcome afterwards. The early path finds a small function by member name and kind
 * in a table per dual interface and calls the vtable slot; the late path asks IDispatch for the
 * member's id and goes through Invoke. Both take their arguments as VARIANTs in declaration order
 * and put the result into one. A failure's details come from the thread's error object on the
 * early path and from EXCEPINFO on the late one. Helpers for making controls, fetching records and
 * handling the thread's error complete the set.
 */
#include "automation/tests/AutomationTestSupport.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "automation/ControlFactory.h"
#include "language/LocaleLibrary.h"
#include "language/testing/RecordingLocaleLibrary.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OwnedBstr.h"

namespace movrel::testing {
namespace {

using com::ComPtr;
using com::OwnedBstr;
using com::OwnedVariant;

// Reads an integer argument for an early-bound call. Any other type is reported as a test failure,
// yet the call goes on with 0. VARIANT_TRUE becomes -1.
LONG ToLong(const OwnedVariant& value)
{
    const VARIANT& v = value.Get();
    switch (v.vt) {
    case VT_I4:
        return v.lVal;
    case VT_I2:
        return v.iVal;
    case VT_BOOL:
        return v.boolVal;
    default:
        ADD_FAILURE() << "not an integer argument, vt " << v.vt;
        return 0;
    }
}

// Lends the argument's own string: the argument list keeps owning it, so neither the table
// functions nor the called member may free it.
BSTR ToBstr(const OwnedVariant& value)
{
    if (value.Type() != VT_BSTR)
        ADD_FAILURE() << "not a string argument, vt " << value.Type();
    return value.Get().bstrVal;
}

OwnedVariant LongResult(LONG value)
{
    return OwnedVariant::Int32(value);
}
OwnedVariant BoolResult(VARIANT_BOOL value)
{
    OwnedVariant result;
    result.Put()->vt = VT_BOOL;
    // Stored as it came, without turning it into true or false, so that Outcome::Long shows the
    // exact value the member wrote.
    result.Get().boolVal = value;
    return result;
}

// Hands the reference that the call returned over to the result, without an AddRef of its own. The
// callers pass the pointer whether or not the call succeeded, so object may be null here.
template <class Interface>
OwnedVariant ObjectResult(Interface* object)
{
    return OwnedVariant::AdoptDispatch(static_cast<IDispatch*>(object));
}

using ArgList = std::vector<OwnedVariant>;
// One early-bound call: it returns the member's HRESULT and writes a result, if the member has
// one, through the last parameter.
template <class Interface>
using EarlyCall = std::function<HRESULT(Interface*, const ArgList&, OwnedVariant&)>;
// The kind is part of the key because the put and the get of a property share one name.
template <class Interface>
using EarlyTable = std::map<std::pair<std::u16string, Kind>, EarlyCall<Interface>>;

// Built once, on the first call, and shared afterwards. The functions hold no state; the interface
// and the arguments come in with each call.
const EarlyTable<IDualVQuarrin>& ControlTable()
{
    static const EarlyTable<IDualVQuarrin> table = {
        {{u"Show", Kind::Method},
         [](IDualVQuarrin* c, const ArgList&, OwnedVariant& r) {
             // A value no count or flag would have: if Show succeeded without writing its result,
             // the test would read -7 rather than a plausible 0. The other integer results start
             // the same way.
             LONG accepted = -7;
             HRESULT hr = c->Show(&accepted);
             if (SUCCEEDED(hr))
                 r = LongResult(accepted);
             return hr;
         }},
        {{u"GetSelectionString", Kind::Method},
         [](IDualVQuarrin* c, const ArgList& a, OwnedVariant& r) {
             BSTR text = nullptr;
             // at() throws when the test passed too few arguments, which ends that test with a
             // failure instead of reading past the list.
             HRESULT hr = c->GetSelectionString(ToLong(a.at(0)), &text);
             if (SUCCEEDED(hr))
                 r = OwnedVariant::AdoptBstr(text);
             return hr;
         }},
        {{u"GetFieldCount", Kind::Method},
         [](IDualVQuarrin* c, const ArgList&, OwnedVariant& r) {
             LONG count = -7;
             HRESULT hr = c->GetFieldCount(&count);
             if (SUCCEEDED(hr))
                 r = LongResult(count);
             return hr;
         }},
        {{u"AddField", Kind::Method}, [](IDualVQuarrin* c, const ArgList&, OwnedVariant&) { return c->AddField(); }},
        {{u"ClearFields", Kind::Method},
         [](IDualVQuarrin* c, const ArgList&, OwnedVariant&) { return c->ClearFields(); }},
        {{u"GetField", Kind::Method},
         [](IDualVQuarrin* c, const ArgList& a, OwnedVariant& r) {
             IDualIDBFieldDef* field = nullptr;
             HRESULT hr = c->GetField(ToLong(a.at(0)), &field);
             // Taken over without asking for success, unlike the numbers and strings: a pointer
             // that a failing call did write shows up in the outcome.
             r = ObjectResult(field);
             return hr;
         }},
        {{u"GetRangeCount", Kind::Method},
         [](IDualVQuarrin* c, const ArgList&, OwnedVariant& r) {
             LONG count = -7;
             HRESULT hr = c->GetRangeCount(&count);
             if (SUCCEEDED(hr))
                 r = LongResult(count);
             return hr;
         }},
        {{u"AddRange", Kind::Method}, [](IDualVQuarrin* c, const ArgList&, OwnedVariant&) { return c->AddRange(); }},
        {{u"ClearRanges", Kind::Method},
         [](IDualVQuarrin* c, const ArgList&, OwnedVariant&) { return c->ClearRanges(); }},
        {{u"GetRange", Kind::Method},
         [](IDualVQuarrin* c, const ArgList& a, OwnedVariant& r) {
             IDualIDBFieldRange* range = nullptr;
             HRESULT hr = c->GetRange(ToLong(a.at(0)), &range);
             r = ObjectResult(range);
             return hr;
         }},
    };
    return table;
}

// Works like the control's table, for field definitions; properties have two entries each.
const EarlyTable<IDualIDBFieldDef>& FieldTable()
{
    static const EarlyTable<IDualIDBFieldDef> table = {
        {{u"fieldName", Kind::Put},
         [](IDualIDBFieldDef* f, const ArgList& a, OwnedVariant&) { return f->put_fieldName(ToBstr(a.at(0))); }},
        {{u"fieldName", Kind::Get},
         [](IDualIDBFieldDef* f, const ArgList&, OwnedVariant& r) {
             BSTR name = nullptr;
             HRESULT hr = f->get_fieldName(&name);
             if (SUCCEEDED(hr))
                 r = OwnedVariant::AdoptBstr(name);
             return hr;
         }},
        {{u"fieldType", Kind::Put},
         [](IDualIDBFieldDef* f, const ArgList& a, OwnedVariant&) {
             // The cast checks nothing, so the member itself decides about a number that names no
             // field type.
             return f->put_fieldType(static_cast<VQFieldValueType>(ToLong(a.at(0))));
         }},
        {{u"fieldType", Kind::Get},
         [](IDualIDBFieldDef* f, const ArgList&, OwnedVariant& r) {
             VQFieldValueType type = vqUnknownField;
             HRESULT hr = f->get_fieldType(&type);
             if (SUCCEEDED(hr))
                 r = LongResult(type);
             return hr;
         }},
        {{u"nBytesInField", Kind::Put},
         [](IDualIDBFieldDef* f, const ArgList& a, OwnedVariant&) { return f->put_nBytesInField(ToLong(a.at(0))); }},
        {{u"nBytesInField", Kind::Get},
         [](IDualIDBFieldDef* f, const ArgList&, OwnedVariant& r) {
             LONG size = -7;
             HRESULT hr = f->get_nBytesInField(&size);
             if (SUCCEEDED(hr))
                 r = LongResult(size);
             return hr;
         }},
        {{u"GetValueCount", Kind::Method},
         [](IDualIDBFieldDef* f, const ArgList&, OwnedVariant& r) {
             LONG count = -7;
             HRESULT hr = f->GetValueCount(&count);
             if (SUCCEEDED(hr))
                 r = LongResult(count);
             return hr;
         }},
        {{u"GetValue", Kind::Method},
         [](IDualIDBFieldDef* f, const ArgList& a, OwnedVariant& r) {
             VARIANT value;
             // Makes the VARIANT a valid VT_EMPTY before the member gets to see it; on success its
             // contents pass to the result, which then clears them.
             VariantInit(&value);
             HRESULT hr = f->GetValue(ToLong(a.at(0)), &value);
             if (SUCCEEDED(hr))
                 r = OwnedVariant::Adopt(value);
             return hr;
         }},
        {{u"AddValue", Kind::Method},
         [](IDualIDBFieldDef* f, const ArgList& a, OwnedVariant& r) {
             // Differs from -1, the index that a refused value gives, so a refusal and an
             // unwritten result can be told apart.
             LONG index = -7;
             // The VARIANT is passed by value as a flat copy: a string in it is still the
             // argument's, and the member has to copy what it wants to keep.
             HRESULT hr = f->AddValue(a.at(0).Get(), &index);
             if (SUCCEEDED(hr))
                 r = LongResult(index);
             return hr;
         }},
    };
    return table;
}

// The table for ranges. Some names, GetValueCount among them, also occur in the field table; which
// one is used depends on the interface the object answers.
const EarlyTable<IDualIDBFieldRange>& RangeTable()
{
    static const EarlyTable<IDualIDBFieldRange> table = {
        {{u"Operation", Kind::Put},
         [](IDualIDBFieldRange* g, const ArgList& a, OwnedVariant&) {
             return g->put_Operation(static_cast<VQSelectionOperation>(ToLong(a.at(0))));
         }},
        {{u"Operation", Kind::Get},
         [](IDualIDBFieldRange* g, const ArgList&, OwnedVariant& r) {
             VQSelectionOperation operation = vqSelectAnyChange;
             HRESULT hr = g->get_Operation(&operation);
             if (SUCCEEDED(hr))
                 r = LongResult(operation);
             return hr;
         }},
        {{u"SelectWithinRange", Kind::Put},
         [](IDualIDBFieldRange* g, const ArgList& a, OwnedVariant&) {
             // Narrows to 16 bits without normalising: VARIANT_TRUE arrives as -1 and a 1 stays 1,
             // so a test can send flags that are neither of the two standard values.
             return g->put_SelectWithinRange(static_cast<VARIANT_BOOL>(ToLong(a.at(0))));
         }},
        {{u"SelectWithinRange", Kind::Get},
         [](IDualIDBFieldRange* g, const ArgList&, OwnedVariant& r) {
             // Neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a flag that was never written
             // is noticed.
             VARIANT_BOOL flag = 7;
             HRESULT hr = g->get_SelectWithinRange(&flag);
             if (SUCCEEDED(hr))
                 r = BoolResult(flag);
             return hr;
         }},
        {{u"Inclusive", Kind::Put},
         [](IDualIDBFieldRange* g, const ArgList& a, OwnedVariant&) {
             return g->put_Inclusive(static_cast<VARIANT_BOOL>(ToLong(a.at(0))));
         }},
        {{u"Inclusive", Kind::Get},
         [](IDualIDBFieldRange* g, const ArgList&, OwnedVariant& r) {
             VARIANT_BOOL flag = 7;
             HRESULT hr = g->get_Inclusive(&flag);
             if (SUCCEEDED(hr))
                 r = BoolResult(flag);
             return hr;
         }},
        {{u"RangeField", Kind::Get},
         [](IDualIDBFieldRange* g, const ArgList&, OwnedVariant& r) {
             IDualIDBFieldDef* field = nullptr;
             HRESULT hr = g->get_RangeField(&field);
             r = ObjectResult(field);
             return hr;
         }},
        {{u"GetValueCount", Kind::Method},
         [](IDualIDBFieldRange* g, const ArgList&, OwnedVariant& r) {
             LONG count = -7;
             HRESULT hr = g->GetValueCount(&count);
             if (SUCCEEDED(hr))
                 r = LongResult(count);
             return hr;
         }},
        {{u"GetValue", Kind::Method},
         [](IDualIDBFieldRange* g, const ArgList& a, OwnedVariant& r) {
             VARIANT value;
             VariantInit(&value);
             HRESULT hr = g->GetValue(ToLong(a.at(0)), &value);
             if (SUCCEEDED(hr))
                 r = OwnedVariant::Adopt(value);
             return hr;
         }},
        {{u"AddValue", Kind::Method},
         [](IDualIDBFieldRange* g, const ArgList& a, OwnedVariant& r) {
             LONG index = -7;
             HRESULT hr = g->AddValue(a.at(0).Get(), &index);
             if (SUCCEEDED(hr))
                 r = LongResult(index);
             return hr;
         }},
        {{u"RemoveValue", Kind::Method},
         [](IDualIDBFieldRange* g, const ArgList& a, OwnedVariant&) { return g->RemoveValue(ToLong(a.at(0))); }},
        {{u"GetRangeFieldName", Kind::Method},
         [](IDualIDBFieldRange* g, const ArgList&, OwnedVariant& r) {
             BSTR name = nullptr;
             HRESULT hr = g->GetRangeFieldName(&name);
             if (SUCCEEDED(hr))
                 r = OwnedVariant::AdoptBstr(name);
             return hr;
         }},
        {{u"SetRangeFieldByName", Kind::Method},
         [](IDualIDBFieldRange* g, const ArgList& a, OwnedVariant& r) {
             IDualIDBFieldDef* field = nullptr;
             HRESULT hr = g->SetRangeFieldByName(ToBstr(a.at(0)), &field);
             r = ObjectResult(field);
             return hr;
         }},
    };
    return table;
}

// Makes the call if object has the interface and the table the member. False means that nothing
// was called and another table may be tried; true means the member ran, even if it failed, with
// its HRESULT in outcome.
template <class Interface>
bool TryEarly(IUnknown* object, REFIID iid, const EarlyTable<Interface>& table, std::u16string_view member, Kind kind,
              const ArgList& args, Outcome& outcome)
{
    ComPtr<Interface> typed;
    if (FAILED(object->QueryInterface(iid, typed.PutVoid())))
        return false;
    auto entry = table.find({std::u16string(member), kind});
    if (entry == table.end())
        return false;
    outcome.hr = entry->second(typed.Get(), args, outcome.value);
    return true;
}

Outcome CallEarly(IUnknown* object, std::u16string_view member, Kind kind, const ArgList& args)
{
    Outcome outcome;
    // An error left by an earlier call would otherwise be taken for this one's, should the member
    // fail without setting any.
    ClearThreadError();
    // The first interface that has the member ends the search, so at most one call is made.
    bool called = TryEarly(object, IID_IDualVQuarrin, ControlTable(), member, kind, args, outcome) ||
                  TryEarly(object, IID_IDualIDBFieldDef, FieldTable(), member, kind, args, outcome) ||
                  TryEarly(object, IID_IDualIDBFieldRange, RangeTable(), member, kind, args, outcome);
    // SetSearchMode has no entry in the dispatch table and belongs to an interface of its own,
    // hence it is handled apart from the three tables.
    if (!called && member == u"SetSearchMode") {
        ComPtr<IQuarrinMode> mode;
        if (SUCCEEDED(object->QueryInterface(IID_IQuarrinMode, mode.PutVoid()))) {
            outcome.hr = mode->SetSearchMode(ToLong(args.at(0)));
            called = true;
        }
    }
    if (!called) {
        ADD_FAILURE() << "no early-bound member for this call";
        outcome.hr = E_NOTIMPL;
    }
    if (FAILED(outcome.hr)) {
        outcome.error = outcome.hr;
        // Read right after the failure and removed from the thread at the same time, so it cannot
        // reach a later call.
        ThreadError error = TakeThreadError();
        outcome.description = error.description;
        outcome.source = error.source;
        outcome.errorInterface = error.iid;
    }
    return outcome;
}

Outcome CallLate(IUnknown* object, std::u16string_view member, Kind kind, ArgList& args)
{
    Outcome outcome;
    ComPtr<IDispatch> dispatch;
    outcome.hr = object->QueryInterface(IID_IDispatch, dispatch.PutVoid());
    if (FAILED(outcome.hr)) {
        outcome.error = outcome.hr;
        return outcome;
    }
    // A writable, null-terminated copy: GetIDsOfNames takes LPOLESTR, and a string view promises
    // neither.
    std::u16string name(member);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    outcome.hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(outcome.hr)) {
        outcome.error = outcome.hr;
        return outcome;
    }
    // Invoke takes the arguments last first.
    std::vector<VARIANT> reversed;
    // Arguments (a, b) become {b, a}. The copies are flat, so args must keep the strings and
    // objects alive until Invoke has returned.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        reversed.push_back(it->Get());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    WORD flags = DISPATCH_METHOD;
    if (kind == Kind::Get)
        flags = DISPATCH_PROPERTYGET;
    if (kind == Kind::Put) {
        flags = DISPATCH_PROPERTYPUT;
        // Automation wants the new value of a property put as a named argument with the id
        // DISPID_PROPERTYPUT; the pointer refers to a local that lives through the call.
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    EXCEPINFO exception{};
    UINT argumentError = 0;
    // A put has no result, so it passes null instead of a place for one.
    outcome.hr = dispatch->Invoke(id, IID_NULL, 0, flags, &params, kind == Kind::Put ? nullptr : outcome.value.Put(),
                                  &exception, &argumentError);
    if (outcome.hr == DISP_E_EXCEPTION) {
        // An object may postpone filling in the details; they have to be fetched before anything
        // in the structure is read.
        if (exception.pfnDeferredFillIn != nullptr)
            exception.pfnDeferredFillIn(&exception);
        // The member's own error code is in scode or, failing that, in wCode. outcome.hr stays
        // DISP_E_EXCEPTION, so tests that compare both paths look at outcome.error.
        outcome.error = exception.scode != 0 ? exception.scode : static_cast<HRESULT>(exception.wCode);
        outcome.description = OwnedBstr::Adopt(exception.bstrDescription).ToU16String();
        outcome.source = OwnedBstr::Adopt(exception.bstrSource).ToU16String();
        // The strings of EXCEPINFO belong to the caller of Invoke; the help file is not kept, so
        // it is freed here.
        SysFreeString(exception.bstrHelpFile);
    } else if (FAILED(outcome.hr)) {
        // A failure of Invoke itself, such as a wrong argument count, carries no exception
        // details: description and source stay as they were.
        outcome.error = outcome.hr;
    }
    return outcome;
}

}  // namespace

// Accepts the same three types as an integer argument; a true flag reads as -1. Another type fails
// the test and gives 0.
LONG Outcome::Long() const
{
    const VARIANT& v = value.Get();
    switch (v.vt) {
    case VT_I4:
        return v.lVal;
    case VT_I2:
        return v.iVal;
    case VT_BOOL:
        return v.boolVal;
    default:
        ADD_FAILURE() << "result is not an integer, vt " << v.vt;
        return 0;
    }
}

std::u16string Outcome::Text() const
{
    if (value.Type() != VT_BSTR) {
        ADD_FAILURE() << "result is not a string, vt " << value.Type();
        return {};
    }
    // Copies by stored length, so embedded null characters survive and a null string comes out
    // empty.
    return OwnedBstr::Adopt(SysAllocStringLen(value.Get().bstrVal, SysStringLen(value.Get().bstrVal))).ToU16String();
}

// The pointer is borrowed from the outcome: it is valid as long as the outcome lives, and whoever
// keeps it longer needs an AddRef.
IDispatch* Outcome::Object() const
{
    if (value.Type() != VT_DISPATCH) {
        ADD_FAILURE() << "result is not an object, vt " << value.Type();
        return nullptr;
    }
    return value.Get().pdispVal;
}

// args is this call's own list and stays alive until the member has returned, which both paths
// rely on.
Outcome Call(CallPath path, IUnknown* object, std::u16string_view member, Kind kind, ArgList args)
{
    return path == CallPath::Early ? CallEarly(object, member, kind, args) : CallLate(object, member, kind, args);
}

Outcome Put(CallPath path, IUnknown* object, std::u16string_view member, OwnedVariant value)
{
    ArgList args;
    args.push_back(std::move(value));
    return Call(path, object, member, Kind::Put, std::move(args));
}

std::vector<OwnedVariant> Args()
{
    return {};
}

ComPtr<IDualVQuarrin> NewControl()
{
    ComPtr<IDualVQuarrin> control;
    // EXPECT, because ASSERT cannot be used in a function that returns a value; the test goes on
    // after a failure.
    EXPECT_EQ(CreateVQuarrinControl(nullptr, IID_IDualVQuarrin, control.PutVoid()), S_OK);
    return control;
}

ComPtr<IDualIDBFieldDef> FieldAt(IDualVQuarrin* control, LONG index)
{
    ComPtr<IDualIDBFieldDef> field;
    // The HRESULT is dropped, so a test that wants to see the error of a bad index uses Call
    // instead.
    control->GetField(index, field.Put());
    return field;
}

ComPtr<IDualIDBFieldRange> RangeAt(IDualVQuarrin* control, LONG index)
{
    ComPtr<IDualIDBFieldRange> range;
    control->GetRange(index, range.Put());
    return range;
}

ThreadError TakeThreadError()
{
    ThreadError taken;
    ComPtr<IErrorInfo> info;
    // GetErrorInfo gives S_FALSE when the thread has no error object; present then stays unset,
    // which tells this case from an error with empty texts. On success the object leaves the
    // thread and is now owned here.
    if (GetErrorInfo(0, info.Put()) != S_OK || !info)
        return taken;
    taken.present = true;
    info->GetGUID(&taken.iid);
    OwnedBstr text;
    info->GetDescription(text.Put());
    taken.description = text.ToU16String();
    info->GetSource(text.Put());
    taken.source = text.ToU16String();
    info->GetHelpFile(text.Put());
    taken.helpFile = text.ToU16String();
    info->GetHelpContext(&taken.helpContext);
    return taken;
}

void ClearThreadError()
{
    SetErrorInfo(0, nullptr);
}

void UseRecordingLocaleLibrary()
{
    // Static objects end in reverse order, so the installation is undone before the library it
    // refers to goes away. Further calls change nothing: the recording library stays installed
    // until the process ends.
    static locale::testing::RecordingLocaleLibrary library;
    static locale::ScopedLocaleLibrary installed(library);
}

}  // namespace movrel::testing
