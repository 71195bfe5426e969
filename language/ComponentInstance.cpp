/*
 * Holds the module handle that is passed to the locale library. The component's own handle is
 * built once, on first use, and an atomic pointer to the handle in use starts out at it.
 * ScopedComponentInstance swaps that pointer and puts the earlier one back, so nested scopes must
 * end in reverse order, and a handle put in must outlive its scope.
 */
#include "language/ComponentInstance.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

namespace movrel::locale {

namespace {

std::string DirectoryOfThisFile()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&OwnComponentModuleInstance), &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    std::size_t slash = path.rfind('/');
    // A relative path would depend on the working directory, so it gives no directory.
    if (slash == std::string::npos || path.front() != '/')
        return {};
    // For a file directly under the root the slash itself is kept, as the result would otherwise
    // be empty.
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::atomic<const TqlModule*>& Current()
{
    static std::atomic<const TqlModule*> current{OwnComponentModuleInstance()};
    return current;
}

}  // namespace

const TqlModule* OwnComponentModuleInstance()
{
    // Static because the module keeps a pointer into this string.
    static const std::string directory = DirectoryOfThisFile();
    static const TqlModule instance = [] {
        TqlModule module{};
        module.structSize = sizeof(TqlModule);
        module.kind = TQL_MODULE_COMPONENT;
        module.baseName = kComponentBaseName;
        module.directory = directory.empty() ? nullptr : directory.c_str();
        return module;
    }();
    return &instance;
}

const TqlModule* ComponentModuleInstance()
{
    return Current().load();
}

ScopedComponentInstance::ScopedComponentInstance(const TqlModule* instance) : m_previous(Current().exchange(instance))
{}

ScopedComponentInstance::~ScopedComponentInstance()
{
    Current().store(m_previous);
}

}  // namespace movrel::locale
