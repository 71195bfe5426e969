// What the module's class factories call to make the component's two
// creatable objects, and the count of live objects that decides whether the
// module may be unloaded.
#pragma once

#include "platform/com/Unknown.h"

// A new control, queried for iid into *out (the caller holds the only
// reference). CLASS_E_NOAGGREGATION when outer is not null, E_POINTER for a
// null out, E_NOINTERFACE (with *out null) for an interface the control does
// not have, E_OUTOFMEMORY when it cannot be made.
HRESULT CreateVQuarrinControl(IUnknown* outer, const IID& iid, void** out);

// A new property page object, with the same results.
HRESULT CreateVQuarrinPropPage(IUnknown* outer, const IID& iid, void** out);

namespace movrel {

// The number of automation objects alive in the process (controls, field
// and range objects, property pages). The module can unload when it is 0
// and no factory is locked.
long LiveObjectCount();

}  // namespace movrel
