/*
 * Supplies a small described library and a reference-counted IDispatch object that serves its
 * dispinterface. The library text is parsed once, a handler table is built against the DTestThing
 * entry, and TestThing passes its type information, name lookup and invocation calls to that
 * table. Invoke also hands over the object itself, which is how the handlers reach its fields. The
 * parsed library and the table are made on first use and shared by all objects, while the property
 * values, the call counter and the reference count belong to each object.
 */
#include "TestThing.h"

#include <new>
#include <stdexcept>

#include "platform/com/AutomationError.h"
#include "platform/typelib/TypeLibraryParser.h"

namespace movrel::typelib::testing {

const char* TestLibraryText()
{
    // Tests depend on the order of these members as well as on their identifiers: methods and
    // properties are indexed separately, so Add is function 0 and Flag, though declared last, is
    // variable 2.
    return R"(# A library for the dispatcher's tests.
library TESTLib
    uuid {6D3E1A40-0000-4000-8000-000000000001}
    version 1.0
    lcid 0
end

dispinterface DTestThing
    uuid {6D3E1A40-0000-4000-8000-000000000002}
    property 1 Count : long
    property 2 Label : BSTR readonly
    method 3 Add(long a, short b) : long
    method 4 Scale(double factor, VARIANT_BOOL negate) : double
    method 5 Describe(VARIANT value, [optional] VARIANT extra) : BSTR
    method 6 Fail(long how)
    method 7 Self() : IDispatch*
    method 8 Echo(VARIANT value) : VARIANT
    method 9 Stamp(DATE when) : DATE
    method 10 Rename(BSTR name)
    property 11 Flag : VARIANT_BOOL
end

interface IDualTestThing : IDispatch
    uuid {6D3E1A40-0000-4000-8000-000000000003}
    flags dual oleautomation
    propget 1 Count([out, retval] long* pValue) : HRESULT
    propput 1 Count([in] long newValue) : HRESULT
    method 3 Add([in] long a, [in] short b, [out, retval] long* pSum) : HRESULT
end
)";
}

// Gives the same object on every call, and it lives until the program ends, so callers may keep
// references and pointers to it.
const TypeLibrary& TestLibrary()
{
    static const TypeLibrary library = [] {
        ParseResult parsed = ParseTypeLibrary(TestLibraryText());
        // Throwing leaves the static uninitialised, so a later call parses the text again and
        // reports the same error rather than returning a half-made library.
        if (!parsed.library)
            throw std::logic_error(parsed.error);
        return *parsed.library;
    }();
    return library;
}

namespace {

// Puts the type of a variant into words for Describe. A by-reference variant gets a prefix first,
// so VT_BYREF | VT_I4 becomes "ref long" and plain VT_I4 becomes "long".
std::u16string TypeWord(const VARIANT& v)
{
    std::u16string word;
    if ((v.vt & VT_BYREF) != 0)
        word = u"ref ";
    // The by-reference bit is masked off so that both forms share one case. An array bit stays in
    // and therefore ends in "other".
    switch (v.vt & ~VT_BYREF) {
    case VT_EMPTY:
        return word + u"empty";
    case VT_I2:
        return word + u"short";
    case VT_I4:
        return word + u"long";
    case VT_R8:
        return word + u"double";
    case VT_BSTR:
        return word + u"string";
    case VT_BOOL:
        return word + u"bool";
    case VT_ERROR:
        return word + u"error";
    case VT_VARIANT:
        return word + u"variant";
    default:
        return word + u"other";
    }
}

// Serves the Fail member by leaving in the way its argument selects. A number without a case
// returns normally, which makes the same member usable for a call that succeeds without a result.
void Fail(TestThing&, DispatchCall& call)
{
    switch (call.Int32(0)) {
    case kFailAutomationScode:
        throw com::AutomationError(CTL_E_OUTOFMEMORY, u"No room for the object.");
    case kFailAutomationCode:
        throw com::AutomationError::WithCode(5, u"Code five.");
    case kFailOutOfMemory:
        throw std::bad_alloc();
    case kFailInvalidArgument:
        throw std::invalid_argument("index outside the list");
    case kFailOther:
        throw std::runtime_error("something else");
    case kFailWithHelp:
        throw com::AutomationError(E_FAIL, u"Helpful.", u"TestSource", u"help.txt", 77);
    case kFailMisreadArgument:
        call.Int16(0);  // the parameter is a long
        break;
    case kFailWrongResult:
        call.ReturnInt32(1);  // Fail gives no result
        break;
    default:
        break;
    }
}

}  // namespace

