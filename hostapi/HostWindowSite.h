// The site the host library hands the control while its dialog runs: it
// names the window the dialog is transient for, and nothing else (no
// IDispatch, so the control's language stays as it is).
#pragma once

#include "automation/MovrelInterfaces.h"
#include "platform/com/ComPtr.h"

#include <atomic>

namespace movrel::hostapi {

class HostWindowSite final : public IQuarrinSiteWindow {
public:
    // A new site with one reference, the caller's.
    static com::ComPtr<IUnknown> Create(ULONGLONG window);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetWindow(ULONGLONG* window) override;

private:
    explicit HostWindowSite(ULONGLONG window) : m_window(window) {}
    ~HostWindowSite() = default;

    std::atomic<ULONG> m_references{1};
    ULONGLONG m_window;
};

}  // namespace movrel::hostapi
