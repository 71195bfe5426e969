// The control's property page object. The control has no properties a
// user could edit, so the page is empty; it answers IUnknown and, through
// IPersist, its class identifier. Its window comes with the dialogs layer
// (CreatePropertyPageWindow in dialogs/PropertyPageWindow.h), so that this
// layer needs no widgets.
#pragma once

#include <atomic>

#include "automation/LiveObjects.h"
#include "automation/Persist.h"

namespace movrel {

class CVQuarrinPropPage final : public IPersist {
public:
    // Dialog template and caption string of the page.
    static constexpr int kTemplateId = 4096;
    static constexpr int kCaptionStringId = 8192;

    // A new page holding one reference, the caller's. std::bad_alloc.
    static CVQuarrinPropPage* Create();

    CVQuarrinPropPage(const CVQuarrinPropPage&) = delete;
    CVQuarrinPropPage& operator=(const CVQuarrinPropPage&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // CLSID_VQuarrinPropPage.
    HRESULT GetClassID(CLSID* classId) override;

private:
    CVQuarrinPropPage() = default;
    ~CVQuarrinPropPage() = default;

    LiveObjectMark m_liveMark;
    std::atomic<ULONG> m_references{1};
};

}  // namespace movrel
