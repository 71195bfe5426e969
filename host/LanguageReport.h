// Which language the control ended up with and where the component's texts
// come from, as the host program prints it for support and tests. Read
// through the control's IQuarrinLanguage vtable (it has no dispatch
// members, so late-bound hosts use the vtable too).
#pragma once

#include "platform/com/Unknown.h"

#include <optional>
#include <string>
#include <vector>

namespace movrel::host {

inline constexpr LONG kFirstOperatorString = 10240;

struct LanguageReport {
    ULONG localeId = 0;                     // the control's, all 32 bits
    LONG resourceLanguage = 0;              // of the resources in use
    std::u16string resourceModule;          // the module file; empty for the built-in English
    std::u16string resourceDirectory;       // the temporary-directory hint; empty for none
    std::u16string refusal;                 // why a module was refused; empty for none
    std::vector<std::u16string> operators;  // strings 10240... up to the first missing one
    std::vector<LONG> missingStrings;       // later strings the module lacks (shown in English)
    std::vector<LONG> missingBitmaps;       // later bitmaps the module lacks
    std::u16string componentModule;         // the libmovrel whose code the control runs
};

// ComponentError when the control lacks the interface or a call fails.
LanguageReport ReadLanguage(IUnknown* control);

}  // namespace movrel::host
