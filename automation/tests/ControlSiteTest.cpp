// How a host hands the control its site, and what the control's language
// and resource module are then, all through the vtables a host calls: the
// ambient LocaleID answered with 0, not at all, with a sort identifier above
// bit 15, and a German locale switching the module of the real locale
// library; two threads constructing controls at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "automation/ControlFactory.h"
#include "automation/MovrelInterfaces.h"
#include "automation/tests/AutomationTestSupport.h"
#include "language/ComponentInstance.h"
#include "language/ControlLanguage.h"
#include "language/LocaleLibrary.h"
#include "language/testing/RecordingLocaleLibrary.h"
#include "platform/com/ComPtr.h"
#include "platform/com/OwnedBstr.h"

namespace movrel::testing {
namespace {

using com::ComPtr;
using com::OwnedBstr;
using locale::testing::RecordingLocaleLibrary;

// A host's site: counts its references, answers IDispatch when asked to,
// and answers the ambient LocaleID with a fixed variant or a failure.
class FakeSite final : public IDispatch {
public:
    static ComPtr<FakeSite> Answering(VARIANT answer)
    {
        // The reference count starts at 1 for the creator, and Adopt takes over that reference
        // instead of adding one. A site held by a single ComPtr therefore reports 1, which the
        // counting test builds on.
        auto site = ComPtr<FakeSite>::Adopt(new FakeSite);
        // Plain assignment copies only the bits of the VARIANT. That suits VT_I4 and VT_NULL,
        // which own nothing; a variant owning a string would need VariantCopy and a matching
        // clear.
        site->answer_ = answer;
        return site;
    }
    static ComPtr<FakeSite> LocaleId(LONG localeId)
    {
        VARIANT answer;
        VariantInit(&answer);
        answer.vt = VT_I4;
        answer.lVal = localeId;
        return Answering(answer);
    }
    static ComPtr<FakeSite> Failing(HRESULT failure)
    {
        ComPtr<FakeSite> site = LocaleId(0x0407);
        // Invoke checks failure_ before it writes the answer, so the locale identifier set above
        // stays unsent and the result variant untouched.
        site->failure_ = failure;
        return site;
    }
    static ComPtr<FakeSite> WithoutDispatch()
    {
        // A German answer waits behind the refused interface. A control that got at it anyway
        // would leave the default 0x0409 and fail the test.
        ComPtr<FakeSite> site = LocaleId(0x0407);
        site->answersDispatch_ = false;
        return site;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // IID_IUnknown is answered even when IDispatch is refused, so the site remains a valid
        // object that can be held and compared. Both interfaces give the same pointer.
        if (iid == IID_IUnknown || (iid == IID_IDispatch && answersDispatch_)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // The new count is kept in a local because no member may be read once the object has
        // deleted itself.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Looking up names is not needed: the ambient property has a fixed DISPID that the caller
    // passes straight to Invoke.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override
    {
        // Counted before any check, so a request that is turned down still shows up in TimesAsked.
        ++asked_;
        // The flags must equal DISPATCH_PROPERTYGET exactly. A request that combined it with
        // DISPATCH_METHOD would be answered as an unknown member.
        if (member != DISPID_AMBIENT_LOCALEID || flags != DISPATCH_PROPERTYGET || params == nullptr ||
            params->cArgs != 0)
            return DISP_E_MEMBERNOTFOUND;
        if (FAILED(failure_))
            return failure_;
        *result = answer_;
        return S_OK;
    }

    ULONG References() const { return references_; }
    int TimesAsked() const { return asked_; }

private:
    FakeSite() = default;
    // Private, so a site cannot live on the stack or be deleted from outside; it ends when Release
    // takes the count to zero.
    ~FakeSite() = default;

    std::atomic<ULONG> references_{1};
    bool answersDispatch_ = true;
    VARIANT answer_{};
    HRESULT failure_ = S_OK;
    int asked_ = 0;
};

// The pointer returned holds a reference to the control. A test that wants to see the control
// destroyed must let go of this one as well.
ComPtr<IQuarrinEmbedding> EmbeddingOf(IUnknown* control)
{
    ComPtr<IQuarrinEmbedding> embedding;
    EXPECT_EQ(control->QueryInterface(IID_IQuarrinEmbedding, embedding.PutVoid()), S_OK);
    return embedding;
}

ComPtr<IQuarrinLanguage> LanguageOf(IUnknown* control)
{
    ComPtr<IQuarrinLanguage> language;
    EXPECT_EQ(control->QueryInterface(IID_IQuarrinLanguage, language.PutVoid()), S_OK);
    return language;
}

ULONG LocaleIdOf(IUnknown* control)
{
    // Starts with a value that no test expects, so a call that reports S_OK without writing a
    // result is noticed.
    ULONG localeId = 0xDEADBEEF;
    EXPECT_EQ(LanguageOf(control)->GetLocaleId(&localeId), S_OK);
    return localeId;
}

// An empty file stands for the built-in English, which needs no module on disk. refusal is empty
// after the successful switch to German.
struct ModuleInUse {
    LONG language = 0;
    std::u16string file;
    std::u16string refusal;
};

ModuleInUse ModuleOf(IUnknown* control)
{
    ModuleInUse module;
    OwnedBstr file;
    OwnedBstr refusal;
    // All three result pointers are required; leaving out any one of them gives E_POINTER.
    EXPECT_EQ(LanguageOf(control)->GetResourceModule(&module.language, file.Put(), refusal.Put()), S_OK);
    module.file = file.ToU16String();
    module.refusal = refusal.ToU16String();
    return module;
}

std::optional<std::u16string> StringOf(IUnknown* control, LONG id)
{
    OwnedBstr text;
    const HRESULT hr = LanguageOf(control)->GetResourceString(id, text.Put());
    EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
    // S_FALSE says that there is no string with this id, which is kept apart from an empty string:
    // 10241 gives "is equal to", while 99999 gives nullopt.
    if (hr == S_FALSE) {
        EXPECT_EQ(text.Get(), nullptr);
        return std::nullopt;
    }
    return text.ToU16String();
}

// With the recording fake: which calls a site's answer causes.
class ControlSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseRecordingLocaleLibrary();
        locale::CloseResourceModules();  // whatever an earlier test opened, with its library
        // Must be set before the control is made. Construction takes its language from here, and
        // 0x0409 is what the control reports until a site answers with something else.
        library.defaultLanguage = 0x0409;
        installed.emplace(library);
        control = NewControl();
        // Constructing the control calls the library too. Dropping those calls leaves the record
        // with just what the test itself causes.
        library.ClearCalls();
    }
    void TearDown() override
    {
        // The order matters: the control goes while its library is still installed, then the
        // modules are closed by the library that opened them, and last the fake is taken out.
        control.Reset();
        locale::CloseResourceModules();
        installed.reset();
    }

