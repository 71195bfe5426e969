// Reading by-reference VARIANTs (internal to this layer and its dispatcher).
#pragma once

#include "platform/com/RuntimeApi.h"
#include "platform/com/Variant.h"

namespace movrel::com {

// Makes view a by-value picture of source: a copy of a by-value source, or
// the value a by-reference source points to (VT_VARIANT references are
// followed one level). The view shares what source owns or points to: it
// must not be cleared. E_INVALIDARG for a null or doubly nested reference,
// DISP_E_BADVARTYPE for an unsupported type tag.
MOVREL_RUNTIME_API HRESULT ReadThroughReference(const VARIANT& source, VARIANT& view);

}  // namespace movrel::com
