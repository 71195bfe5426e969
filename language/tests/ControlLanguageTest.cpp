// The language steps of a control against a recording fake of the locale
// library: which calls reach the library, with which arguments, and which
// resources the component ends up with.
#include "TestFiles.h"

#include "language/AmbientLocale.h"
#include "language/ComponentInstance.h"
#include "language/ControlLanguage.h"
#include "language/testing/RecordingLocaleLibrary.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"
#include "resources/ResourceAccess.h"
#include "resources/format/ResourceModuleFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace movrel::locale {
namespace {

using testing::BuiltModule;
using testing::LocaleCall;
using testing::MakeDirectory;
using testing::RecordingLocaleLibrary;
using testing::RunOnTwoThreadsAtOnce;
using testing::ScopedEnvironment;
using testing::TemporaryDirectory;
using testing::WriteFile;

// The open set and the current resources belong to the process, not to a control, so each test
// starts and ends with the set closed. The member order matters: the directory exists before
// TMPDIR names it, and m_scoped goes before the library it installs. TearDown runs before either
// is destroyed, so its close still reaches m_library.
class LanguageSteps : public ::testing::Test {
protected:
    // Closing with no set open reaches no library function. The tests that count every call from
    // the start, such as the one expecting exactly four, rely on that.
    void SetUp() override { CloseResourceModules(); }
    void TearDown() override { CloseResourceModules(); }

    // Works on a snapshot of the record and keeps the calls in order, so index 0 is the earliest
    // call of that function. Calls made afterwards need a new CallsOf.
    std::vector<LocaleCall> CallsOf(const std::string& function) const
    {
        std::vector<LocaleCall> calls;
        for (const auto& call : m_library.Calls())
            if (call.function == function)
                calls.push_back(call);
        return calls;
    }
    // A string that can't be loaded becomes "(none)", which matches no expected label, so a
    // missing id shows up as a plain mismatch.
    std::u16string Label(int id) { return resources::LoadString(id).value_or(u"(none)"); }

    TemporaryDirectory m_tmp;
    ScopedEnvironment m_tmpdir{"TMPDIR", m_tmp.Path()};
    RecordingLocaleLibrary m_library;
    ScopedLocaleLibrary m_scoped{m_library};
};

TEST_F(LanguageSteps, StepsRunInOrderWithTheirArguments)
{
    // Differs from the fake's preset 0x0409, so the value seen in the control and in the later
    // calls must have come from GetDefaultLanguage.
    m_library.defaultLanguage = 0x0407;
    ControlLanguage control = SetUpControlLanguage();
    EXPECT_EQ(control.m_langId, 0x0407u);
    EXPECT_EQ(control.m_szResourceDir, u"");
    std::vector<LocaleCall> calls = m_library.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].function, "GetDefaultLanguage");
    EXPECT_EQ(calls[1].function, "GetFileTag");
    EXPECT_EQ(calls[1].language, 0x0407u);
    EXPECT_EQ(calls[2].function, "OpenResourceModules");
    EXPECT_EQ(calls[2].instance, ComponentModuleInstance());
    EXPECT_EQ(calls[2].hint, u"");
    // The pattern reaches the library with its placeholders unexpanded. The language tag is
    // fetched beforehand only for the control's own probe of the temporary directory.
    EXPECT_EQ(calls[2].pattern, u"%M_res_%L.ocx");
    EXPECT_EQ(calls[2].flags, 1);
    EXPECT_EQ(calls[3].function, "GetResourceModule");
    EXPECT_EQ(calls[3].set, m_library.SetHandle());
    EXPECT_EQ(calls[3].language, 0x0407u);
}

TEST_F(LanguageSteps, AmbientZeroOrNoAnswerKeepsTheDefaultLanguage)
{
    // Again not the preset 0x0409. An ambient value of zero counts as no answer, so both
    // constructions end with 0x040C and ask for the module of that language.
    m_library.defaultLanguage = 0x040C;
    EXPECT_EQ(SetUpControlLanguage(std::nullopt).m_langId, 0x040Cu);
    EXPECT_EQ(SetUpControlLanguage(0u).m_langId, 0x040Cu);
    for (const auto& call : CallsOf("GetResourceModule"))
        EXPECT_EQ(call.language, 0x040Cu);
}

