/*
 * Checks the category manager by calling it through ICatRegister and reading the outcome back from
 * the registry. The fixture registers a sample class in a temporary registry and obtains the
 * manager through CoCreateInstance, so activation has to work before any test runs. Tests then add
 * and remove categories, compare the stored identifier texts, and check that bad arguments and
 * failed writes come back as error codes.
 */
#include "platform/registry/ComponentCategories.h"

#include "platform/com/ComPtr.h"
#include "platform/registry/Activation.h"
#include "platform/registry/RegistryFaults.h"
#include "platform/registry/SelfRegistration.h"

#include "TemporaryRegistry.h"

#include <gtest/gtest.h>

namespace movrel::platform {
namespace {

using com::ComPtr;
using testing::TemporaryRegistry;

constexpr CLSID kControl{0x6E508861, 0x9DAE, 0x428C, {0x8A, 0x22, 0xE1, 0x30, 0x29, 0x08, 0x24, 0xC4}};

// Gives an empty list both for a class without categories and for a class that is absent, so a
// test that needs the difference must look up the class itself.
std::vector<std::string> Implemented()
{
    const auto found = FindRegisteredClass(kControl);
    return found ? found->implementedCategories : std::vector<std::string>{};
}

class ComponentCategories : public ::testing::Test {
protected:
    void SetUp() override
    {
        ControlClassDescription d;
        d.classId = kControl;
        d.typeName = u"Sample";
        // Never loaded here; it only has to be absolute for RegisterControlClass to accept it.
        d.modulePath = "/opt/sample.so";
        ASSERT_TRUE(RegisterControlClass(d));
        // The fixture enters no registration for the manager's own class, so activation must
        // provide it without one from here.
        ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                                   manager.PutVoid()),
                  S_OK)
            << LastActivationFailure();
    }

    TemporaryRegistry registry;
    // Declared after the registry, so the manager is released before the temporary registry is
    // torn down.
    ComPtr<ICatRegister> manager;
};

TEST_F(ComponentCategories, TheManagerRecordsWhatAClassImplements)
{
    CATID scripting = CATID_SafeForScripting;
    CATID initializing = CATID_SafeForInitializing;
    ASSERT_EQ(manager->RegisterClassImplCategories(kControl, 1, &scripting), S_OK);
    // The second call must add to the first and not replace it. The comparison below depends on
    // order: scripting first, then initializing.
    ASSERT_EQ(manager->RegisterClassImplCategories(kControl, 1, &initializing), S_OK);
    EXPECT_EQ(Implemented(), (std::vector<std::string>{com::GuidToString(CATID_SafeForScripting),
                                                       com::GuidToString(CATID_SafeForInitializing)}));

    ASSERT_EQ(manager->UnRegisterClassImplCategories(kControl, 1, &scripting), S_OK);
    EXPECT_EQ(Implemented(), std::vector<std::string>{com::GuidToString(CATID_SafeForInitializing)});
    ASSERT_EQ(manager->UnRegisterClassImplCategories(kControl, 1, &initializing), S_OK);
    EXPECT_TRUE(Implemented().empty());
    EXPECT_TRUE(FindRegisteredClass(kControl)) << "the class itself stays";
}

TEST_F(ComponentCategories, RequiredCategoriesAreKeptApart)
{
    CATID scripting = CATID_SafeForScripting;
    ASSERT_EQ(manager->RegisterClassReqCategories(kControl, 1, &scripting), S_OK);
    EXPECT_TRUE(Implemented().empty());
    // The optional is dereferenced unchecked because SetUp has already asserted that the class was
    // registered.
    EXPECT_EQ(FindRegisteredClass(kControl)->requiredCategories,
              std::vector<std::string>{com::GuidToString(CATID_SafeForScripting)});
    ASSERT_EQ(manager->UnRegisterClassReqCategories(kControl, 1, &scripting), S_OK);
    EXPECT_TRUE(FindRegisteredClass(kControl)->requiredCategories.empty());
}

TEST_F(ComponentCategories, DescriptionsAreRecordedPerLocale)
{
    // Zeroed first because the copy below brings no terminator; the zeros after the text end the
    // description.
    CATEGORYINFO info{};
    info.catid = CATID_SafeForScripting;
    info.lcid = 0x409;
    const std::u16string text = u"Controls safely scriptable";
    std::copy(text.begin(), text.end(), info.szDescription);
    ASSERT_EQ(manager->RegisterCategories(1, &info), S_OK);
    // The text went in as UTF-16 and is expected back as UTF-8, under the same locale.
    EXPECT_EQ(registry.Document().CategoryDescription(com::GuidToString(CATID_SafeForScripting), 0x409),
              std::optional<std::string>("Controls safely scriptable"));

    CATID scripting = CATID_SafeForScripting;
    ASSERT_EQ(manager->UnRegisterCategories(1, &scripting), S_OK);
    EXPECT_FALSE(registry.Document().CategoryDescription(com::GuidToString(CATID_SafeForScripting), 0x409));
}

TEST_F(ComponentCategories, BadArgumentsAndFailedWritesAreReported)
{
    // A null array with a count above 0 must be refused as an argument error, not reported as a
    // failed write.
    EXPECT_EQ(manager->RegisterClassImplCategories(kControl, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(manager->UnRegisterClassImplCategories(kControl, 2, nullptr), E_INVALIDARG);
    EXPECT_EQ(manager->RegisterCategories(1, nullptr), E_INVALIDARG);

    CATID scripting = CATID_SafeForScripting;
    const std::string before = registry.Contents();
    // Set after SetUp and after the contents were read, since it would make those registrations
    // fail too. It targets the file write itself, so the test shows that a failure there leaves
    // the old contents in place.
    ScopedRegistryFault fault(RegistryOperation::WriteFile);
    EXPECT_EQ(manager->RegisterClassImplCategories(kControl, 1, &scripting), REGDB_E_WRITEREGDB);
    EXPECT_EQ(registry.Contents(), before);
}

TEST_F(ComponentCategories, TheManagerIsAnOrdinaryObject)
{
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(manager->QueryInterface(IID_IUnknown, unknown.PutVoid()), S_OK);
    // Non-null at first, so that the null check proves the refused query cleared it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(manager->QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_StdComponentCategoriesMgr, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               factory.PutVoid()),
              S_OK);
    // Any non-null outer object means aggregation, so the manager itself can serve as one here.
    EXPECT_EQ(factory->CreateInstance(unknown.Get(), IID_ICatRegister, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
}

}  // namespace
}  // namespace movrel::platform
