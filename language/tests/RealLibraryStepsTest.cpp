// The language steps with the real locale library and the modules the
// build made: a German user gets the German module, LANG=C the built-in
// English, and two threads constructing at once open the set once.
#include "TestFiles.h"

#include "language/ComponentInstance.h"
#include "language/ControlLanguage.h"
#include "language/LocaleLibrary.h"
#include "resources/ResourceAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace movrel::locale {
namespace {

using testing::BuiltModuleDirectory;
using testing::MakeDirectory;
using testing::RunOnTwoThreadsAtOnce;
using testing::ScopedEnvironment;
using testing::TemporaryDirectory;
using testing::WriteFile;

// The real library, counting the opens.
class CountingLibrary : public LocaleLibrary {
public:
    // Atomic because two constructing threads may reach the library at the same time if the steps
    // fail to keep them apart.
    std::atomic<int> opens{0};
    uint32_t GetDefaultLanguage() override { return SystemLocaleLibrary().GetDefaultLanguage(); }
    const char16_t* GetFileTag(uint32_t language) override { return SystemLocaleLibrary().GetFileTag(language); }
    TqlResourceSet* OpenResourceModules(const TqlModule* instance, const char16_t* hint, const char16_t* pattern,
                                        int32_t flags) override
    {
        // Counted before the pause, so an open that starts while another is still running is seen
        // too. The pause gives the second thread time to get here.
        ++opens;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return SystemLocaleLibrary().OpenResourceModules(instance, hint, pattern, flags);
    }
    const TqlModule* GetResourceModule(TqlResourceSet* set, uint32_t language) override
    {
        return SystemLocaleLibrary().GetResourceModule(set, language);
    }
    void CloseResourceModules(TqlResourceSet* set) override { SystemLocaleLibrary().CloseResourceModules(set); }
};

class RealLibrary : public ::testing::Test {
protected:
    RealLibrary()
    {
        // Describes a component that lies in the directory of the built modules, which is where
        // the real library then finds them.
        m_component.structSize = sizeof(TqlModule);
        m_component.kind = TQL_MODULE_COMPONENT;
        m_component.baseName = kComponentBaseName;
        // Points into m_directory, so that string must be declared before m_component and must not
        // change while the instance is installed.
        m_component.directory = m_directory.c_str();
    }
    void SetUp() override { CloseResourceModules(); }
    void TearDown() override { CloseResourceModules(); }
    std::u16string Label(int id) { return resources::LoadString(id).value_or(u"(none)"); }

    std::string m_directory = BuiltModuleDirectory();
    TqlModule m_component{};
    ScopedComponentInstance m_instance{&m_component};
    ScopedLocaleLibrary m_library{SystemLocaleLibrary()};
    TemporaryDirectory m_tmp;
    ScopedEnvironment m_tmpdir{"TMPDIR", m_tmp.Path()};
    // LC_ALL and LC_MESSAGES take precedence over LANG. Both are unset so that the LANG set by
    // each test decides, whatever the machine running the tests has.
    ScopedEnvironment m_all{"LC_ALL", std::nullopt};
    ScopedEnvironment m_messages{"LC_MESSAGES", std::nullopt};
};

TEST_F(RealLibrary, GermanUserGetsTheGermanModule)
{
    ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    ControlLanguage control = SetUpControlLanguage();
    EXPECT_EQ(control.m_langId, 0x0407u);
    CurrentModuleInfo module = CurrentResourceModule();
    EXPECT_EQ(module.language, 0x0407);
    EXPECT_EQ(module.path, m_directory + "/Movrel_res_DEU.ocx");
    EXPECT_EQ(Label(10240), u"ist beliebig");
    EXPECT_EQ(Label(10301), u"ist wie");
    EXPECT_EQ(resources::LoadDialogTemplate(resources::DialogId::kSelectRange)->FindControl(1)->text, u"OK");
}

TEST_F(RealLibrary, PlainCLocaleKeepsTheBuiltInEnglish)
{
    ScopedEnvironment lang("LANG", "C");
    ControlLanguage control = SetUpControlLanguage();
    EXPECT_EQ(control.m_langId, 0x0409u);
    // The set is open even though English needs no module. The empty path shows that the strings
    // are the component's own.
    EXPECT_TRUE(ResourceModulesOpen());
    EXPECT_EQ(CurrentResourceModule().path, "");
    EXPECT_EQ(CurrentResourceModule().language, 0x0409);
    EXPECT_EQ(Label(10240), u"is any value");
}

TEST_F(RealLibrary, HostLocaleOverridesTheUsersAndFindsTheTemporaryModule)
{
    ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    MakeDirectory(m_tmp / "RIRivura12");
    // The user's language is German, but the host asks for French and only the French file is in
    // the temporary directory. The reported path shows that the hint was searched.
    WriteFile(m_tmp / "RIRivura12/Movrel_res_FRA.ocx", testing::BuiltModule("FRA"));
    ControlLanguage control = SetUpControlLanguage(0x040Cu);
    EXPECT_EQ(control.m_szResourceDir, std::filesystem::path(m_tmp.Path() + "/RIRivura12/").u16string());
    EXPECT_EQ(CurrentResourceModule().path, m_tmp.Path() + "/RIRivura12/Movrel_res_FRA.ocx");
    EXPECT_EQ(Label(10241), u"est égal à");
    // A second control of the user's language switches every control to German.
    SetUpControlLanguage();
    EXPECT_EQ(Label(10241), u"ist gleich");
}

TEST_F(RealLibrary, DamagedTemporaryModuleFallsBackToTheInstalledOne)
{
    MakeDirectory(m_tmp / "RIRivura12");
    // Four bytes can't be a whole module. The library passes over this file and goes on to the
    // installed one, so a damaged temporary copy doesn't cost the user the German texts.
    WriteFile(m_tmp / "RIRivura12/Movrel_res_DEU.ocx", {'M', 'V', 'R', 'L'});
    SetUpControlLanguage(0x0407u);
    EXPECT_EQ(CurrentResourceModule().path, m_directory + "/Movrel_res_DEU.ocx");
}

TEST_F(RealLibrary, TwoThreadsConstructingAtOnceOpenTheSetOnce)
{
    CountingLibrary counting;
    ScopedLocaleLibrary scoped(counting);
    for (int round = 0; round < 5; ++round) {
        // Closes the set of the previous round so that this one has to open again. The counter is
        // reset only after that, while no thread is running.
        CloseResourceModules();
        counting.opens = 0;
        RunOnTwoThreadsAtOnce([] { SetUpControlLanguage(0x0407u); });
        EXPECT_EQ(counting.opens, 1) << "round " << round;
        EXPECT_EQ(Label(10241), u"ist gleich");
    }
    // The set is handed back while the counting library is still installed; it is destroyed before
    // TearDown runs.
    CloseResourceModules();
}

}  // namespace
}  // namespace movrel::locale