TEST_F(LanguageSteps, AmbientLocaleWithASortIdPassesOnlyItsLanguage)
{
    // The low 16 bits of 0x00010407 are the language, 0x0407, and the 1 above them is the sort id.
    // The control keeps the full value, but the library is asked with the language alone, as its
    // tags and modules are keyed by 16-bit languages.
    ControlLanguage control = SetUpControlLanguage(0x00010407u);
    EXPECT_EQ(control.m_langId, 0x00010407u);
    EXPECT_EQ(control.Language(), 0x0407);
    ASSERT_EQ(CallsOf("GetFileTag").size(), 1u);
    EXPECT_EQ(CallsOf("GetFileTag")[0].language, 0x0407u);
    ASSERT_EQ(CallsOf("GetResourceModule").size(), 1u);
    EXPECT_EQ(CallsOf("GetResourceModule")[0].language, 0x0407u);
}

TEST_F(LanguageSteps, ModuleInTheTemporaryDirectoryBecomesTheHint)
{
    // The probe builds the file name from the tag, DEU for 0x0407, and looks in this subdirectory
    // of TMPDIR. The hint is the directory with its trailing slash, without the file name.
    MakeDirectory(m_tmp / "RIRivura12");
    WriteFile(m_tmp / "RIRivura12/Movrel_res_DEU.ocx", BuiltModule("DEU"));
    ControlLanguage control = SetUpControlLanguage(0x0407u);
    std::u16string expected = std::filesystem::path(m_tmp.Path() + "/RIRivura12/").u16string();
    EXPECT_EQ(control.m_szResourceDir, expected);
    ASSERT_EQ(CallsOf("OpenResourceModules").size(), 1u);
    EXPECT_EQ(CallsOf("OpenResourceModules")[0].hint, expected);
}

TEST_F(LanguageSteps, WithoutTheModuleFileTheHintIsEmpty)
{
    // The directory exists but holds only the French file. A German control must not take it as
    // its hint, as the probe looks for the file of its own language's tag.
    MakeDirectory(m_tmp / "RIRivura12");
    WriteFile(m_tmp / "RIRivura12/Movrel_res_FRA.ocx", BuiltModule("FRA"));
    ControlLanguage control = SetUpControlLanguage(0x0407u);
    EXPECT_EQ(control.m_szResourceDir, u"");
    EXPECT_EQ(CallsOf("OpenResourceModules").at(0).hint, u"");
}

TEST_F(LanguageSteps, LanguageWithoutTagProbesNothingAndStillOpens)
{
    // Without a tag there is no file name to look for, so the hint stays empty. The set is opened
    // all the same, as it serves every language and not just this one.
    ControlLanguage control = SetUpControlLanguage(0x0411u);  // no tag in the fake
    EXPECT_EQ(control.m_szResourceDir, u"");
    EXPECT_EQ(m_library.CountOf("OpenResourceModules"), 1);
}

TEST_F(LanguageSteps, OnlyTheFirstConstructionOpensTheSetAndPassesItsHint)
{
    // The directory doesn't exist yet, so the set is opened with an empty hint. The German control
    // below finds its file and stores the directory, but the set is already open and stays as it
    // is. Both controls still ask for a tag and for their module, hence the counts of 2.
    SetUpControlLanguage(0x0409u);
    MakeDirectory(m_tmp / "RIRivura12");
    WriteFile(m_tmp / "RIRivura12/Movrel_res_DEU.ocx", BuiltModule("DEU"));
    ControlLanguage second = SetUpControlLanguage(0x0407u);
    EXPECT_FALSE(second.m_szResourceDir.empty()) << "the probe of later controls still runs";
    EXPECT_EQ(m_library.CountOf("GetFileTag"), 2);
    EXPECT_EQ(m_library.CountOf("OpenResourceModules"), 1);
    EXPECT_EQ(m_library.CountOf("GetResourceModule"), 2);
}

