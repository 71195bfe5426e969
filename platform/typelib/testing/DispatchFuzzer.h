// Random late-bound calls for tests of IDispatch implementations: random
// member identifiers, call kinds and argument arrays of random (but well
// formed) VARIANTs, with checks after every call. Run it under the
// sanitizer build: a crash, a leak or a wrong access is the finding.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/com/Dispatch.h"

namespace movrel::typelib::testing {

struct DispatchFuzzOptions {
    std::uint64_t seed = 1;
    int calls = 20000;
    // Member identifiers are drawn mostly from -6 to highestMember + 2.
    DISPID highestMember = 12;
    // Passed in some VT_DISPATCH / VT_UNKNOWN arguments (may be null).
    IDispatch* objectArgument = nullptr;
    // Names tried with GetIDsOfNames, in random letter case, besides junk.
    std::vector<std::u16string> memberNames;
    // Results an implementation may give besides the dispatcher's own ones.
    std::vector<HRESULT> extraResults;
};

struct DispatchFuzzReport {
    int calls = 0;
    std::map<HRESULT, int> results;  // how often Invoke gave each result

    int Count(HRESULT hr) const
    {
        const auto it = results.find(hr);
        return it == results.end() ? 0 : it->second;
    }
};

// Calls target's Invoke (and now and then GetIDsOfNames) options.calls
// times. After each call it checks, through GoogleTest, that the arguments
// are as they were, that the result is a valid VARIANT when the call
// succeeded and VT_EMPTY when it failed, that a DISP_E_EXCEPTION carries an
// EXCEPINFO with exactly one of wCode and scode, that the argument-error
// index points into the arguments, and that the result is one a dispatcher
// may give. Every result and EXCEPINFO string is freed. Some calls run
// while BSTR allocations fail (com::testing::ScopedBstrAllocationFailure).
DispatchFuzzReport FuzzInvoke(IDispatch* target, const DispatchFuzzOptions& options);

}  // namespace movrel::typelib::testing
