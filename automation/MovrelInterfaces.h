// The automation interfaces of the VQuarrin component, as hosts call them
// early bound. Each is an abstract class whose virtual functions are its
// vtable slots in their fixed order (the three IUnknown and four IDispatch
// slots come first, inherited); none has a virtual destructor. Every method
// returns an HRESULT and gives its result through the last parameter; on
// failure it sets the thread's error information (see ISupportErrorInfo).
//
// Late-bound hosts reach the same operations through IDispatch: the
// interfaces' DISPIDs are those of the type library MOVRELLib 12.0.
#pragma once

#include "automation/MovrelIdentifiers.h"
#include "model/SelectionOperation.h"  // VQSelectionOperation
#include "model/ValueTypes.h"          // VQFieldValueType
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

// One field definition of the control: its name, value type, size in bytes
// and the sample values the user can browse.
class IDualIDBFieldDef : public IDispatch {
public:
    virtual HRESULT put_fieldName(BSTR newValue) = 0;              // DISPID 1
    virtual HRESULT get_fieldName(BSTR* value) = 0;                // caller frees
    virtual HRESULT put_fieldType(VQFieldValueType newValue) = 0;  // DISPID 2
    virtual HRESULT get_fieldType(VQFieldValueType* value) = 0;
    virtual HRESULT put_nBytesInField(LONG newValue) = 0;  // DISPID 3
    virtual HRESULT get_nBytesInField(LONG* value) = 0;
    virtual HRESULT GetValueCount(LONG* count) = 0;            // DISPID 4
    virtual HRESULT GetValue(LONG index, VARIANT* value) = 0;  // DISPID 5, caller clears
    virtual HRESULT AddValue(VARIANT value, LONG* index) = 0;  // DISPID 6, -1 refused

protected:
    ~IDualIDBFieldDef() = default;
};

