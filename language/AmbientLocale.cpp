/*
 * Asks a control's site for its locale identifier through IDispatch and converts the reply to an
 * unsigned 32-bit number. Every failure along the way ends in an empty result, so callers need no
 * error codes.
 */
#include "language/AmbientLocale.h"

#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

namespace movrel::locale {

std::optional<uint32_t> QueryAmbientLocaleId(IDispatch* site)
{
    if (!site)
        return std::nullopt;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT answer;
    VariantInit(&answer);
    HRESULT result =
        site->Invoke(DISPID_AMBIENT_LOCALEID, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &answer, nullptr, nullptr);
    if (FAILED(result)) {
        VariantClear(&answer);
        return std::nullopt;
    }
    VARIANT number;
    VariantInit(&number);
    std::optional<uint32_t> localeId;
    // The reply may come in another numeric type, so it is converted into a second variant; both
    // are cleared afterwards.
    if (SUCCEEDED(VariantChangeType(&number, &answer, 0, VT_UI4)))
        localeId = number.ulVal;
    VariantClear(&number);
    VariantClear(&answer);
    return localeId;
}

}  // namespace movrel::locale
