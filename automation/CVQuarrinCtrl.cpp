/*
 * Implements the control a host talks to: it owns the lists of fields and ranges, hands out view
 * objects for single records, runs the selection dialog and builds the selection text. Dual
 * methods and late-bound members lead to the same operations, which raise exceptions that CallDual
 * turns into HRESULTs; the remaining interfaces catch their own. Ranges point at fields, so they
 * are detached before any fields are deleted. While the dialog runs, m_bDialogRunning makes host
 * changes to the lists fail. The client site supplies the ambient locale, from which the language
 * and its resources are chosen again.
 */
#include "automation/CVQuarrinCtrl.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include "automation/CIDBFieldDef.h"
#include "automation/CIDBFieldRange.h"
#include "automation/ControlErrors.h"
#include "automation/DialogRunner.h"
#include "automation/DualFailure.h"
#include "automation/RecordLifetime.h"
#include "model/SelectionText.h"
#include "platform/com/ComPtr.h"
#include "platform/com/OwnedBstr.h"
#include "platform/typelib/Dispatcher.h"
#include "platform/typelib/MovrelTypeLibrary.h"
#include "resources/ResourceAccess.h"
#include "resources/ResourceIds.h"

#include <QScopedValueRollback>
#include <QString>

namespace movrel {
namespace {

using com::ComPtr;
using com::OwnedBstr;

// Texts for the dual GetField and GetRange when the index has no record; the late-bound members
// hand the null object to ReturnDispatch instead.
constexpr char16_t kNoFieldAtIndexText[] = u"There is no field at this index.";
constexpr char16_t kNoRangeAtIndexText[] = u"There is no range at this index.";

// A failure that is not one of the interface's documented results.
HRESULT UnexpectedFailure() noexcept
{
    try {
        // Rethrows the exception being handled to sort it by type, so this may be called only
        // inside a catch block; with no exception active, the bare throw would end the process.
        throw;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT HandOutText(const std::u16string& text, BSTR* out) noexcept
{
    // *out is written only after the copy has succeeded. On failure it keeps its old value, so
    // callers set it to null beforehand.
    try {
        *out = OwnedBstr::Copy(text).Detach();
        return S_OK;
    } catch (...) {
        return UnexpectedFailure();
    }
}

// Module paths (and the refusals that name them) are bytes; one that is not
// UTF-8 is shown with replacement characters rather than not at all.
std::u16string LenientUtf16(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<int>(path.size())).toStdU16String();
}

// The late-bound members (_DVQuarrin), over the same operations as the dual
// interface. IQuarrinMode's IDispatch slots lead here too, so SetSearchMode
// is early bound only.
const typelib::DispatchTable<CVQuarrinCtrl>& DispatchMembers()
{
    using Control = CVQuarrinCtrl;
    using typelib::DispatchCall;
    using typelib::InvokeKind;
    // Made once, on first use, and shared by all controls; the lambdas get the control as an
    // argument. Show returns an automation boolean here, whereas the dual Show gives 1 or 0 in a
    // LONG.
    static const typelib::DispatchTable<Control> table(
        typelib::MovrelTypeLibrary(), "_DVQuarrin",
        {
            {u"Show", InvokeKind::Method,
             [](Control& c, DispatchCall& call) { call.ReturnBool(c.RunSelectionDialog()); }},
            {u"GetSelectionString", InvokeKind::Method,
             [](Control& c, DispatchCall& call) { call.ReturnString(c.SelectionText(call.VariantBool(0))); }},
            {u"GetFieldCount", InvokeKind::Method,
             [](Control& c, DispatchCall& call) { call.ReturnInt32(c.FieldCount()); }},
            {u"AddField", InvokeKind::Method, [](Control& c, DispatchCall&) { c.AppendField(); }},
            {u"ClearFields", InvokeKind::Method, [](Control& c, DispatchCall&) { c.DestroyAllFields(); }},
            {u"GetField", InvokeKind::Method,
             [](Control& c, DispatchCall& call) { call.ReturnDispatch(c.NewFieldObject(call.Int32(0))); }},
            {u"GetRangeCount", InvokeKind::Method,
             [](Control& c, DispatchCall& call) { call.ReturnInt32(c.RangeCount()); }},
            {u"AddRange", InvokeKind::Method, [](Control& c, DispatchCall&) { c.AppendRange(); }},
            {u"ClearRanges", InvokeKind::Method, [](Control& c, DispatchCall&) { c.DestroyAllRanges(); }},
            {u"GetRange", InvokeKind::Method,
             [](Control& c, DispatchCall& call) { call.ReturnDispatch(c.NewRangeObject(call.Int32(0))); }},
        },
        kModuleApplicationName);
    return table;
}

}  // namespace

CVQuarrinCtrl* CVQuarrinCtrl::Create()
{
    return new CVQuarrinCtrl();
}

CVQuarrinCtrl::CVQuarrinCtrl()
{
    // The language: the locale library's default (no site has given an
    // ambient LocaleID yet; SetClientSite runs the steps again when one
    // does), the temporary-directory probe, the opening of the resource
    // module set and the choice of the language's module.
    m_language = locale::SetUpControlLanguage(std::optional<std::uint32_t>());
}

CVQuarrinCtrl::~CVQuarrinCtrl()
{
    // The ranges let go of their fields before the fields are deleted, so none is left with a
    // dangling pointer. The lists are called directly because DestroyAllFields and
    // DestroyAllRanges check for a running dialog and can raise, which a destructor must not do.
    m_ranges.ForgetAllFields();
    m_fields.DeleteAll();
    m_ranges.DeleteAll();
}

// ---- IUnknown

HRESULT CVQuarrinCtrl::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // Each interface is a separate base with its own pointer, so the cast has to match the iid.
    // IUnknown gets the same pointer every time, which COM requires because clients compare it to
    // tell objects apart.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__DVQuarrin || iid == IID_IDualVQuarrin) {
        *object = static_cast<IDualVQuarrin*>(this);
    } else if (iid == IID_IQuarrinMode) {
        *object = static_cast<IQuarrinMode*>(this);
    } else if (iid == IID_ISupportErrorInfo) {
        *object = static_cast<ISupportErrorInfo*>(this);
    } else if (iid == IID_IObjectSafety) {
        *object = static_cast<IObjectSafety*>(this);
    } else if (iid == IID_IQuarrinEmbedding) {
        *object = static_cast<IQuarrinEmbedding*>(this);
    } else if (iid == IID_IQuarrinLanguage) {
        *object = static_cast<IQuarrinLanguage*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CVQuarrinCtrl::AddRef()
{
    return ++m_references;
}

ULONG CVQuarrinCtrl::Release()
{
    // Kept in a local because the members are gone after delete this.
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

// ---- IDispatch

HRESULT CVQuarrinCtrl::GetTypeInfoCount(UINT* count)
{
    return DispatchMembers().GetTypeInfoCount(count);
}

HRESULT CVQuarrinCtrl::GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo)
{
    return DispatchMembers().GetTypeInfo(index, locale, typeInfo);
}

HRESULT CVQuarrinCtrl::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids)
{
    return DispatchMembers().GetIDsOfNames(iid, names, count, locale, ids);
}

HRESULT CVQuarrinCtrl::Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT* argumentError)
{
    return DispatchMembers().Invoke(*this, member, iid, locale, flags, params, result, exception, argumentError);
}