    // Keeps the languages in call order. One switch of language shows up as a pair, such as
    // {0x0407, 0x0407}, because both functions receive it.
    std::vector<std::uint32_t> LanguagesPassed() const
    {
        std::vector<std::uint32_t> languages;
        for (const auto& call : library.Calls())
            if (call.function == "GetFileTag" || call.function == "GetResourceModule")
                languages.push_back(call.language);
        return languages;
    }

    // Declared before installed and control, and so destroyed after them: the library outlives
    // everything that refers to it.
    RecordingLocaleLibrary library;
    std::optional<locale::ScopedLocaleLibrary> installed;
    ComPtr<IDualVQuarrin> control;
};

TEST_F(ControlSite, SiteAnsweringZeroKeepsTheDefaultLanguage)
{
    ComPtr<FakeSite> site = FakeSite::LocaleId(0);
    EXPECT_EQ(EmbeddingOf(control.Get())->SetClientSite(site.Get()), S_OK);
    // The site is asked once and its 0 is taken as no answer, so the language from construction
    // stays.
    EXPECT_EQ(site->TimesAsked(), 1);
    EXPECT_EQ(LocaleIdOf(control.Get()), 0x0409u);
    EXPECT_TRUE(library.Calls().empty()) << "no language steps for an ambient 0";
}

TEST_F(ControlSite, SiteGivingNoAnswerKeepsTheDefaultLanguage)
{
    VARIANT text;
    VariantInit(&text);
    // VT_NULL is a valid variant without a number in it, which sets this case apart from a call
    // that fails.
    text.vt = VT_NULL;
    const std::vector<std::pair<const char*, ComPtr<FakeSite>>> silentSites = {
        {"member not found", FakeSite::Failing(DISP_E_MEMBERNOTFOUND)},
        {"failure", FakeSite::Failing(E_FAIL)},
        {"no IDispatch", FakeSite::WithoutDispatch()},
        {"not a number", FakeSite::Answering(text)},
    };
    // The same control meets the sites one after another, each replacing the one before, so a
    // language picked up by mistake would also show in the later rounds.
    for (const auto& [name, site] : silentSites) {
        EXPECT_EQ(EmbeddingOf(control.Get())->SetClientSite(site.Get()), S_OK) << name;
        EXPECT_EQ(LocaleIdOf(control.Get()), 0x0409u) << name;
        EXPECT_TRUE(library.Calls().empty()) << name;
    }
    // Index 2 is the "no IDispatch" entry above; the two must be kept in step when the list
    // changes.
    EXPECT_EQ(silentSites[2].second->TimesAsked(), 0) << "a site without IDispatch is not called";
}

TEST_F(ControlSite, SortIdentifierAboveBit15NeverReachesTheLibrary)
{
    ComPtr<FakeSite> site = FakeSite::LocaleId(0x00010407);  // German, phone-book sort
    ASSERT_EQ(EmbeddingOf(control.Get())->SetClientSite(site.Get()), S_OK);
    EXPECT_EQ(LocaleIdOf(control.Get()), 0x00010407u) << "the control keeps the whole identifier";
    // A locale identifier holds the language in its low 16 bits and the sort order above them:
    // 0x00010407 & 0xFFFF is 0x0407. The library sees that part, once in each of the two functions
    // recorded.
    EXPECT_EQ(LanguagesPassed(), (std::vector<std::uint32_t>{0x0407, 0x0407}));
    EXPECT_EQ(library.CountOf("OpenResourceModules"), 0) << "the set is open already";
}

TEST_F(ControlSite, EveryNonZeroSiteRunsTheStepsAgain)
{
    ComPtr<IQuarrinEmbedding> embedding = EmbeddingOf(control.Get());
    // The temporary ComPtr is gone at the end of the statement; from then on the control's own
    // reference keeps the site alive.
    ASSERT_EQ(embedding->SetClientSite(FakeSite::LocaleId(0x040C).Get()), S_OK);
    ASSERT_EQ(embedding->SetClientSite(FakeSite::LocaleId(0x0407).Get()), S_OK);
    EXPECT_EQ(LanguagesPassed(), (std::vector<std::uint32_t>{0x040C, 0x040C, 0x0407, 0x0407}));
    EXPECT_EQ(LocaleIdOf(control.Get()), 0x0407u);
    ASSERT_EQ(embedding->SetClientSite(nullptr), S_OK);
    EXPECT_EQ(LocaleIdOf(control.Get()), 0x0407u) << "taking the site back keeps the language";
}

TEST_F(ControlSite, ControlHoldsTheSiteUntilItIsTakenBackOrTheControlGoes)
{
    ComPtr<IQuarrinEmbedding> embedding = EmbeddingOf(control.Get());
    ComPtr<FakeSite> site = FakeSite::LocaleId(0);
    // Not a real object, just a non-null mark. It shows that GetClientSite writes null when there
    // is no site instead of leaving the variable alone.
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    ASSERT_EQ(embedding->GetClientSite(&none), S_OK);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(embedding->GetClientSite(nullptr), E_POINTER);

    ASSERT_EQ(embedding->SetClientSite(site.Get()), S_OK);
    // One reference belongs to the local variable and one to the control. The third, further down,
    // is the one GetClientSite adds for its caller.
    EXPECT_EQ(site->References(), 2u);
    ComPtr<IUnknown> given;
    ASSERT_EQ(embedding->GetClientSite(given.Put()), S_OK);
    EXPECT_EQ(given.Get(), static_cast<IUnknown*>(site.Get()));
    EXPECT_EQ(site->References(), 3u);
    given.Reset();
    ASSERT_EQ(embedding->SetClientSite(nullptr), S_OK);
    EXPECT_EQ(site->References(), 1u);

    ASSERT_EQ(embedding->SetClientSite(site.Get()), S_OK);
    ASSERT_EQ(embedding->SetClientSite(site.Get()), S_OK) << "the same site twice";
    // Setting the same site twice must give up the first reference, so the count is 2 and not 3.
    EXPECT_EQ(site->References(), 2u);
    // embedding keeps the control alive just as control does. Both must be reset before the
    // control is destroyed and lets go of its site.
    embedding.Reset();
    control.Reset();
    EXPECT_EQ(site->References(), 1u) << "the control's end releases its site";
}

TEST_F(ControlSite, LanguageInterfaceRefusesNullResultPointers)
{
    ComPtr<IQuarrinLanguage> language = LanguageOf(control.Get());
    OwnedBstr text;
    LONG number = 0;
    // Each call passes exactly one null, so each pointer check is tested by itself.
    EXPECT_EQ(language->GetLocaleId(nullptr), E_POINTER);
    EXPECT_EQ(language->GetResourceDirectory(nullptr), E_POINTER);
    EXPECT_EQ(language->GetResourceModule(nullptr, text.Put(), text.Put()), E_POINTER);
    EXPECT_EQ(language->GetResourceModule(&number, nullptr, text.Put()), E_POINTER);
    EXPECT_EQ(language->GetResourceModule(&number, text.Put(), nullptr), E_POINTER);
    EXPECT_EQ(language->GetResourceString(10241, nullptr), E_POINTER);
    EXPECT_EQ(StringOf(control.Get(), 10241), u"is equal to");
    EXPECT_EQ(StringOf(control.Get(), 99999), std::nullopt);
}

TEST(ControlConstruction, TwoThreadsConstructingControlsAtOnceOpenTheSetOnce)
{
    UseRecordingLocaleLibrary();
    locale::CloseResourceModules();
    RecordingLocaleLibrary library;
    // The delay gives the second thread time to arrive while the first is still opening the set,
    // which is the moment the test is about.
    library.openDelay = std::chrono::milliseconds(20);
    locale::ScopedLocaleLibrary installed(library);
    for (int round = 0; round < 5; ++round) {
        // Each round must start with the set closed. Otherwise later rounds would find it open and
        // count no call to OpenResourceModules.
        locale::CloseResourceModules();
        library.ClearCalls();
        std::atomic<int> ready{0};
        ComPtr<IDualVQuarrin> made[2];
        auto construct = [&](int which) {
            ++ready;
            // Each thread waits until both have started, so the constructions begin nearly
            // together and not one after the other.
            while (ready < 2) {
            }
            // Each thread writes its own element, and the main thread reads them only after both
            // joins, so no lock is needed.
            made[which] = NewControl();
        };
        std::thread first(construct, 0), second(construct, 1);
        first.join();
        second.join();
        ASSERT_TRUE(made[0] && made[1]);
        // The set is opened once for both controls, but each control still asks for its module:
        // one open, two requests.
        EXPECT_EQ(library.CountOf("OpenResourceModules"), 1) << "round " << round;
        EXPECT_EQ(library.CountOf("GetResourceModule"), 2) << "round " << round;
    }
    // Runs while the fake is still installed, because installed is destroyed only when the test
    // returns.
    locale::CloseResourceModules();
}

// With the real locale library and the modules the build made beside it.
class ControlSiteWithRealLibrary : public ::testing::Test {
protected:
    ControlSiteWithRealLibrary()
    {
        component.structSize = sizeof(TqlModule);
        component.kind = TQL_MODULE_COMPONENT;
        component.baseName = locale::kComponentBaseName;
        // The component refers to the characters of moduleDirectory, so that string must stay
        // unchanged while the component is in use. It is declared before component and so outlives
        // it.
        component.directory = moduleDirectory.c_str();
    }
    void SetUp() override
    {
        UseRecordingLocaleLibrary();
        locale::CloseResourceModules();  // with the library that opened it
        // mkdtemp replaces the X characters in place. temporary holds the real directory name only
        // after this call, so TMPDIR is set afterwards.
        ASSERT_NE(::mkdtemp(temporary.data()), nullptr);
        SaveAndSet("TMPDIR", temporary);  // no module a user left in /tmp
        // LC_ALL takes precedence over LC_MESSAGES, and that over LANG. With the first two
        // removed, LANG=C alone decides the user's language.
        SaveAndSet("LC_ALL", std::nullopt);
        SaveAndSet("LC_MESSAGES", std::nullopt);
        SaveAndSet("LANG", "C");
        instance.emplace(&component);
        installed.emplace(locale::SystemLocaleLibrary());
    }
    void TearDown() override
    {
        locale::CloseResourceModules();
        installed.reset();
        instance.reset();
        ::rmdir(temporary.c_str());
        // Restored backwards, so a variable saved more than once ends with its oldest value.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            // An empty optional means that the variable did not exist before; it is removed and
            // not left behind as an empty text.
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    void SaveAndSet(const char* name, std::optional<std::string> value)
    {
        const char* previous = std::getenv(name);
        // The old value is copied before the change, because the pointer from getenv may no longer
        // be valid after setenv.
        saved.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::u16string ModuleFile(const char* tag) const
    {
        // For the tag DEU this gives Movrel_res_DEU.ocx in the module directory.
        const std::string path = moduleDirectory + "/Movrel_res_" + tag + ".ocx";
        return std::u16string(path.begin(), path.end());  // the build tree's path is ASCII
    }

    std::string moduleDirectory = MOVREL_TEST_MODULE_DIR;
    // mkdtemp requires the name to end in six X characters, so nothing may be appended to it here.
    std::string temporary = ::testing::TempDir() + "control-site-XXXXXX";
    TqlModule component{};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    // Optional so that SetUp and TearDown decide when it begins and ends, in step with opening and
    // closing the modules.
    std::optional<locale::ScopedComponentInstance> instance;
    std::optional<locale::ScopedLocaleLibrary> installed;
};

TEST_F(ControlSiteWithRealLibrary, GermanSiteSwitchesTheModuleOfEveryControl)
{
    ComPtr<IDualVQuarrin> control = NewControl();
    // No site has answered yet, so the language comes from LANG=C, which here gives 0x0409 and the
    // built-in English.
    EXPECT_EQ(LocaleIdOf(control.Get()), 0x0409u);
    EXPECT_EQ(ModuleOf(control.Get()).language, 0x0409);
    EXPECT_EQ(ModuleOf(control.Get()).file, u"") << "the built-in English";
    EXPECT_EQ(StringOf(control.Get(), 10241), u"is equal to");

    ComPtr<FakeSite> german = FakeSite::LocaleId(0x0407);
    ASSERT_EQ(EmbeddingOf(control.Get())->SetClientSite(german.Get()), S_OK);
    EXPECT_EQ(LocaleIdOf(control.Get()), 0x0407u);
    const ModuleInUse module = ModuleOf(control.Get());
    EXPECT_EQ(module.language, 0x0407);
    EXPECT_EQ(module.file, ModuleFile("DEU"));
    EXPECT_EQ(module.refusal, u"");
    OwnedBstr hint;
    ASSERT_EQ(LanguageOf(control.Get())->GetResourceDirectory(hint.Put()), S_OK);
    EXPECT_EQ(hint.ToU16String(), u"") << "no module in the temporary directory";
    EXPECT_EQ(StringOf(control.Get(), 10240), u"ist beliebig");
    EXPECT_EQ(StringOf(control.Get(), 10241), u"ist gleich");

    // A second control, without a site, takes the user's language (C: the
    // built-in English) for every control, the first one included.
    ComPtr<IDualVQuarrin> second = NewControl();
    EXPECT_EQ(ModuleOf(control.Get()).file, u"");
    EXPECT_EQ(StringOf(control.Get(), 10241), u"is equal to");
    // The module in use is shared by all controls, the language identifier belongs to one. The
    // first control therefore still reports German while its strings are already English.
    EXPECT_EQ(LocaleIdOf(control.Get()), 0x0407u) << "the first control keeps its own language";

    // A French site on the second switches both again.
    ASSERT_EQ(EmbeddingOf(second.Get())->SetClientSite(FakeSite::LocaleId(0x0001040C).Get()), S_OK);
    // 0x0001040C carries a sort identifier too; its low 16 bits, 0x040C, choose the French module.
    EXPECT_EQ(ModuleOf(control.Get()).file, ModuleFile("FRA"));
    EXPECT_EQ(StringOf(control.Get(), 10241), u"est égal à");
    ASSERT_EQ(EmbeddingOf(control.Get())->SetClientSite(nullptr), S_OK);
    ASSERT_EQ(EmbeddingOf(second.Get())->SetClientSite(nullptr), S_OK);
}

}  // namespace
}  // namespace movrel::testing
