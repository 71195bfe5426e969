// The control that hosts embed: it owns the field definitions and the
// ranges of the selection, runs the selection dialog and builds the
// selection text. Hosts reach it through IDualVQuarrin (early bound),
// IDispatch / _DVQuarrin (late bound, DISPIDs 1 to 10), IQuarrinMode,
// ISupportErrorInfo, IObjectSafety, and the early-bound IQuarrinEmbedding
// (the host's site and its ambient LocaleID) and IQuarrinLanguage (which
// language and resource module the control ended up with).
//
// The field and range objects it hands out are views of its records; each
// holds a reference to the control, so the control (and every record that
// is still in its lists) lives until the last of them is released. A view
// whose record has left the lists answers every call with
// kObjectNoLongerValid.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "automation/LiveObjects.h"
#include "automation/MovrelInterfaces.h"
#include "language/ControlLanguage.h"
#include "model/FieldDefinitionList.h"
#include "model/RangeInfo.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/ObjectSafety.h"

namespace movrel {

class CIDBFieldDef;
class CIDBFieldRange;
class ControlRange;

class CVQuarrinCtrl final : public IDualVQuarrin,
                            public IQuarrinMode,
                            public ISupportErrorInfo,
                            public IObjectSafety,
                            public IQuarrinEmbedding,
                            public IQuarrinLanguage {
public:
    // A new control holding one reference, the caller's. std::bad_alloc when
    // memory runs out.
    static CVQuarrinCtrl* Create();

    CVQuarrinCtrl(const CVQuarrinCtrl&) = delete;
    CVQuarrinCtrl& operator=(const CVQuarrinCtrl&) = delete;

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IDispatch, for IDualVQuarrin and IQuarrinMode alike.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

    // IDualVQuarrin
    HRESULT Show(LONG* accepted) override;
    HRESULT GetSelectionString(LONG useSqlFormat, BSTR* text) override;
    HRESULT GetFieldCount(LONG* count) override;
    HRESULT AddField() override;
    HRESULT ClearFields() override;
    HRESULT GetField(LONG index, IDualIDBFieldDef** field) override;
    HRESULT GetRangeCount(LONG* count) override;
    HRESULT AddRange() override;
    HRESULT ClearRanges() override;
    HRESULT GetRange(LONG index, IDualIDBFieldRange** range) override;

    // IQuarrinMode
    HRESULT SetSearchMode(LONG mode) override;

    // ISupportErrorInfo: S_OK for IDualVQuarrin only.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // IObjectSafety
    HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD* supportedOptions, DWORD* enabledOptions) override;
    HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD optionSetMask, DWORD enabledOptions) override;

    // IQuarrinEmbedding: a site whose ambient LocaleID is not 0 makes the
    // control run its language steps again for that language.
    HRESULT SetClientSite(IUnknown* site) override;
    HRESULT GetClientSite(IUnknown** site) override;

    // IQuarrinLanguage
    HRESULT GetLocaleId(ULONG* localeId) override;
    HRESULT GetResourceDirectory(BSTR* directory) override;
    HRESULT GetResourceModule(LONG* language, BSTR* file, BSTR* refusal) override;
    HRESULT GetResourceString(LONG id, BSTR* text) override;
    HRESULT GetMissingResources(BSTR* strings, BSTR* bitmaps) override;

    // The operations behind both ways of calling, for the host. They raise
    // their failures as exceptions (see DualFailure.h). While Show runs, the
    // ones that change the lists, and Show itself, raise kDialogRunning: the
    // dialog works on the lists, and the host must not pull them from under it.
    bool RunSelectionDialog();
    std::u16string SelectionText(std::int32_t useSqlFormat) const;
    std::int32_t FieldCount() const { return m_fields.GetSize(); }
    void AppendField();
    void DestroyAllFields();
    // A new field / range object with one reference for the caller, or null
    // for an index outside the list. CTL_E_OUTOFMEMORY when it cannot be made.
    CIDBFieldDef* NewFieldObject(std::int32_t index);
    CIDBFieldRange* NewRangeObject(std::int32_t index);
    std::int32_t RangeCount() const { return m_ranges.GetSize(); }
    void AppendRange();
    void DestroyAllRanges();

    // Raises kDialogRunning while Show runs. Every change the host asks for,
    // also through a field or range object, passes here first.
    void RefuseChangeWhileShown() const;

    // For the selection dialog, which edits the ranges in place, and works
    // while it runs. Every range in the list must come from AppendNewRange,
    // and a range leaves it only through DestroyRange (or the host's
    // DestroyAllRanges), so that the objects that show it learn that it is gone.
    FieldRange* AppendNewRange();
    const FieldDefinitionList& Fields() const { return m_fields; }
    RangeInfo& Ranges() { return m_ranges; }
    const RangeInfo& Ranges() const { return m_ranges; }
    // Takes range out of the list and destroys it; nothing happens when it
    // is not in the list.
    void DestroyRange(FieldRange* range);
    // The window the site names through IQuarrinSiteWindow for the dialogs
    // to be transient for; 0 when there is no site, no such interface or it fails.
    std::uint64_t SiteWindow() const;

private:
    CVQuarrinCtrl();
    ~CVQuarrinCtrl();

    ControlRange* RangeRecordAt(std::int32_t index) const;

    LiveObjectMark m_liveMark;
    std::atomic<ULONG> m_references{1};

    FieldDefinitionList m_fields;
    RangeInfo m_ranges;
    DWORD m_dwSafetyOptions = 0;
    locale::ControlLanguage m_language;  // m_langId and m_szResourceDir
    std::int32_t m_nSearchMode = 0;
    bool m_bDialogRunning = false;
    com::ComPtr<IUnknown> m_clientSite;  // the host's, until it takes it back
};

}  // namespace movrel
