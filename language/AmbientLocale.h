// The ambient LocaleID of a control's site: the host answers a property get
// of DISPID_AMBIENT_LOCALEID (-705) on the site's IDispatch with the locale
// identifier of its user interface (its low 16 bits are a language).
#pragma once

#include <cstdint>
#include <optional>

class IDispatch;

namespace movrel::locale {

// The site's answer, or nothing when there is no site, the call fails or
// the answer is not a number.
std::optional<uint32_t> QueryAmbientLocaleId(IDispatch* site);

}  // namespace movrel::locale
