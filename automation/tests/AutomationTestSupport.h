// Test support for the automation objects: one way to call any member of the
// three objects either early bound (through the dual vtables) or late bound
// (GetIDsOfNames + Invoke), with the outcome in one form, so that each
// behaviour is written once and checked on both paths.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "automation/MovrelInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/OwnedVariant.h"

namespace movrel::testing {

enum class CallPath { Early, Late };

inline std::ostream& operator<<(std::ostream& out, CallPath path)
{
    return out << (path == CallPath::Early ? "Early" : "Late");
}

enum class Kind { Method, Get, Put };

struct Outcome {
    HRESULT hr = S_OK;        // what the call returned
    com::OwnedVariant value;  // its result (VT_EMPTY for none)
    // The failure as the host learns it: the HRESULT itself early bound, the
    // EXCEPINFO's SCODE late bound (DISP_E_EXCEPTION); S_OK for a success.
    HRESULT error = S_OK;
    std::u16string description;
    std::u16string source;
    GUID errorInterface = GUID_NULL;  // early bound only

    bool Succeeded() const { return SUCCEEDED(hr); }
    LONG Long() const;            // VT_I4 / VT_I2 / VT_BOOL value
    std::u16string Text() const;  // VT_BSTR value
    IDispatch* Object() const;    // VT_DISPATCH value (null allowed)
};

// Calls member of object (a control, field or range object, through any of
// its interfaces) on path; args in their natural order.
Outcome Call(CallPath path, IUnknown* object, std::u16string_view member, Kind kind,
             std::vector<com::OwnedVariant> args = {});

// Shorthands.
inline Outcome Method(CallPath path, IUnknown* object, std::u16string_view member,
                      std::vector<com::OwnedVariant> args = {})
{
    return Call(path, object, member, Kind::Method, std::move(args));
}
inline Outcome Get(CallPath path, IUnknown* object, std::u16string_view member)
{
    return Call(path, object, member, Kind::Get);
}
Outcome Put(CallPath path, IUnknown* object, std::u16string_view member, com::OwnedVariant value);

std::vector<com::OwnedVariant> Args();
template <class... Rest>
std::vector<com::OwnedVariant> Args(com::OwnedVariant first, Rest... rest)
{
    std::vector<com::OwnedVariant> all;
    all.push_back(std::move(first));
    (all.push_back(std::move(rest)), ...);
    return all;
}

// A new control through the creation function.
com::ComPtr<IDualVQuarrin> NewControl();
// The field / range object at index, through the dual interface (null when none).
com::ComPtr<IDualIDBFieldDef> FieldAt(IDualVQuarrin* control, LONG index);
com::ComPtr<IDualIDBFieldRange> RangeAt(IDualVQuarrin* control, LONG index);

// The thread's error information, taken (and so cleared).
struct ThreadError {
    bool present = false;
    GUID iid = GUID_NULL;
    std::u16string description;
    std::u16string source;
    std::u16string helpFile;
    DWORD helpContext = 0;
};
ThreadError TakeThreadError();
void ClearThreadError();

// Installs a recording locale library for the whole test program, so that
// controls never depend on the machine's locale library or files.
void UseRecordingLocaleLibrary();

}  // namespace movrel::testing