// One condition of the selection: the field, the operation, two flags that
// the component stores for the host, and the values (always texts).
class IDualIDBFieldRange : public IDispatch {
public:
    virtual HRESULT put_Operation(VQSelectionOperation newValue) = 0;  // DISPID 1
    virtual HRESULT get_Operation(VQSelectionOperation* value) = 0;
    virtual HRESULT put_SelectWithinRange(VARIANT_BOOL newValue) = 0;  // DISPID 2
    virtual HRESULT get_SelectWithinRange(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Inclusive(VARIANT_BOOL newValue) = 0;  // DISPID 3
    virtual HRESULT get_Inclusive(VARIANT_BOOL* value) = 0;
    virtual HRESULT get_RangeField(IDualIDBFieldDef** field) = 0;                  // DISPID 4, read-only
    virtual HRESULT GetValueCount(LONG* count) = 0;                                // DISPID 5
    virtual HRESULT GetValue(LONG index, VARIANT* value) = 0;                      // DISPID 6, caller clears
    virtual HRESULT AddValue(VARIANT value, LONG* index) = 0;                      // DISPID 7, -1 refused
    virtual HRESULT RemoveValue(LONG index) = 0;                                   // DISPID 8
    virtual HRESULT GetRangeFieldName(BSTR* name) = 0;                             // DISPID 9, caller frees
    virtual HRESULT SetRangeFieldByName(BSTR name, IDualIDBFieldDef** field) = 0;  // DISPID 10

protected:
    ~IDualIDBFieldRange() = default;
};

// The control: its field list, its range list, the selection dialog and the
// selection text.
class IDualVQuarrin : public IDispatch {
public:
    virtual HRESULT Show(LONG* accepted) = 0;                               // DISPID 1
    virtual HRESULT GetSelectionString(LONG useSqlFormat, BSTR* text) = 0;  // DISPID 2
    virtual HRESULT GetFieldCount(LONG* count) = 0;                         // DISPID 3
    virtual HRESULT AddField() = 0;                                         // DISPID 4
    virtual HRESULT ClearFields() = 0;                                      // DISPID 5
    virtual HRESULT GetField(LONG index, IDualIDBFieldDef** field) = 0;     // DISPID 6
    virtual HRESULT GetRangeCount(LONG* count) = 0;                         // DISPID 7
    virtual HRESULT AddRange() = 0;                                         // DISPID 8
    virtual HRESULT ClearRanges() = 0;                                      // DISPID 9
    virtual HRESULT GetRange(LONG index, IDualIDBFieldRange** range) = 0;   // DISPID 10

protected:
    ~IDualVQuarrin() = default;
};

// The control's second mode: a non-zero mode shows the dialog under its
// search caption. Its IDispatch slots reach the control's dispatch table,
// which has no entry for SetSearchMode.
class IQuarrinMode : public IDispatch {
public:
    virtual HRESULT SetSearchMode(LONG mode) = 0;

protected:
    ~IQuarrinMode() = default;
};

// How a host embeds the control: it hands the control its site, an object
// of the host's own. The control asks the site for IDispatch and reads the
// ambient property LocaleID (DISPID_AMBIENT_LOCALEID, -705, a property get
// without arguments answering a VT_I4 or VT_UI4 locale identifier). A
// non-zero answer becomes the control's language: the control chooses the
// resource module of that language again (only the low 16 bits of the
// identifier select the language; a sort identifier above them is kept but
// does not matter). No site, no IDispatch, a failed call or 0 leave the
// language as it is.
//
// The control holds a reference to the site until SetClientSite(nullptr)
// or its own end. A site that holds the control must be taken back with
// SetClientSite(nullptr) before the host lets go of the control, or the two
// keep each other alive.
class IQuarrinEmbedding : public IUnknown {
public:
    // S_OK; E_OUTOFMEMORY when the language steps ran out of memory (the site
    // is kept all the same).
    virtual HRESULT SetClientSite(IUnknown* site) = 0;
    // The site with a reference for the caller, or null when there is none
    // (S_OK either way); E_POINTER for a null result pointer.
    virtual HRESULT GetClientSite(IUnknown** site) = 0;

protected:
    ~IQuarrinEmbedding() = default;
};

// What a site may answer besides IDispatch: the host's window that the
// control's dialogs are transient for. The control asks for it each time
// Show opens the dialog. A widget's window of this process (QWidget::find)
// becomes the dialog's parent; an identifier of any other window is
// ignored, and the dialog opens on its own.
class IQuarrinSiteWindow : public IUnknown {
public:
    // The window's identifier (QWidget::winId() of the host's top-level
    // window); 0 for none. S_OK; E_POINTER for a null result pointer.
    virtual HRESULT GetWindow(ULONGLONG* window) = 0;

protected:
    ~IQuarrinSiteWindow() = default;
};

// Which language a control ended up with and where the component's texts,
// dialogs and bitmaps come from, for support tools and tests. The resource
// module belongs to the component, not to one control: the most recently
// constructed (or re-sited) control chose it for every control. Every
// method returns E_POINTER for a null result pointer and E_OUTOFMEMORY when
// a string cannot be made; strings are the caller's to free.
class IQuarrinLanguage : public IUnknown {
public:
    // The control's locale identifier: the locale library's default, or the
    // site's ambient LocaleID. All 32 bits as chosen.
    virtual HRESULT GetLocaleId(ULONG* localeId) = 0;
    // The temporary directory searched first when the control chose its
    // module: the hint the resource-module set was opened with ("" when it
    // was opened without one, or no set is open).
    virtual HRESULT GetResourceDirectory(BSTR* directory) = 0;
    // The language of the resources in use and the module file they came from
    // ("" for the built-in US English), and why a module the locale library
    // offered was refused ("" when none was).
    virtual HRESULT GetResourceModule(LONG* language, BSTR* file, BSTR* refusal) = 0;
    // The string with this id in the resources in use: S_OK, or S_FALSE with
    // a null string when they have none.
    virtual HRESULT GetResourceString(LONG id, BSTR* text) = 0;
    // The strings and bitmaps added to the component after the module in use
    // was made, which it lacks and which are shown from the built-in English:
    // their ids in decimal, separated by spaces ("" for none).
    virtual HRESULT GetMissingResources(BSTR* strings, BSTR* bitmaps) = 0;

protected:
    ~IQuarrinLanguage() = default;
};