// ---- the operations

bool CVQuarrinCtrl::RunSelectionDialog()
{
    // A second Show from host code inside the modal loop is refused here, before any state
    // changes, so the outer run's flag stays set.
    if (m_bDialogRunning)
        RaiseDialogRunning(kDialogRunningAlreadyText);
    const DialogRunner runner = CurrentDialogRunner();
    if (!runner)
        RaiseDialogUnavailable();
    std::optional<std::u16string> caption;
    // Without a search mode the caption stays empty. It also does so when the string cannot be
    // found, and the runner gets the empty optional either way.
    if (m_nSearchMode != 0)
        caption = resources::LoadString(resources::StringId::kSearchModeCaption);
    // The dialog's modal loop may let the host drop its last reference.
    ComPtr<CVQuarrinCtrl> keepAlive(this);
    // Set for the dialog's whole run, and cleared however it ends (before
    // keepAlive lets the control go).
    const QScopedValueRollback<bool> running(m_bDialogRunning, true);
    return runner(*this, caption);
}

void CVQuarrinCtrl::RefuseChangeWhileShown() const
{
    // Called first by the operations that add or clear records, so a refused change leaves the
    // lists as they were.
    if (m_bDialogRunning)
        RaiseDialogRunning();
}

void RefuseChangeWhileShown(const CVQuarrinCtrl& control)
{
    // Code that has only a forward declaration of the control can make the check through this
    // function.
    control.RefuseChangeWhileShown();
}