TEST_F(LanguageSteps, SecondControlSwitchesTheModuleOfEveryControl)
{
    // Nothing is created under /modules: the contents come from the bytes given here, and the path
    // is only what CurrentResourceModule reports back.
    m_library.AddModule(0x0407, BuiltModule("DEU"), "/modules/Movrel_res_DEU.ocx");
    m_library.AddModule(0x040C, BuiltModule("FRA"), "/modules/Movrel_res_FRA.ocx");
    // The results of these constructions are dropped on purpose. The labels follow the latest
    // construction, because there is one current module for the whole process.
    SetUpControlLanguage(0x0407u);
    EXPECT_EQ(Label(10241), u"ist gleich");
    EXPECT_EQ(CurrentResourceModule().path, "/modules/Movrel_res_DEU.ocx");
    SetUpControlLanguage(0x040Cu);
    EXPECT_EQ(Label(10241), u"est égal à");
    EXPECT_EQ(CurrentResourceModule().language, 0x040C);
    // A language without a module must bring back the built-in strings. Keeping the previous
    // module would leave this English control with French labels.
    SetUpControlLanguage(0x0409u);  // no module: the component's own resources
    EXPECT_EQ(Label(10241), u"is equal to");
    EXPECT_EQ(CurrentResourceModule().path, "");
}

TEST_F(LanguageSteps, FailedOpenKeepsTheBuiltInResourcesAndIsTriedAgain)
{
    m_library.AddModule(0x0407, BuiltModule("DEU"), "/modules/Movrel_res_DEU.ocx");
    // The first open answers null, so there is no set to ask and GetResourceModule must not be
    // called. The failure isn't remembered: the second construction opens again, which makes two
    // opens in all, and then gets the German module.
    m_library.failingOpens = 1;
    SetUpControlLanguage(0x0407u);
    EXPECT_FALSE(ResourceModulesOpen());
    EXPECT_EQ(m_library.CountOf("GetResourceModule"), 0);
    EXPECT_EQ(Label(10241), u"is equal to");
    SetUpControlLanguage(0x0407u);
    EXPECT_EQ(m_library.CountOf("OpenResourceModules"), 2);
    EXPECT_TRUE(ResourceModulesOpen());
    EXPECT_EQ(Label(10241), u"ist gleich");
}

TEST_F(LanguageSteps, HintReachesTheLibraryFromTheConstructionThatOpens)
{
    // The failed open had an empty hint, as the directory is made only afterwards. Since no set is
    // open, the second construction tries again with the hint of its own probe, unlike a
    // construction that finds the set already open.
    m_library.failingOpens = 1;
    SetUpControlLanguage(0x0409u);
    MakeDirectory(m_tmp / "RIRivura12");
    WriteFile(m_tmp / "RIRivura12/Movrel_res_DEU.ocx", BuiltModule("DEU"));
    SetUpControlLanguage(0x0407u);
    auto opens = CallsOf("OpenResourceModules");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].hint, u"");
    EXPECT_NE(opens[1].hint, u"");
}

TEST_F(LanguageSteps, DamagedOrMismatchedModuleIsRefusedWhole)
{
    std::vector<uint8_t> damaged = BuiltModule("DEU");
    // Cutting ten bytes off the end leaves the beginning intact, so the refusal must come from
    // noticing that the contents stop too early.
    damaged.resize(damaged.size() - 10);
    m_library.AddModule(0x0407, damaged, "/modules/Movrel_res_DEU.ocx");
    resources::ResourceTable partial = *resources::BuiltinResources();
    // This module is well formed but lacks string 10302. It is refused as a whole and not mixed
    // with the built-in strings, and the refusal names the missing id. The table is a copy of the
    // built-in one, so the labels alone couldn't show whether it had been taken; the refusal text
    // does.
    partial.strings.erase(10302);
    m_library.AddModule(0x040C, resources::WriteResourceModule(partial), "/modules/Movrel_res_FRA.ocx");
    SetUpControlLanguage(0x0407u);
    EXPECT_EQ(Label(10241), u"is equal to");
    EXPECT_NE(CurrentResourceModule().refusal.find("truncated"), std::string::npos) << CurrentResourceModule().refusal;
    SetUpControlLanguage(0x040Cu);
    EXPECT_EQ(Label(10302), u"is not like");
    EXPECT_NE(CurrentResourceModule().refusal.find("10302"), std::string::npos) << CurrentResourceModule().refusal;
}

// Passes the call on so that it is recorded, then discards the answer and returns null, to show
// how the steps deal with an open set that yields no module at all.
class NullModuleLibrary : public RecordingLocaleLibrary {
public:
    const TqlModule* GetResourceModule(TqlResourceSet* set, uint32_t language) override
    {
        RecordingLocaleLibrary::GetResourceModule(set, language);
        return nullptr;
    }
};

