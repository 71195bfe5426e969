/*
 * Provides a built-in COM object that records component categories, and the class factory that
 * creates it. CoGetClassObject obtains the factory from ComponentCategoriesManagerFactory, and
 * CreateInstance then makes a reference-counted manager. The manager keeps no category data of its
 * own: it checks the arguments, passes the work to the registration functions and turns their bool
 * into an HRESULT.
 */
#include "ComponentCategories.h"

#include "SelfRegistration.h"

#include <atomic>
#include <string>

namespace movrel::platform {
namespace {

HRESULT Result(bool succeeded)
{
    return succeeded ? S_OK : REGDB_E_WRITEREGDB;
}

std::u16string DescriptionOf(const CATEGORYINFO& info)
{
    std::u16string text;
    // Stops at the end of the array too, so a description that fills it without a terminating null
    // is still read correctly.
    for (OLECHAR c : info.szDescription) {
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

class CategoriesManager final : public ICatRegister {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ICatRegister) {
            *object = static_cast<ICatRegister*>(this);
            // The caller receives a reference of its own and must release it.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The value is taken from the atomic decrement itself, so just one thread sees 0 and
        // deletes; after the delete, m_references must not be read again.
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT RegisterCategories(ULONG count, CATEGORYINFO infos[]) override
    {
        if (count > 0 && !infos)
            return E_INVALIDARG;
        // Stops at the first failure; categories registered before it stay registered.
        for (ULONG i = 0; i < count; ++i)
            if (!RegisterCategoryDescription(infos[i].catid, infos[i].lcid, DescriptionOf(infos[i])))
                return REGDB_E_WRITEREGDB;
        return S_OK;
    }
    HRESULT UnRegisterCategories(ULONG count, CATID ids[]) override
    {
        if (count > 0 && !ids)
            return E_INVALIDARG;
        for (ULONG i = 0; i < count; ++i)
            if (!UnregisterCategory(ids[i]))
                return REGDB_E_WRITEREGDB;
        return S_OK;
    }
    HRESULT RegisterClassImplCategories(REFCLSID classId, ULONG count, CATID ids[]) override
    {
        return Change(&RegisterClassCategories, classId, CategoryRole::Implemented, count, ids);
    }
    HRESULT UnRegisterClassImplCategories(REFCLSID classId, ULONG count, CATID ids[]) override
    {
        return Change(&UnregisterClassCategories, classId, CategoryRole::Implemented, count, ids);
    }
    HRESULT RegisterClassReqCategories(REFCLSID classId, ULONG count, CATID ids[]) override
    {
        return Change(&RegisterClassCategories, classId, CategoryRole::Required, count, ids);
    }
    HRESULT UnRegisterClassReqCategories(REFCLSID classId, ULONG count, CATID ids[]) override
    {
        return Change(&UnregisterClassCategories, classId, CategoryRole::Required, count, ids);
    }

private:
    using ClassCategoriesChange = bool (*)(REFCLSID, CategoryRole, const GUID*, ULONG);

    // Shared by the four class methods above, which differ only in the function and the role they
    // pass. A null array is accepted when count is 0.
    static HRESULT Change(ClassCategoriesChange change, REFCLSID classId, CategoryRole role, ULONG count,
                          const CATID* ids)
    {
        if (count > 0 && !ids)
            return E_INVALIDARG;
        return Result(change(classId, role, ids, count));
    }

    // Private, so code outside the class cannot delete a manager or put one on the stack; its life
    // ends in Release.
    ~CategoriesManager() = default;
    std::atomic<ULONG> m_references{1};
};

class CategoriesManagerFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a static object that is never deleted, so the counts are constants and
    // QueryInterface needs no AddRef.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The manager starts with one reference. A successful QueryInterface makes it 2 and
        // Release brings it back to 1, now the caller's; if the interface is refused, Release goes
        // from 1 to 0 and deletes the manager.
        auto* manager = new CategoriesManager;
        const HRESULT result = manager->QueryInterface(iid, object);
        manager->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

IClassFactory* ComponentCategoriesManagerFactory()
{
    // Made on the first call, which C++ guarantees to happen once even with several threads.
    static CategoriesManagerFactory factory;
    return &factory;
}

}  // namespace movrel::platform
