// The locale library's five functions, called directly.
#include "TestFiles.h"

#include "language/tqlocale/tqlocale.h"
#include "resources/format/ResourceModuleFormat.h"

#include <gtest/gtest.h>

#include "testing/CaseName.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>

namespace movrel::locale {
namespace {

using testing::BuiltModule;
using testing::Chmod;
using testing::MakeDirectory;
using testing::ScopedEnvironment;
using testing::TemporaryDirectory;
using testing::WriteFile;

struct LocaleEnvironment {
    std::optional<std::string> all, messages, lang;
    uint32_t expected;
};

// GoogleTest finds this by argument-dependent lookup and prints it when a case fails; "(unset)"
// keeps a missing variable apart from an empty one.
void PrintTo(const LocaleEnvironment& e, std::ostream* out)
{
    *out << "LC_ALL=" << e.all.value_or("(unset)") << " LC_MESSAGES=" << e.messages.value_or("(unset)")
         << " LANG=" << e.lang.value_or("(unset)");
}

class DefaultLanguage : public ::testing::TestWithParam<LocaleEnvironment> {};

TEST_P(DefaultLanguage, FollowsTheFirstNonEmptyLocaleVariable)
{
    const LocaleEnvironment& e = GetParam();
    // All three variables are set or removed for every case, so the locale of the machine running
    // the tests cannot leak in.
    ScopedEnvironment all("LC_ALL", e.all), messages("LC_MESSAGES", e.messages), lang("LANG", e.lang);
    EXPECT_EQ(LocaleGetDefaultLanguage(), e.expected);
}

// Stands for a variable removed from the environment, unlike "", which leaves it set but empty.
const std::nullopt_t unset = std::nullopt;

// Several rows pin down fallbacks. "de_XX" has no exact entry and takes the German default 0x0407.
// "es_AR" has no entry with sub-language 1 to fall back on, so the first Spanish entry, 0x0C0A,
// answers. "garbage" is longer than three letters and ends as 0x0409. Empty LC_ALL and LC_MESSAGES
// are skipped in favour of LANG, while "C" in LC_ALL ends the search although LANG names German.
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultLanguage,
    ::testing::Values(
        LocaleEnvironment{unset, unset, unset, 0x0409}, LocaleEnvironment{unset, unset, "C", 0x0409},
        LocaleEnvironment{unset, unset, "POSIX", 0x0409}, LocaleEnvironment{unset, unset, "C.UTF-8", 0x0409},
        LocaleEnvironment{unset, unset, "de_DE.UTF-8", 0x0407}, LocaleEnvironment{unset, unset, "de_AT", 0x0C07},
        LocaleEnvironment{unset, unset, "de", 0x0407}, LocaleEnvironment{unset, unset, "de_XX.UTF-8", 0x0407},
        LocaleEnvironment{unset, unset, "fr_CA.utf8@euro", 0x0C0C},
        LocaleEnvironment{unset, unset, "en_GB.UTF-8", 0x0809}, LocaleEnvironment{unset, unset, "es_AR.UTF-8", 0x0C0A},
        LocaleEnvironment{unset, unset, "xx_YY.UTF-8", 0x0409}, LocaleEnvironment{unset, unset, "garbage", 0x0409},
        LocaleEnvironment{unset, "fr_FR.UTF-8", "de_DE.UTF-8", 0x040C},
        LocaleEnvironment{"de_CH.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", 0x0807},
        LocaleEnvironment{"", "", "de_DE.UTF-8", 0x0407}, LocaleEnvironment{"C", unset, "de_DE.UTF-8", 0x0409}),
    movrel::testing::NameFrom([](const LocaleEnvironment& e) {
        return e.all.value_or("") + " " + e.messages.value_or("") + " " + e.lang.value_or("unset");
    }));

TEST(FileTag, ThreeLetterTagsForKnownLanguagesOnly)
{
    // Turns a null tag into "(none)", since a u16string must not be built from a null pointer.
    auto tag = [](uint32_t language) {
        const char16_t* text = LocaleGetFileTag(language);
        return text ? std::u16string(text) : std::u16string(u"(none)");
    };
    EXPECT_EQ(tag(0x0409), u"ENU");
    EXPECT_EQ(tag(0x0407), u"DEU");
    EXPECT_EQ(tag(0x040C), u"FRA");
    EXPECT_EQ(tag(0x0807), u"DES");
    EXPECT_EQ(tag(0x00010407), u"DEU");  // only the low 16 bits count
    EXPECT_EQ(tag(0), u"(none)");
    // No table entry has this identifier, so it stands for an unknown language here and in the
    // module tests below.
    EXPECT_EQ(tag(0x7FFF), u"(none)");
    EXPECT_EQ(LocaleGetFileTag(0x0407), LocaleGetFileTag(0x0407));  // static text
}

// A component handle whose "beside the component" directory is dir.
struct Component {
    explicit Component(std::string dir) : directory(std::move(dir))
    {
        handle.structSize = sizeof(TqlModule);
        handle.kind = TQL_MODULE_COMPONENT;
        handle.baseName = u"Movrel";
        // The handle borrows the buffer of the directory member, so the Component must stay in
        // place while the handle is used. An empty dir gives a null pointer, which means no
        // directory beside the component.
        handle.directory = directory.empty() ? nullptr : directory.c_str();
    }
    std::string directory;
    TqlModule handle{};
};

// Closes the set when the test leaves its scope, also when an ASSERT returns early. Handles from
// the set must not be used after that; a null set is accepted.
class SetCloser {
public:
    explicit SetCloser(TqlResourceSet* set) : m_set(set) {}
    ~SetCloser() { LocaleCloseResourceModules(m_set); }
    TqlResourceSet* operator->() const { return m_set; }
    TqlResourceSet* Get() const { return m_set; }

private:
    TqlResourceSet* m_set;
};

TEST(OpenResourceModules, RefusesUnusableArguments)
{
    // The directory need not exist: opening a set only checks that the path starts with a slash
    // and reads no module file.
    Component component("/nonexistent");
    TqlModule wrongKind = component.handle;
    wrongKind.kind = TQL_MODULE_RESOURCES;
    TqlModule shortStruct = component.handle;
    // 8 bytes cover only structSize and kind, less than sizeof(TqlModule), so the remaining fields
    // may not be read.
    shortStruct.structSize = 8;
    TqlModule noName = component.handle;
    // The dot and the slash are outside the letters, digits, "_" and "-" allowed in a base name,
    // which keeps the name from leading to another directory.
    noName.baseName = u"../x";
    EXPECT_EQ(LocaleOpenResourceModules(nullptr, u"", u"%M_res_%L.ocx", 1), nullptr);
    EXPECT_EQ(LocaleOpenResourceModules(&wrongKind, u"", u"%M_res_%L.ocx", 1), nullptr);
    EXPECT_EQ(LocaleOpenResourceModules(&shortStruct, u"", u"%M_res_%L.ocx", 1), nullptr);
    EXPECT_EQ(LocaleOpenResourceModules(&noName, u"", u"%M_res_%L.ocx", 1), nullptr);
    // Only bit 0 is a known flag, so 2 is refused rather than ignored.
    EXPECT_EQ(LocaleOpenResourceModules(&component.handle, u"", u"%M_res_%L.ocx", 2), nullptr);
    // In order: empty, no "%L", no "%M", "%L" twice, a path separator, an unknown letter after
    // "%", and a "%" with nothing after it.
    for (const char16_t* pattern : {u"", u"%M.ocx", u"%L.ocx", u"%M_%L_%L", u"../%M_%L", u"%M_res_%X.ocx", u"%M%L%"})
        EXPECT_EQ(LocaleOpenResourceModules(&component.handle, u"", pattern, 1), nullptr)
            << std::filesystem::path(std::u16string(pattern)).string();
    // The same component with a null hint opens, which shows that the refusals above come from the
    // one argument changed in each.
    SetCloser good(LocaleOpenResourceModules(&component.handle, nullptr, u"%M_res_%L.ocx", 1));
    EXPECT_NE(good.Get(), nullptr);
    EXPECT_EQ(LocaleGetResourceModule(nullptr, 0x0407), nullptr);
}

class ModuleSearch : public ::testing::Test {
protected:
    // Both directories get the default mode 0700, so the hint directory itself meets the rule
    // against writing by group or others. They start empty; each test adds the files it needs.
    void SetUp() override
    {
        MakeDirectory(m_hint);
        MakeDirectory(m_beside);
    }
    // Opens with the hint and the component directory; flags 1.
    TqlResourceSet* Open(int32_t flags = TQL_OPEN_SEARCH_STANDARD_DIRECTORIES)
    {
        // The hint ends in a slash on purpose: the path reported for a module must still contain
        // just one slash before the file name.
        std::u16string hint = std::filesystem::path(m_hint + "/").u16string();
        return LocaleOpenResourceModules(&m_component.handle, hint.c_str(), u"%M_res_%L.ocx", flags);
    }
    // The component's handle has a null path, so "(own)" marks the fallback in a failed
    // comparison.
    static std::string PathOf(const TqlModule* module) { return module && module->path ? module->path : "(own)"; }