TEST_F(LanguageSteps, LibraryAnsweringNoModuleLeavesTheBuiltInResources)
{
    NullModuleLibrary library;
    // Installed on top of the fixture's library until the end of the test.
    ScopedLocaleLibrary scoped(library);
    SetUpControlLanguage(0x0407u);
    EXPECT_EQ(library.CountOf("GetResourceModule"), 1);
    EXPECT_EQ(Label(10241), u"is equal to");
    // The set came from the local library, so it has to be closed while that library is still
    // installed. TearDown would be too late, as both locals are gone by then.
    CloseResourceModules();
}

TEST_F(LanguageSteps, ExitWithoutAnyControlCallsNothing)
{
    {
        // The destructor at the end of the block does the release. With no set open it must not
        // reach the library.
        ResourceModuleExit exit;
    }
    EXPECT_TRUE(m_library.Calls().empty());
}

TEST_F(LanguageSteps, ExitReleasesTheOpenSetOnce)
{
    m_library.AddModule(0x0407, BuiltModule("DEU"), "/modules/Movrel_res_DEU.ocx");
    SetUpControlLanguage(0x0407u);
    {
        ResourceModuleExit exit;
    }
    // A second close after the exit object's release must find nothing to do. The single recorded
    // call proves that the set isn't handed back twice.
    CloseResourceModules();
    auto closes = CallsOf("CloseResourceModules");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].set, m_library.SetHandle());
    EXPECT_FALSE(ResourceModulesOpen());
    // The exit leaves the current resources alone; what was read from the set
    // is the component's own copy and stays readable.
    EXPECT_EQ(Label(10241), u"ist gleich");
    // The German table outlives the set, so it is dropped here by hand. Otherwise it would still
    // be current when the next test starts.
    resources::SetCurrentResources(nullptr);
}

// The release happens while the child process is exiting, when no test code can look at the
// recorded calls any more. The line on stderr carries the result to the parent, and it also tells
// whether the handle was the one the open answered.
class AnnouncingLibrary final : public RecordingLocaleLibrary {
public:
    void CloseResourceModules(TqlResourceSet* set) override
    {
        RecordingLocaleLibrary::CloseResourceModules(set);
        std::fprintf(stderr, "closed %s set\n", set == SetHandle() ? "the opened" : "another");
    }
};

// The exit object comes first, everything the language steps make on first
// use comes after it, so static destruction ends all of that before the exit
// object's release runs. Runs in a process of its own that ends with exit();
// the library and its installation are never freed, as they must outlive the
// exit processing.
void MakeTheExitObjectFirstThenAControlAndExit()
{
    static ResourceModuleExit exitFirst;
    static auto* library = new AnnouncingLibrary;
    static auto* installed = new ScopedLocaleLibrary(*library);
    (void)installed;
    library->AddModule(0x0407, BuiltModule("DEU"), "/modules/Movrel_res_DEU.ocx");
    SetUpControlLanguage(0x0407u);
    // If the German module didn't load, the exit would prove nothing about releasing it. Code 3
    // makes that case fail the parent's check for code 0.
    if (resources::LoadString(10241) != u"ist gleich" || CurrentResourceModule().language != 0x0407)
        std::exit(3);
    std::exit(0);
}

// A plain TEST, because the fixture's SetUp would call CloseResourceModules before the exit object
// is made and so disturb the order being tested.
TEST(ResourceModuleExitOrder, ReleaseIsSafeAfterEverythingMadeLaterIsDestroyed)
{
    // The threadsafe style runs the test binary anew for the child instead of continuing a forked
    // copy. The language steps' statics are then first made inside the child, after the exit
    // object, whatever earlier tests did in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MakeTheExitObjectFirstThenAControlAndExit(), ::testing::ExitedWithCode(0), "closed the opened set\n");
}

TEST_F(LanguageSteps, SiteArrivingLaterRunsTheStepsAgainOnlyForANonZeroLocale)
{
    m_library.AddModule(0x0407, BuiltModule("DEU"), "/modules/Movrel_res_DEU.ocx");
    ControlLanguage control = SetUpControlLanguage();
    // Forgets the calls of the construction, so the empty record below speaks for
    // ApplyAmbientLocale alone. For zero or no answer it returns false before any library call;
    // for 0x0407 it stores the language and switches the module.
    m_library.ClearCalls();
    EXPECT_FALSE(ApplyAmbientLocale(control, 0u));
    EXPECT_FALSE(ApplyAmbientLocale(control, std::nullopt));
    EXPECT_TRUE(m_library.Calls().empty());
    EXPECT_TRUE(ApplyAmbientLocale(control, 0x0407u));
    EXPECT_EQ(control.m_langId, 0x0407u);
    EXPECT_EQ(Label(10241), u"ist gleich");
}

