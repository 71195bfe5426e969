/*
 * Finds, checks and keeps the resource module file of each requested language. Open validates its
 * arguments and records the search directories in order, without reading a module. ModuleFor takes
 * the lock and asks Find for the exact language, then for its default form; Find builds the file
 * name and lets Read check it in each directory. Results, misses included, stay in the map until
 * the set is destroyed, so handles given out remain valid that long. The component's own handle is
 * only borrowed and must outlive the set.
 */
#include "language/tqlocale/ResourceModuleSet.h"

#include "language/files/PrivateFile.h"
#include "language/tqlocale/LanguageTable.h"
#include "resources/format/ResourceModuleFormat.h"
#include "text/Utf.h"

#include <unistd.h>

namespace movrel::tqlocale {

namespace {

// Counted in UTF-16 units, separately for the base name and the pattern. With three-letter tags an
// expanded name has at most 60 + 64 + 3 = 127 units.
constexpr std::size_t kMaxNameUnits = 64;

std::u16string TextOf(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

bool IsPlainName(const std::u16string& name)
{
    if (name.empty() || name.size() > kMaxNameUnits)
        return false;
    for (char16_t c : name)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'-'))
            return false;
    return true;
}

// A pattern names a file in a directory: "%M" and "%L" once each, no other
// "%", no path separator.
bool IsUsablePattern(const std::u16string& pattern)
{
    if (pattern.empty() || pattern.size() > kMaxNameUnits || pattern.find(u'/') != std::u16string::npos)
        return false;
    // Both placeholders are counted because each is needed exactly once: u"%M_%L_%L" ends with
    // names 1 and languages 2 and is refused.
    int names = 0, languages = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'%')
            continue;
        if (i + 1 >= pattern.size())
            return false;
        // Steps over the letter too, so it is not examined again; "%%" is refused because the
        // second "%" is neither M nor L.
        char16_t what = pattern[++i];
        if (what == u'M')
            ++names;
        else if (what == u'L')
            ++languages;
        else
            return false;
    }
    return names == 1 && languages == 1;
}

// Relies on IsUsablePattern having passed: a character follows every "%", and one that is not M
// must be L. "%M_res_%L.ocx" with Movrel and DEU gives "Movrel_res_DEU.ocx".
std::u16string Expand(const std::u16string& pattern, const std::u16string& baseName, const std::u16string& tag)
{
    std::u16string name;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%') {
            name += pattern[++i] == u'M' ? baseName : tag;
        } else {
            name.push_back(pattern[i]);
        }
    }
    return name;
}

std::optional<std::string> DirectoryOf(const std::u16string& hint)
{
    auto path = text::Utf8FromUtf16(hint);
    // The empty test must precede front(). An embedded NUL would cut the path short wherever it is
    // used as a C string.
    if (!path || path->empty() || path->front() != '/' || path->find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

}  // namespace

std::unique_ptr<ResourceModuleSet> ResourceModuleSet::Open(const TqlModule* instance, const char16_t* hint,
                                                           const char16_t* pattern, int32_t flags)
{
    // A larger structSize is accepted; a smaller one would mean that fields read later lie outside
    // the caller's object.
    if (!instance || instance->structSize < sizeof(TqlModule) || instance->kind != TQL_MODULE_COMPONENT)
        return nullptr;
    if (flags & ~TQL_OPEN_SEARCH_STANDARD_DIRECTORIES)
        return nullptr;
    std::unique_ptr<ResourceModuleSet> set(new ResourceModuleSet);
    set->m_instance = instance;
    set->m_baseName = TextOf(instance->baseName);
    set->m_pattern = TextOf(pattern);
    if (!IsPlainName(set->m_baseName) || !IsUsablePattern(set->m_pattern))
        return nullptr;
    set->m_user = ::geteuid();
    // An unusable hint (relative, not UTF-16) is no hint.
    if (auto directory = DirectoryOf(TextOf(hint)))
        set->m_directories.push_back({*directory, true});
    // Installed modules lie beside the component's file (wherever the tree
    // was installed or moved to), as in the build tree.
    if ((flags & TQL_OPEN_SEARCH_STANDARD_DIRECTORIES) && instance->directory && instance->directory[0] == '/')
        set->m_directories.push_back({instance->directory, false});
    return set;
}

const TqlModule* ResourceModuleSet::ModuleFor(uint16_t language)
{
    // Held while files are read, so two threads asking for the same language cause one read and
    // get the same handle.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const TqlModule* module = Find(language))
        return module;
    // For 0x0807 this gives 0x0407. A language that already is the default form is not searched
    // twice.
    uint16_t primary = DefaultSubLanguage(language);
    if (primary != language)
        if (const TqlModule* module = Find(primary))
            return module;
    return m_instance;
}

// The caller must hold m_mutex, since this both reads and extends m_modules.
const TqlModule* ResourceModuleSet::Find(uint16_t language)
{
    auto known = m_modules.find(language);
    // A null entry records an earlier search without result, so a file installed later is not
    // noticed by this set.
    if (known != m_modules.end())
        return known->second ? &known->second->handle : nullptr;
    std::unique_ptr<ResourceModuleFile> found;
    if (const char16_t* tag = FileTagOfLanguage(language)) {
        auto name = text::Utf8FromUtf16(Expand(m_pattern, m_baseName, tag));
        for (const SearchDirectory& directory : m_directories) {
            if (name && (found = Read(directory, *name, language)))
                break;
        }
    }
    // Taken before the move: moving the unique_ptr changes the owner, not the address of the
    // module.
    const TqlModule* handle = found ? &found->handle : nullptr;
    m_modules[language] = std::move(found);
    return handle;
}

std::unique_ptr<ResourceModuleFile> ResourceModuleSet::Read(const SearchDirectory& directory, const std::string& name,
                                                            uint16_t language) const
{
    const std::size_t limit = resources::ModuleFormat::kMaxFileSize;
    // back() needs a non-empty path, which Open ensures by adding only directories that start with
    // a slash.
    std::string path = directory.path + (directory.path.back() == '/' ? "" : "/") + name;
    // The hint directory is read with the user's identity for the strict checks; the component's
    // directory needs only a regular file. The size limit applies to both.
    files::FileBytes file = directory.shared ? files::ReadPrivateFile(directory.path, name, m_user, limit)
                                             : files::ReadRegularFile(path, limit);
    if (!file.bytes)
        return nullptr;
    // A damaged file, or one of another language, is passed over: the next
    // place may hold a good one.
    resources::ModuleReadResult read = resources::ReadResourceModule(*file.bytes);
    if (!read.table || read.table->language != language)
        return nullptr;
    auto module = std::make_unique<ResourceModuleFile>();
    // The handle's pointers are set only after bytes, directory and path have reached their final
    // place. Short strings can live inside the object, so a ResourceModuleFile must not be copied
    // or moved afterwards.
    module->bytes = std::move(*file.bytes);
    module->directory = directory.path;
    module->path = path;
    module->handle.structSize = sizeof(TqlModule);
    module->handle.kind = TQL_MODULE_RESOURCES;
    module->handle.baseName = nullptr;
    module->handle.directory = module->directory.c_str();
    module->handle.data = module->bytes.data();
    module->handle.dataSize = module->bytes.size();
    module->handle.language = language;
    module->handle.path = module->path.c_str();
    return module;
}

}  // namespace movrel::tqlocale