std::u16string CVQuarrinCtrl::SelectionText(std::int32_t useSqlFormat) const
{
    return BuildSelectionText(m_ranges, useSqlFormat);
}

void CVQuarrinCtrl::AppendField()
{
    RefuseChangeWhileShown();
    auto field = std::make_unique<ControlField>();
    // The unique_ptr keeps the record until Add has returned, so it is freed if Add raises. After
    // release() the list is the sole owner, and DeleteAll frees the record.
    m_fields.Add(field.get());
    field.release();
}

void CVQuarrinCtrl::DestroyAllFields()
{
    RefuseChangeWhileShown();
    // No range may keep pointing at a record that is about to go.
    m_ranges.ForgetAllFields();
    m_fields.DeleteAll();
}

CIDBFieldDef* CVQuarrinCtrl::NewFieldObject(std::int32_t index)
{
    // Gives null for an index without a field, which leaves it to the caller to report the
    // failure.
    FieldDefinition* field = m_fields.FieldAt(index);
    if (field == nullptr)
        return nullptr;
    // Only AppendField fills the list.
    return CIDBFieldDef::Create(*this, static_cast<ControlField&>(*field));
}

ControlRange* CVQuarrinCtrl::RangeRecordAt(std::int32_t index) const
{
    FieldRange* range = m_ranges.GetAt(index);
    if (range == nullptr)
        return nullptr;
    // The list holds base pointers, while a range object needs a ControlRange. A record of another
    // kind raises instead of passing for a bad index, which is what null means here.
    ControlRange* own = dynamic_cast<ControlRange*>(range);
    if (own == nullptr)
        throw std::logic_error("range not made by the control");
    return own;
}

CIDBFieldRange* CVQuarrinCtrl::NewRangeObject(std::int32_t index)
{
    ControlRange* range = RangeRecordAt(index);
    return range == nullptr ? nullptr : CIDBFieldRange::Create(*this, *range);
}

FieldRange* CVQuarrinCtrl::AppendNewRange()
{
    // Adds without looking at the dialog flag; AppendRange makes that check for the host. The
    // returned pointer is only for use, since the list owns the range.
    auto range = std::make_unique<ControlRange>();
    m_ranges.Add(range.get());
    return range.release();
}

void CVQuarrinCtrl::AppendRange()
{
    RefuseChangeWhileShown();
    AppendNewRange();
}

void CVQuarrinCtrl::DestroyAllRanges()
{
    RefuseChangeWhileShown();
    // No detaching is needed first, as it is for fields: the pointers run from ranges to fields,
    // and the fields stay.
    m_ranges.DeleteAll();
}

void CVQuarrinCtrl::DestroyRange(FieldRange* range)
{
    // Finds the range by address. Null or a pointer that is not in the list matches no entry and
    // nothing is deleted. Like AppendNewRange, this does not look at the dialog flag.
    for (std::int32_t i = 0; i < m_ranges.GetSize(); ++i) {
        if (m_ranges.GetAt(i) == range) {
            // Taken out of the list before it is deleted, so the list never holds a pointer to a
            // dead range.
            m_ranges.RemoveAt(i);
            delete range;  // its objects see its lifetime end
            return;
        }
    }
}

// ---- IDualVQuarrin: the same operations, failures as HRESULTs

HRESULT CVQuarrinCtrl::Show(LONG* accepted)
{
    if (accepted == nullptr)
        return E_POINTER;
    // Cancelling is not a failure: the call succeeds and *accepted is 0. An HRESULT failure means
    // that the dialog was already running, was unavailable or broke off.
    return CallDual(IID_IDualVQuarrin, [&] { *accepted = RunSelectionDialog() ? 1 : 0; });
}

HRESULT CVQuarrinCtrl::GetSelectionString(LONG useSqlFormat, BSTR* text)
{
    if (text == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualVQuarrin, [&] { *text = OwnedBstr::Copy(SelectionText(useSqlFormat)).Detach(); });
}

HRESULT CVQuarrinCtrl::GetFieldCount(LONG* count)
{
    if (count == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualVQuarrin, [&] { *count = FieldCount(); });
}

