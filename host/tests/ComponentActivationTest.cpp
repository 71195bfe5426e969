/*
 * Tries RegisterModuleFile on a good module, on one with unfit permissions and on paths that are
 * no module. Each test gets a fixture with its own TemporaryRegistry, whose directory also holds
 * the module copy. The outcome is read back in three ways: the HRESULT, the text left in reason,
 * and what FindRegisteredClass or the registry document shows afterwards.
 */
#include "host/ComponentActivation.h"

#include "automation/MovrelIdentifiers.h"
#include "platform/registry/SelfRegistration.h"
#include "platform/registry/tests/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace movrel::host {
namespace {

using movrel::platform::testing::TemporaryRegistry;

class ModuleFileRegistration : public ::testing::Test {
protected:
    // A copy of the built module of the test's own, with the given mode.
    std::string CopyOfModule(mode_t mode)
    {
        const std::string copy = registry.Directory() + "/libmovrel-copy.so";
        std::filesystem::copy_file(MOVREL_MODULE_FILE, copy, std::filesystem::copy_options::overwrite_existing);
        // The umask does not apply to chmod, so the copy ends up with exactly this mode.
        EXPECT_EQ(::chmod(copy.c_str(), mode), 0);
        return copy;
    }

    TemporaryRegistry registry;
};

TEST_F(ModuleFileRegistration, RegistersTheFileItLoads)
{
    const std::string module = CopyOfModule(0644);
    std::string reason;
    ASSERT_EQ(RegisterModuleFile(module, &reason), S_OK) << reason;
    const auto control = movrel::platform::FindRegisteredClass(CLSID_VQuarrin);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->modulePath, std::filesystem::canonical(module).string());
}

TEST_F(ModuleFileRegistration, RefusesAModuleEveryoneMayWrite)
{
    const std::string module = CopyOfModule(0666);
    std::string reason;
    EXPECT_EQ(RegisterModuleFile(module, &reason), E_ACCESSDENIED);
    EXPECT_NE(reason.find("writable by everyone"), std::string::npos) << reason;
    EXPECT_FALSE(movrel::platform::FindRegisteredClass(CLSID_VQuarrin));
}

TEST_F(ModuleFileRegistration, RefusesWhatIsNoModule)
{
    std::string reason;
    EXPECT_EQ(RegisterModuleFile(registry.Directory() + "/missing.so", &reason), CO_E_DLLNOTFOUND);
    EXPECT_EQ(RegisterModuleFile(registry.Directory(), &reason), CO_E_DLLNOTFOUND);
    EXPECT_EQ(reason, "not a regular file");
    // A regular file that only its owner may write leaves loading as the step that has to refuse
    // it.
    registry.Write("{}");
    ASSERT_EQ(::chmod(registry.Path().c_str(), 0644), 0);
    EXPECT_EQ(RegisterModuleFile(registry.Path(), &reason), CO_E_DLLNOTFOUND) << "not loadable";
    // None of the three refusals may leave a class behind in the registry.
    EXPECT_TRUE(registry.Document().ClassIds().empty());
}

}  // namespace
}  // namespace movrel::host
