// A locale library for tests: answers from what the test set up and records
// every call with its arguments. Install it with ScopedLocaleLibrary; tests
// of the control use it the same way to see the language steps' calls.
#pragma once

#include "language/LocaleLibrary.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace movrel::locale::testing {

struct LocaleCall {
    std::string function;                 // "GetDefaultLanguage", "GetFileTag", "OpenResourceModules", ...
    uint32_t language = 0;                // GetFileTag, GetResourceModule
    const TqlModule* instance = nullptr;  // OpenResourceModules
    std::u16string hint;                  // OpenResourceModules
    std::u16string pattern;               // OpenResourceModules
    int32_t flags = 0;                    // OpenResourceModules
    TqlResourceSet* set = nullptr;        // GetResourceModule, CloseResourceModules
};

class RecordingLocaleLibrary : public LocaleLibrary {
public:
    RecordingLocaleLibrary();
    ~RecordingLocaleLibrary() override;

    // What the library answers.
    uint32_t defaultLanguage = 0x0409;
    std::map<uint16_t, std::u16string> tags{{0x0409, u"ENU"}, {0x0407, u"DEU"}, {0x040C, u"FRA"}};
    // How many of the next OpenResourceModules calls fail (answer null).
    int failingOpens = 0;
    // How long an open takes (widens the window for racing threads).
    std::chrono::milliseconds openDelay{0};

    // A resource module with these file contents, answered for language.
    void AddModule(uint16_t language, std::vector<uint8_t> bytes, std::string path);

    // The calls so far, in order, and how many there were of one function.
    std::vector<LocaleCall> Calls() const;
    int CountOf(const std::string& function) const;
    void ClearCalls();
    // The set handle an open answers.
    TqlResourceSet* SetHandle() const;

    uint32_t GetDefaultLanguage() override;
    const char16_t* GetFileTag(uint32_t language) override;
    TqlResourceSet* OpenResourceModules(const TqlModule* instance, const char16_t* hint, const char16_t* pattern,
                                        int32_t flags) override;
    const TqlModule* GetResourceModule(TqlResourceSet* set, uint32_t language) override;
    void CloseResourceModules(TqlResourceSet* set) override;

private:
    struct Module {
        TqlModule handle{};
        std::vector<uint8_t> bytes;
        std::string path;
    };
    void Record(LocaleCall call);

    mutable std::mutex m_mutex;
    std::vector<LocaleCall> m_calls;
    std::map<uint16_t, std::unique_ptr<Module>> m_modules;
    const TqlModule* m_instance = nullptr;
    int m_setToken = 0;
};

}  // namespace movrel::locale::testing
