// The class factory of one creatable class of the module. The module's two
// factories are static objects: they live as long as the module is loaded,
// and the references hosts take on them keep the module loaded (see
// ModuleLocks.h) instead of destroying anything.
#pragma once

#include "platform/com/Unknown.h"

#include <string>

namespace movrel::module {

class ModuleClassFactory final : public IClassFactory {
public:
    using CreateFunction = HRESULT (*)(IUnknown* outer, const IID& iid, void** out);
    // Enters the class into the registry (doRegister) or takes it out; true
    // on success.
    using RegistryFunction = bool (*)(bool doRegister, const std::string& modulePath);

    ModuleClassFactory(const CLSID& classId, CreateFunction create, RegistryFunction updateRegistry);
    ~ModuleClassFactory() = default;
    ModuleClassFactory(const ModuleClassFactory&) = delete;
    ModuleClassFactory& operator=(const ModuleClassFactory&) = delete;

    const CLSID& ClassId() const { return m_classId; }
    bool UpdateRegistry(bool doRegister, const std::string& modulePath) const;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

private:
    CLSID m_classId;
    CreateFunction m_create;
    RegistryFunction m_updateRegistry;
};

}  // namespace movrel::module
