// How the strip reports to its parent: a synchronous call per notification,
// carrying the message code (WM_STAB_*), its wParam and lParam, and answering
// a result (for WM_STAB_SELCHANGING a non-zero result vetoes the change).
#pragma once

#include <cstdint>

namespace movrel {

class CSTabControl;

class CSTabNotificationSink {
public:
    virtual std::intptr_t OnTabStripNotify(CSTabControl& strip, std::uint32_t message, std::intptr_t wParam,
                                           std::intptr_t lParam) = 0;

protected:
    ~CSTabNotificationSink() = default;
};

}  // namespace movrel
