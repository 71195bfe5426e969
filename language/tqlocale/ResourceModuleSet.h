// The library's side of an open set of resource modules: where to look, and
// the modules read so far (one per language, read on first request).
#pragma once

#include "language/tqlocale/tqlocale.h"

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct TqlResourceSet {
    virtual ~TqlResourceSet() = default;
};

namespace movrel::tqlocale {

struct ResourceModuleFile {
    TqlModule handle{};
    std::vector<uint8_t> bytes;
    std::string directory;
    std::string path;
};

struct SearchDirectory {
    std::string path;
    bool shared;  // a place others can write to: the strict checks apply
};

class ResourceModuleSet final : public TqlResourceSet {
public:
    // Nothing when an argument is unusable.
    static std::unique_ptr<ResourceModuleSet> Open(const TqlModule* instance, const char16_t* hint,
                                                   const char16_t* pattern, int32_t flags);

    const TqlModule* ModuleFor(uint16_t language);
    const TqlModule* Instance() const { return m_instance; }

private:
    ResourceModuleSet() = default;
    const TqlModule* Find(uint16_t language);
    std::unique_ptr<ResourceModuleFile> Read(const SearchDirectory& directory, const std::string& name,
                                             uint16_t language) const;

    const TqlModule* m_instance = nullptr;
    std::u16string m_baseName;
    std::u16string m_pattern;
    std::vector<SearchDirectory> m_directories;
    uid_t m_user = 0;
    std::mutex m_mutex;
    std::map<uint16_t, std::unique_ptr<ResourceModuleFile>> m_modules;  // null: none for it
};

}  // namespace movrel::tqlocale
