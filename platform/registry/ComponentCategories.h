// Component categories: the standard categories manager, created through
// CoCreateInstance(CLSID_StdComponentCategoriesMgr), records in the per-user
// registry which categories a class implements or requires.
#pragma once

#include "platform/com/RuntimeApi.h"
#include "platform/com/Unknown.h"

using CATID = GUID;
using REFCATID = const GUID&;

struct CATEGORYINFO {
    CATID catid;
    LCID lcid;
    OLECHAR szDescription[128];  // zero-terminated
};

// The two categories that say a control may be driven by scripts and
// initialised from untrusted persistent data.
inline constexpr CATID CATID_SafeForScripting{
    0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
inline constexpr CATID CATID_SafeForInitializing{
    0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

inline constexpr CLSID CLSID_StdComponentCategoriesMgr{
    0x0002E005, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_ICatRegister{0x0002E012, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Each call is one update of the registry: S_OK, E_INVALIDARG for a null
// array with a non-zero count, REGDB_E_WRITEREGDB when the registry cannot be
// read or written (nothing is changed then).
class ICatRegister : public IUnknown {
public:
    virtual HRESULT RegisterCategories(ULONG count, CATEGORYINFO infos[]) = 0;
    virtual HRESULT UnRegisterCategories(ULONG count, CATID ids[]) = 0;
    virtual HRESULT RegisterClassImplCategories(REFCLSID classId, ULONG count, CATID ids[]) = 0;
    virtual HRESULT UnRegisterClassImplCategories(REFCLSID classId, ULONG count, CATID ids[]) = 0;
    virtual HRESULT RegisterClassReqCategories(REFCLSID classId, ULONG count, CATID ids[]) = 0;
    virtual HRESULT UnRegisterClassReqCategories(REFCLSID classId, ULONG count, CATID ids[]) = 0;

protected:
    ~ICatRegister() = default;
};

namespace movrel::platform {

// The class factory of the categories manager, built into the activation
// layer (it is not registered anywhere). A static object: AddRef and Release
// do not count.
MOVREL_RUNTIME_API IClassFactory* ComponentCategoriesManagerFactory();

}  // namespace movrel::platform
