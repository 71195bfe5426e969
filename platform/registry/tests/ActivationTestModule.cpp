// A minimal in-process server for the activation tests: one class, one
// factory, live-object and lock counts for DllCanUnloadNow.
#include "TestModuleInterface.h"

#include <atomic>

namespace {

// Changed in the constructor and destructor of Counter, so an object counts until its last
// reference is gone.
std::atomic<long> g_liveObjects{0};
std::atomic<long> g_locks{0};
// Shared by all objects and never reset, so values keep rising until the module is unloaded.
std::atomic<LONG> g_calls{0};

class Counter final : public ITestCounter {
public:
    Counter() { ++g_liveObjects; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Both identifiers give the same pointer, which keeps the object's identity as COM
        // requires.
        if (iid == IID_IUnknown || iid == IID_ITestCounter) {
            *object = static_cast<ITestCounter*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The result is kept in a local because the member is gone after the delete.
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT Next(LONG* value) override
    {
        if (!value)
            return E_POINTER;
        *value = ++g_calls;
        return S_OK;
    }

private:
    ~Counter() { --g_liveObjects; }
    // Starts at 1: the creator owns the first reference and must release it.
    std::atomic<ULONG> m_references{1};
};

// One static factory; each reference to it counts as a lock on the module.
class CounterFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++g_locks); }
    ULONG Release() override { return static_cast<ULONG>(--g_locks); }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* counter = new Counter;
        const HRESULT result = counter->QueryInterface(iid, object);
        // Drops the creator's reference. After a successful QueryInterface the count goes from 2
        // to 1 and the caller owns the object; after a failed one it goes from 1 to 0 and the
        // object is deleted.
        counter->Release();
        return result;
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            ++g_locks;
        else
            --g_locks;
        return S_OK;
    }
};

CounterFactory g_factory;

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID classId, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (classId != CLSID_RegistryTestObject)
        return CLASS_E_CLASSNOTAVAILABLE;
    // Success adds a factory reference and so raises g_locks; the module stays loaded until the
    // caller releases it.
    return g_factory.QueryInterface(iid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return (g_liveObjects == 0 && g_locks == 0) ? S_OK : S_FALSE;
}