HRESULT CVQuarrinCtrl::AddField()
{
    return CallDual(IID_IDualVQuarrin, [&] { AppendField(); });
}

HRESULT CVQuarrinCtrl::ClearFields()
{
    return CallDual(IID_IDualVQuarrin, [&] { DestroyAllFields(); });
}

HRESULT CVQuarrinCtrl::GetField(LONG index, IDualIDBFieldDef** field)
{
    if (field == nullptr)
        return E_POINTER;
    // NewFieldObject gives null for an index without a field, and kNoFieldAtIndexText is the text
    // for that case.
    return CallDualForObject(IID_IDualVQuarrin, field, kNoFieldAtIndexText, [&] { return NewFieldObject(index); });
}

HRESULT CVQuarrinCtrl::GetRangeCount(LONG* count)
{
    if (count == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualVQuarrin, [&] { *count = RangeCount(); });
}

HRESULT CVQuarrinCtrl::AddRange()
{
    return CallDual(IID_IDualVQuarrin, [&] { AppendRange(); });
}

HRESULT CVQuarrinCtrl::ClearRanges()
{
    return CallDual(IID_IDualVQuarrin, [&] { DestroyAllRanges(); });
}

HRESULT CVQuarrinCtrl::GetRange(LONG index, IDualIDBFieldRange** range)
{
    if (range == nullptr)
        return E_POINTER;
    return CallDualForObject(IID_IDualVQuarrin, range, kNoRangeAtIndexText, [&] { return NewRangeObject(index); });
}

// ---- IQuarrinMode

HRESULT CVQuarrinCtrl::SetSearchMode(LONG mode)
{
    // Takes effect at the next Show, which reads the mode before the dialog starts; any value but
    // 0 asks for the search caption.
    m_nSearchMode = mode;
    return S_OK;
}

// ---- ISupportErrorInfo

HRESULT CVQuarrinCtrl::InterfaceSupportsErrorInfo(REFIID iid)
{
    // Only the IDualVQuarrin methods go through CallDual with an interface id; the other
    // interfaces return bare HRESULTs, so a client should not look for error details there.
    return iid == IID_IDualVQuarrin ? S_OK : S_FALSE;
}

// ---- IObjectSafety: the control is safe for untrusted callers on every
// interface it has, and remembers which options the container enabled.

HRESULT CVQuarrinCtrl::GetInterfaceSafetyOptions(REFIID iid, DWORD* supportedOptions, DWORD* enabledOptions)
{
    if (supportedOptions == nullptr || enabledOptions == nullptr)
        return E_POINTER;
    ComPtr<IUnknown> asked;
    // Asking the control itself keeps this answer in step with QueryInterface; the reference
    // gained is dropped when asked goes out of scope.
    if (FAILED(QueryInterface(iid, asked.PutVoid()))) {
        *supportedOptions = 0;
        *enabledOptions = 0;
        return E_NOINTERFACE;
    }
    *supportedOptions = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
    *enabledOptions = m_dwSafetyOptions & INTERFACESAFE_FOR_UNTRUSTED_CALLER;
    return S_OK;
}

HRESULT CVQuarrinCtrl::SetInterfaceSafetyOptions(REFIID iid, DWORD optionSetMask, DWORD enabledOptions)
{
    ComPtr<IUnknown> asked;
    // An interface the control does not have leaves the stored options untouched.
    if (FAILED(QueryInterface(iid, asked.PutVoid())))
        return E_NOINTERFACE;
    m_dwSafetyOptions = optionSetMask & enabledOptions;
    return S_OK;
}

// ---- IQuarrinEmbedding

HRESULT CVQuarrinCtrl::SetClientSite(IUnknown* site)
{
    // The previous site goes only after the new one is in place: releasing it
    // runs host code, which may call the control.
    ComPtr<IUnknown> previous = std::move(m_clientSite);
    m_clientSite = ComPtr<IUnknown>(site);
    // Null takes the site away; the language chosen earlier stays in force.
    if (site == nullptr)
        return S_OK;
    ComPtr<IDispatch> ambient;
    // Ambient properties are optional, so a site without IDispatch is accepted and the language is
    // left alone.
    if (FAILED(site->QueryInterface(IID_IDispatch, ambient.PutVoid())) || !ambient)
        return S_OK;
    try {
        // The new site is already stored by now and stays so if this raises; the host then gets a
        // failure code although GetClientSite returns the new site.
        locale::ApplyAmbientLocale(m_language, ambient.Get());
    } catch (...) {
        return UnexpectedFailure();
    }
    return S_OK;
}