    TemporaryDirectory m_root;
    std::string m_hint = m_root / "RIRivura12";
    std::string m_beside = m_root / "lib";
    // Declared after m_beside, from which it is initialised. The set keeps a pointer to this
    // handle, and each test's SetCloser ends before the fixture does.
    Component m_component{m_beside};
};

TEST_F(ModuleSearch, WithoutAnyModuleTheComponentsOwnHandleComesBack)
{
    SetCloser set(Open());
    EXPECT_EQ(LocaleGetResourceModule(set.Get(), 0x0407), &m_component.handle);
    // 0x7FFF has no tag, and neither has its default form 0x07FF, so no file name is even tried.
    EXPECT_EQ(LocaleGetResourceModule(set.Get(), 0x7FFF), &m_component.handle);  // no tag
}

TEST_F(ModuleSearch, ModuleBesideTheComponentIsFoundAndChecked)
{
    WriteFile(m_beside + "/Movrel_res_DEU.ocx", BuiltModule("DEU"), 0644);
    SetCloser set(Open());
    const TqlModule* module = LocaleGetResourceModule(set.Get(), 0x0407);
    ASSERT_NE(module, &m_component.handle);
    EXPECT_EQ(module->kind, static_cast<uint32_t>(TQL_MODULE_RESOURCES));
    EXPECT_EQ(PathOf(module), m_beside + "/Movrel_res_DEU.ocx");
    EXPECT_EQ(module->language, 0x0407u);
    EXPECT_EQ(std::vector<uint8_t>(module->data, module->data + module->dataSize), BuiltModule("DEU"));
    // The same pointer must come back, not merely an equal module: the second request is answered
    // from the set's map.
    EXPECT_EQ(LocaleGetResourceModule(set.Get(), 0x0407), module) << "read once, kept";
    EXPECT_EQ(LocaleGetResourceModule(set.Get(), 0x040C), &m_component.handle);
}

TEST_F(ModuleSearch, HintDirectoryComesFirst)
{
    WriteFile(m_beside + "/Movrel_res_DEU.ocx", BuiltModule("DEU"), 0644);
    // The default mode 0600 satisfies the stricter checks made in the hint directory. Both places
    // hold the same content, so only the path tells which one was used.
    WriteFile(m_hint + "/Movrel_res_DEU.ocx", BuiltModule("DEU"));
    SetCloser set(Open());
    EXPECT_EQ(PathOf(LocaleGetResourceModule(set.Get(), 0x0407)), m_hint + "/Movrel_res_DEU.ocx");
}

TEST_F(ModuleSearch, UnsafeHintIsPassedOver)
{
    WriteFile(m_beside + "/Movrel_res_DEU.ocx", BuiltModule("DEU"), 0644);
    // WriteFile applies the mode with chmod, so the file really is writable by group and others
    // whatever the umask, and the hint copy must be refused.
    WriteFile(m_hint + "/Movrel_res_DEU.ocx", BuiltModule("DEU"), 0666);
    SetCloser set(Open());
    EXPECT_EQ(PathOf(LocaleGetResourceModule(set.Get(), 0x0407)), m_beside + "/Movrel_res_DEU.ocx");
}

TEST_F(ModuleSearch, DamagedModuleIsPassedOverForTheNextPlace)
{
    std::vector<uint8_t> damaged = BuiltModule("DEU");
    // One flipped bit leaves name, size and mode as they were, so the refusal has to come from
    // checking the content.
    damaged[damaged.size() / 2] ^= 0x10;
    WriteFile(m_hint + "/Movrel_res_DEU.ocx", damaged);
    WriteFile(m_beside + "/Movrel_res_DEU.ocx", BuiltModule("DEU"), 0644);
    SetCloser set(Open());
    EXPECT_EQ(PathOf(LocaleGetResourceModule(set.Get(), 0x0407)), m_beside + "/Movrel_res_DEU.ocx");
}

TEST_F(ModuleSearch, ModuleOfAnotherLanguageUnderTheTagIsPassedOver)
{
    // The file name promises German but the content is the French module. The language recorded
    // inside is compared with the one requested, so the name alone is not enough.
    WriteFile(m_beside + "/Movrel_res_DEU.ocx", BuiltModule("FRA"), 0644);
    SetCloser set(Open());
    EXPECT_EQ(LocaleGetResourceModule(set.Get(), 0x0407), &m_component.handle);
}

TEST_F(ModuleSearch, SubLanguageFallsBackToThePrimaryLanguagesModule)
{
    WriteFile(m_beside + "/Movrel_res_DEU.ocx", BuiltModule("DEU"), 0644);
    SetCloser set(Open());
    // 0x0807 has the tag DES, for which no file exists, so the search goes on with (0x0807 &
    // 0x03FF) | 0x0400 = 0x0407 and finds DEU.
    EXPECT_EQ(PathOf(LocaleGetResourceModule(set.Get(), 0x0807)), m_beside + "/Movrel_res_DEU.ocx");
    EXPECT_EQ(PathOf(LocaleGetResourceModule(set.Get(), 0x10407)), m_beside + "/Movrel_res_DEU.ocx");
}

TEST_F(ModuleSearch, WithoutTheFlagOnlyTheHintIsSearched)
{
    WriteFile(m_beside + "/Movrel_res_DEU.ocx", BuiltModule("DEU"), 0644);
    // With flags 0 the component's directory is not added to the search, so the module lying there
    // stays unseen and the empty hint directory yields nothing.
    SetCloser set(Open(0));
    EXPECT_EQ(LocaleGetResourceModule(set.Get(), 0x0407), &m_component.handle);
}

TEST_F(ModuleSearch, FindingAModuleRunsNothingInIt)
{
    // A shared object with a constructor, named like a module beside the
    // component: the library reads it as data and refuses it.
    std::string marker = m_root / "payload-ran";
    // Tells the payload's constructor which file to create. It must stay set until the dlopen at
    // the end, which proves that the marker works.
    ScopedEnvironment announce("MOVREL_PAYLOAD_MARKER", marker);
    std::filesystem::copy_file(MOVREL_TEST_PAYLOAD, m_beside + "/Movrel_res_DEU.ocx");
    // One copy lies in each search place, so the German request meets it beside the component and
    // the French one in the hint directory.
    std::filesystem::copy_file(MOVREL_TEST_PAYLOAD, m_hint + "/Movrel_res_FRA.ocx");
    SetCloser set(Open());
    EXPECT_EQ(LocaleGetResourceModule(set.Get(), 0x0407), &m_component.handle);
    EXPECT_EQ(LocaleGetResourceModule(set.Get(), 0x040C), &m_component.handle);
    // Must be checked before the dlopen below, which creates the marker.
    EXPECT_FALSE(testing::Exists(marker));
    // The marker does work: loading the object as code creates it.
    void* loaded = ::dlopen(MOVREL_TEST_PAYLOAD, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(loaded, nullptr) << ::dlerror();
    EXPECT_TRUE(testing::Exists(marker));
    ::dlclose(loaded);
}

}  // namespace
}  // namespace movrel::locale
