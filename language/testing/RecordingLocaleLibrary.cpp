/*
 * Stands in for the locale library in tests: each library call is appended to a list and answered
 * from what the test has set up. A call is recorded before its answer is worked out, so failed
 * opens appear too. One mutex guards the call list, the modules and the instance kept from the
 * last successful open, which is the answer for languages without a module.
 */
#include "language/testing/RecordingLocaleLibrary.h"

#include <thread>

namespace movrel::locale::testing {

RecordingLocaleLibrary::RecordingLocaleLibrary() = default;
RecordingLocaleLibrary::~RecordingLocaleLibrary() = default;

void RecordingLocaleLibrary::AddModule(uint16_t language, std::vector<uint8_t> bytes, std::string path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto module = std::make_unique<Module>();
    module->bytes = std::move(bytes);
    module->path = std::move(path);
    // The handle points into bytes and path, so it is filled only after both have been moved into
    // the module.
    module->handle.structSize = sizeof(TqlModule);
    module->handle.kind = TQL_MODULE_RESOURCES;
    module->handle.data = module->bytes.data();
    module->handle.dataSize = module->bytes.size();
    module->handle.language = language;
    module->handle.path = module->path.c_str();
    m_modules[language] = std::move(module);
}

std::vector<LocaleCall> RecordingLocaleLibrary::Calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

int RecordingLocaleLibrary::CountOf(const std::string& function) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const auto& call : m_calls)
        count += call.function == function;
    return count;
}

void RecordingLocaleLibrary::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

TqlResourceSet* RecordingLocaleLibrary::SetHandle() const
{
    // A member's address serves as a non-null token, not to be dereferenced; every successful open
    // returns the same one.
    return reinterpret_cast<TqlResourceSet*>(const_cast<int*>(&m_setToken));
}

// Takes m_mutex itself, so callers lock only afterwards; one thread cannot lock a std::mutex
// twice.
void RecordingLocaleLibrary::Record(LocaleCall call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
}

uint32_t RecordingLocaleLibrary::GetDefaultLanguage()
{
    LocaleCall call;
    call.function = "GetDefaultLanguage";
    Record(call);
    return defaultLanguage;
}

const char16_t* RecordingLocaleLibrary::GetFileTag(uint32_t language)
{
    LocaleCall call;
    call.function = "GetFileTag";
    call.language = language;
    Record(call);
    auto found = tags.find(static_cast<uint16_t>(language));
    // The key is cut to 16 bits, so 0x10409 would match 0x0409; the range test makes it unknown
    // instead.
    return found == tags.end() || language > 0xFFFF ? nullptr : found->second.c_str();
}

TqlResourceSet* RecordingLocaleLibrary::OpenResourceModules(const TqlModule* instance, const char16_t* hint,
                                                            const char16_t* pattern, int32_t flags)
{
    LocaleCall call;
    call.function = "OpenResourceModules";
    call.instance = instance;
    call.hint = hint ? hint : u"";
    call.pattern = pattern ? pattern : u"";
    call.flags = flags;
    Record(call);
    // Sleeping outside the mutex lets other threads record and count calls during a slow open.
    if (openDelay.count())
        std::this_thread::sleep_for(openDelay);
    std::lock_guard<std::mutex> lock(m_mutex);
    // With failingOpens at 2, the next two opens return null and the third succeeds.
    if (failingOpens > 0) {
        --failingOpens;
        return nullptr;
    }
    m_instance = instance;
    return SetHandle();
}

const TqlModule* RecordingLocaleLibrary::GetResourceModule(TqlResourceSet* set, uint32_t language)
{
    LocaleCall call;
    call.function = "GetResourceModule";
    call.set = set;
    call.language = language;
    Record(call);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_modules.find(static_cast<uint16_t>(language));
    return found == m_modules.end() || language > 0xFFFF ? m_instance : &found->second->handle;
}

// Only records the call; the modules stay, so a later open can serve them again.
void RecordingLocaleLibrary::CloseResourceModules(TqlResourceSet* set)
{
    LocaleCall call;
    call.function = "CloseResourceModules";
    call.set = set;
    Record(call);
}

}  // namespace movrel::locale::testing