// A site's language is served as the environment's would be: when its probe
// finds a hint the open set does not search, the set is opened again with it.
TEST_F(LanguageSteps, SiteLanguageWithATemporaryModuleReopensTheSetWithItsHint)
{
    const std::u16string directory = std::filesystem::path(m_tmp.Path() + "/RIRivura12/").u16string();
    const struct {
        const char* label;
        bool moduleInTemporaryDirectory;
        // Without the hint the control is built for 0x0409, whose file is never there, so the set
        // opens with an empty hint. The German probe then finds its directory, and the set is
        // closed and opened again: two opens, one close. If the set already has that hint, or the
        // probe finds nothing, the one open is enough.
        bool constructedWithTheHint;  // the environment's language found it already
        int opens;
        int closes;
        bool searched;
    } cases[] = {
        {"module there, set opened without a hint", true, false, 2, 1, true},
        {"module there, set opened with that hint", true, true, 1, 0, true},
        {"no module there: the set is kept", false, false, 1, 0, false},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.label);
        // Must come before ClearCalls, or the close of the previous case's set would be counted in
        // this case. The directory is removed for the same reason: the last case needs it absent.
        CloseResourceModules();
        std::filesystem::remove_all(m_tmp / "RIRivura12");
        if (given.moduleInTemporaryDirectory) {
            MakeDirectory(m_tmp / "RIRivura12");
            WriteFile(m_tmp / "RIRivura12/Movrel_res_DEU.ocx", BuiltModule("DEU"));
        }
        m_library.ClearCalls();
        ControlLanguage control = SetUpControlLanguage(given.constructedWithTheHint ? 0x0407u : 0x0409u);
        EXPECT_TRUE(ApplyAmbientLocale(control, 0x0407u));
        EXPECT_EQ(m_library.CountOf("OpenResourceModules"), given.opens);
        EXPECT_EQ(m_library.CountOf("CloseResourceModules"), given.closes);
        const std::u16string expected = given.searched ? directory : u"";
        // The last open is the one whose set is in use, whether or not there was a reopening.
        EXPECT_EQ(CallsOf("OpenResourceModules").back().hint, expected);
        EXPECT_EQ(control.m_szResourceDir, expected);
        // m_szResourceDir holds what the control's own probe found, m_searchedDirectory the hint
        // the open set was opened with. They agree here because ApplyAmbientLocale reopens the set
        // when needed.
        EXPECT_EQ(control.m_searchedDirectory, expected);
        EXPECT_EQ(ResourceSetHint(), expected);
    }
}

TEST_F(LanguageSteps, SearchedDirectoryIsTheOpenSetsHintNotTheProbes)
{
    SetUpControlLanguage(0x0409u);
    MakeDirectory(m_tmp / "RIRivura12");
    WriteFile(m_tmp / "RIRivura12/Movrel_res_DEU.ocx", BuiltModule("DEU"));
    // The probe finds the German directory, but a construction never reopens a set that is open.
    // The two fields therefore differ: the control knows the directory, while the set was opened
    // without it.
    ControlLanguage second = SetUpControlLanguage(0x0407u);  // a construction changes nothing
    EXPECT_FALSE(second.m_szResourceDir.empty());
    EXPECT_EQ(second.m_searchedDirectory, u"");
    EXPECT_EQ(m_library.CountOf("OpenResourceModules"), 1);
}

TEST_F(LanguageSteps, TwoThreadsConstructingAtOnceOpenTheSetOnce)
{
    // The first open lasts 20 ms, so the other thread arrives while no set is open yet. Unless it
    // waits for that open to finish, it would start a second one.
    m_library.openDelay = std::chrono::milliseconds(20);
    m_library.AddModule(0x0407, BuiltModule("DEU"), "/modules/Movrel_res_DEU.ocx");
    for (int round = 0; round < 5; ++round) {
        // Each round needs a closed set, or there would be nothing left to race for after the
        // first. Both threads must still ask for their module, which gives two GetResourceModule
        // calls for one open.
        CloseResourceModules();
        m_library.ClearCalls();
        RunOnTwoThreadsAtOnce([] { SetUpControlLanguage(0x0407u); });
        EXPECT_EQ(m_library.CountOf("OpenResourceModules"), 1) << "round " << round;
        EXPECT_EQ(m_library.CountOf("GetResourceModule"), 2) << "round " << round;
    }
    EXPECT_EQ(Label(10241), u"ist gleich");
}