HRESULT CVQuarrinCtrl::GetClientSite(IUnknown** site)
{
    if (site == nullptr)
        return E_POINTER;
    *site = ComPtr<IUnknown>(m_clientSite).Detach();
    return S_OK;
}

std::uint64_t CVQuarrinCtrl::SiteWindow() const
{
    ComPtr<IQuarrinSiteWindow> siteWindow;
    // No site, a site without this interface and a failed GetWindow all give 0, so callers need
    // only one test for "no window".
    if (!m_clientSite || FAILED(m_clientSite.QueryInto(IID_IQuarrinSiteWindow, siteWindow)) || !siteWindow)
        return 0;
    ULONGLONG window = 0;
    return SUCCEEDED(siteWindow->GetWindow(&window)) ? window : 0;
}

// ---- IQuarrinLanguage

HRESULT CVQuarrinCtrl::GetLocaleId(ULONG* localeId)
{
    if (localeId == nullptr)
        return E_POINTER;
    *localeId = m_language.m_langId;
    return S_OK;
}

HRESULT CVQuarrinCtrl::GetResourceDirectory(BSTR* directory)
{
    if (directory == nullptr)
        return E_POINTER;
    *directory = nullptr;
    // Set to null above because HandOutText does not write its out pointer when the copy fails.
    return HandOutText(m_language.m_searchedDirectory, directory);
}

HRESULT CVQuarrinCtrl::GetResourceModule(LONG* language, BSTR* file, BSTR* refusal)
{
    if (language == nullptr || file == nullptr || refusal == nullptr)
        return E_POINTER;
    *language = 0;
    *file = nullptr;
    *refusal = nullptr;
    try {
        const locale::CurrentModuleInfo module = locale::CurrentResourceModule();
        // Both texts are copied before any result is written. If the second copy raises, the first
        // is freed by its owner, and the host sees 0 and two nulls rather than half an answer.
        OwnedBstr fileText = OwnedBstr::Copy(LenientUtf16(module.path));
        OwnedBstr refusalText = OwnedBstr::Copy(LenientUtf16(module.refusal));
        *language = module.language;
        *file = fileText.Detach();
        *refusal = refusalText.Detach();
        return S_OK;
    } catch (...) {
        return UnexpectedFailure();
    }
}

namespace {

std::u16string IdList(const std::vector<int32_t>& ids)
{
    std::u16string text;
    for (int32_t id : ids) {
        // A space goes before every id but the first: 12 and 7 give "12 7", and an empty list
        // gives an empty text.
        if (!text.empty())
            text += u' ';
        // to_string yields plain ASCII, so widening each char gives the right UTF-16 unit.
        for (char digit : std::to_string(id))
            text += static_cast<char16_t>(digit);
    }
    return text;
}

}  // namespace

HRESULT CVQuarrinCtrl::GetMissingResources(BSTR* strings, BSTR* bitmaps)
{
    if (strings == nullptr || bitmaps == nullptr)
        return E_POINTER;
    *strings = nullptr;
    *bitmaps = nullptr;
    try {
        const resources::MissingResources missing = locale::CurrentResourceModule().missing;
        // As in GetResourceModule, both lists are turned into BSTRs before either is handed out.
        OwnedBstr stringIds = OwnedBstr::Copy(IdList(missing.strings));
        OwnedBstr bitmapIds = OwnedBstr::Copy(IdList(missing.bitmaps));
        *strings = stringIds.Detach();
        *bitmaps = bitmapIds.Detach();
        return S_OK;
    } catch (...) {
        return UnexpectedFailure();
    }
}

HRESULT CVQuarrinCtrl::GetResourceString(LONG id, BSTR* text)
{
    if (text == nullptr)
        return E_POINTER;
    *text = nullptr;
    try {
        const std::optional<std::u16string> found = resources::LoadString(id);
        // S_FALSE counts as success, so a caller that tests only for failure has to check for the
        // null text as well.
        if (!found)
            return S_FALSE;
        return HandOutText(*found, text);
    } catch (...) {
        return UnexpectedFailure();
    }
}

}  // namespace movrel
