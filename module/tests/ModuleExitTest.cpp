// The module's exit processing: the locale library's set of resource modules
// is closed when the program ends (or the module is unloaded).
#include "module/MovrelModule.h"

#include "automation/MovrelInterfaces.h"
#include "language/testing/RecordingLocaleLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace movrel::module {
namespace {

class AnnouncingLocaleLibrary final : public movrel::locale::testing::RecordingLocaleLibrary {
public:
    void CloseResourceModules(TqlResourceSet* set) override
    {
        RecordingLocaleLibrary::CloseResourceModules(set);
        std::fprintf(stderr, "closed %s set\n", set == SetHandle() ? "the opened" : "another");
    }
};

// Runs in a child process that ends with exit(): the library and its
// installation must outlive the exit processing, so they are never freed
// (static pointers keep them reachable).
void CreateAControlAndExit()
{
    static auto* library = new AnnouncingLocaleLibrary;
    static auto* installed = new movrel::locale::ScopedLocaleLibrary(*library);
    (void)installed;
    IClassFactory* factory = nullptr;
    if (DllGetClassObject(CLSID_VQuarrin, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK)
        std::exit(3);
    IUnknown* control = nullptr;
    const HRESULT created = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&control));
    factory->Release();
    if (created != S_OK)
        std::exit(4);
    control->Release();  // the set stays open until the module goes
    std::fprintf(stderr, "opened %d\n", library->CountOf("OpenResourceModules"));
    std::exit(0);
}

TEST(ModuleExit, ClosesTheResourceModuleSetThatAControlOpened)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CreateAControlAndExit(), ::testing::ExitedWithCode(0), "opened 1\nclosed the opened set\n");
}

}  // namespace
}  // namespace movrel::module