// A site answering the ambient LocaleID with a fixed variant.
class AmbientSite : public IDispatch {
public:
    explicit AmbientSite(VARIANT answer, HRESULT result = S_OK) : m_answer(answer), m_result(result) {}
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The sites live on the stack of the tests, so the counts are constant and Release never
    // deletes.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override
    {
        // The request is noted before the result is decided, so it can be checked for failing
        // sites as well. On failure the caller's variant is left untouched.
        asked = member;
        askedFlags = flags;
        // 99 stands for a missing parameter block, to tell it from a block with zero arguments.
        askedArguments = params ? params->cArgs : 99;
        if (FAILED(m_result))
            return m_result;
        *result = m_answer;
        return S_OK;
    }
    DISPID asked = 0;
    WORD askedFlags = 0;
    UINT askedArguments = 0;

private:
    VARIANT m_answer;
    HRESULT m_result;
};

// Fills the 32-bit member of the variant's union, which suits VT_I4 and VT_UI4. For a VT_I2 answer
// the test sets iVal itself.
VARIANT Number(VARTYPE type, uint32_t value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    v.ulVal = value;
    return v;
}

TEST(AmbientLocale, SiteIsAskedForTheAmbientLocaleIdProperty)
{
    AmbientSite site(Number(VT_I4, 0x0407));
    EXPECT_EQ(QueryAmbientLocaleId(&site), 0x0407u);
    EXPECT_EQ(site.asked, DISPID_AMBIENT_LOCALEID);
    EXPECT_EQ(site.askedFlags, DISPATCH_PROPERTYGET);
    EXPECT_EQ(site.askedArguments, 0u);
}

TEST(AmbientLocale, AnswersOfOtherIntegerTypesAreAccepted)
{
    // The sort id must survive here: the answer comes back as 0x00010407 and is cut down to the
    // language only later, when the library is asked.
    AmbientSite ui4(Number(VT_UI4, 0x00010407));
    EXPECT_EQ(QueryAmbientLocaleId(&ui4), 0x00010407u);
    VARIANT small = Number(VT_I2, 0);
    small.iVal = 0x040C;
    AmbientSite i2(small);
    EXPECT_EQ(QueryAmbientLocaleId(&i2), 0x040Cu);
}

TEST(AmbientLocale, NoSiteAFailureOrANonNumberIsNoAnswer)
{
    EXPECT_EQ(QueryAmbientLocaleId(nullptr), std::nullopt);
    // The variant holds a usable 0x0407, but the call fails, so the result code has to be checked
    // before the value.
    AmbientSite failing(Number(VT_I4, 0x0407), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(QueryAmbientLocaleId(&failing), std::nullopt);
    VARIANT null;
    VariantInit(&null);
    // Here the call succeeds but the variant holds no number. That is no answer either, and not a
    // language of zero.
    null.vt = VT_NULL;
    AmbientSite nothing(null);
    EXPECT_EQ(QueryAmbientLocaleId(&nothing), std::nullopt);
}

class SiteSteps : public LanguageSteps {};

TEST_F(SiteSteps, ConstructionWithASiteUsesItsLocale)
{
    m_library.AddModule(0x040C, BuiltModule("FRA"), "/modules/Movrel_res_FRA.ocx");
    // A site can be handed over in place of a number. Its answer then takes the same path as the
    // ambient values in the tests above.
    AmbientSite site(Number(VT_I4, 0x040C));
    ControlLanguage control = SetUpControlLanguage(&site);
    EXPECT_EQ(control.m_langId, 0x040Cu);
    EXPECT_EQ(Label(10324), u"<Nouveau>");
    // A site answering zero is treated like the plain value zero: nothing runs again and the
    // control keeps 0x040C.
    AmbientSite zero(Number(VT_I4, 0));
    EXPECT_FALSE(ApplyAmbientLocale(control, &zero));
    EXPECT_EQ(control.m_langId, 0x040Cu);
}

}  // namespace
}  // namespace movrel::locale
