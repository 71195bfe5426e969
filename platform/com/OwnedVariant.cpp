/*
 * Makes deep copies of VARIANTs for OwnedVariant, turning failed HRESULTs into C++ exceptions.
 */
#include "platform/com/OwnedVariant.h"

#include <stdexcept>

#include "platform/com/HResult.h"

namespace movrel::com {

OwnedVariant OwnedVariant::CopyOf(const VARIANT& source)
{
    OwnedVariant result;
    const HRESULT hr = VariantCopy(&result.value_, &source);
    // Tested before FAILED, which would also match it.
    if (hr == E_OUTOFMEMORY)
        throw std::bad_alloc();
    if (FAILED(hr))
        throw std::invalid_argument("VARIANT of an unsupported type");
    return result;
}

}  // namespace movrel::com