const DispatchTable<TestThing>& TestThing::Table()
{
    // TestLibrary() runs while the table is being constructed, so the library is finished first
    // and, statics being destroyed in reverse order, outlives the table. A writable property needs
    // two entries, one for get and one for put; Label is read-only and has just the get.
    static const DispatchTable<TestThing> table(
        TestLibrary(), "DTestThing",
        {
            {u"Count", InvokeKind::PropertyGet, [](TestThing& t, DispatchCall& c) { c.ReturnInt32(t.count); }},
            {u"Count", InvokeKind::PropertyPut, [](TestThing& t, DispatchCall& c) { t.count = c.Int32(0); }},
            {u"Label", InvokeKind::PropertyGet, [](TestThing& t, DispatchCall& c) { c.ReturnString(t.label); }},
            {u"Add", InvokeKind::Method, [](TestThing&, DispatchCall& c) { c.ReturnInt32(c.Int32(0) + c.Int16(1)); }},
            {u"Scale", InvokeKind::Method,
             [](TestThing&, DispatchCall& c) { c.ReturnDouble(c.Double(0) * (c.Bool(1) ? -1.0 : 1.0)); }},
            {u"Describe", InvokeKind::Method,
             [](TestThing&, DispatchCall& c) {
                 // The optional argument is tested with IsMissing before it is read. Describe("x")
                 // gives "string, no extra", and a long as second argument would give "string,
                 // extra long".
                 c.ReturnString(TypeWord(c.Variant(0)) +
                                (c.IsMissing(1) ? u", no extra" : u", extra " + TypeWord(c.Variant(1))));
             }},
            {u"Fail", InvokeKind::Method, &Fail},
            {u"Self", InvokeKind::Method,
             [](TestThing& t, DispatchCall& c) {
                 // The returned pointer needs a reference of its own, which the receiver will
                 // release. Without this one, that release would use up a reference held by
                 // somebody else.
                 t.AddRef();
                 c.ReturnDispatch(&t);
             }},
            {u"Echo", InvokeKind::Method,
             [](TestThing&, DispatchCall& c) { c.ReturnVariant(com::OwnedVariant::CopyOf(c.Variant(0))); }},
            {u"Stamp", InvokeKind::Method, [](TestThing&, DispatchCall& c) { c.ReturnDate(c.Date(0) + 1.0); }},
            {u"Rename", InvokeKind::Method, [](TestThing& t, DispatchCall& c) { t.label = std::u16string(c.Text(0)); }},
            {u"Flag", InvokeKind::PropertyGet, [](TestThing& t, DispatchCall& c) { c.ReturnBool(t.flag); }},
            {u"Flag", InvokeKind::PropertyPut, [](TestThing& t, DispatchCall& c) { t.flag = c.Bool(0); }},
        },
        u"TestThing");
    return table;
}

// The count starts at one, and that reference is the caller's. The destructor is private, so the
// object must be given up through Release.
TestThing* TestThing::Create()
{
    return new TestThing();
}

HRESULT TestThing::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // The dispinterface's own identifier is answered with the same IDispatch pointer, because a
    // dispinterface adds no vtable slots of its own.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == Table().Interface().Iid()) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TestThing::AddRef()
{
    return ++references_;
}

ULONG TestThing::Release()
{
    // The new count is kept in a local because the member is gone after the delete. Since the
    // decrement is atomic, just one of several concurrent releases sees zero.
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT TestThing::GetTypeInfoCount(UINT* count)
{
    return Table().GetTypeInfoCount(count);
}

HRESULT TestThing::GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo)
{
    return Table().GetTypeInfo(index, locale, typeInfo);
}

HRESULT TestThing::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids)
{
    return Table().GetIDsOfNames(iid, names, count, locale, ids);
}

HRESULT TestThing::Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* exception, UINT* argumentError)
{
    // Counted before dispatching, so a call that the table refuses or a handler fails is counted
    // as well.
    ++calls;
    return Table().Invoke(*this, member, iid, locale, flags, params, result, exception, argumentError);
}

}  // namespace movrel::typelib::testing
