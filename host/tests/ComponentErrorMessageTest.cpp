// What quarrin says when a call on the dual interfaces fails: the call, the
// HRESULT and the description that the module left in the thread's error
// information (the host and the module share one COM runtime, so the host's
// GetErrorInfo reads what the module set). The real module, created through
// activation in a registry of the test's own.
#include "automation/MovrelInterfaces.h"
#include "host/ComponentActivation.h"
#include "host/ControlAccess.h"
#include "host/HostErrors.h"
#include "platform/registry/tests/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace movrel::host {
namespace {

using movrel::platform::testing::TemporaryRegistry;

class ComponentErrorMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ostringstream notes;
        control = CreateControl(EarlyBoundInterface(), MOVREL_MODULE_FILE, notes);
        ASSERT_TRUE(control);
        access = EarlyBoundControl(control.Get());
    }

    // The message of the ComponentError that `call` throws, or "" for none.
    template <class Call>
    static std::string MessageOf(Call call)
    {
        try {
            call();
        } catch (const ComponentError& error) {
            return error.what();
        }
        return {};
    }

    TemporaryRegistry registry;
    com::ComPtr<IUnknown> control;
    std::unique_ptr<ControlAccess> access;
};

TEST_F(ComponentErrorMessage, NamesTheCallTheCodeAndTheModulesDescription)
{
    const std::string message = MessageOf([this] { access->Field(-1); });
    EXPECT_EQ(message, "IDualVQuarrin::GetField failed: 0x80004005 (E_FAIL): There is no field at this index.");
}

TEST_F(ComponentErrorMessage, DescribesACallOnAFieldWhoseRecordIsGone)
{
    access->AddField();
    std::unique_ptr<FieldAccess> field = access->Field(0);
    com::ComPtr<IDualVQuarrin> dual;
    ASSERT_EQ(control.QueryInto(IID_IDualVQuarrin, dual), S_OK);
    ASSERT_EQ(dual->ClearFields(), S_OK);

    const std::string message = MessageOf([&] { field->Name(); });
    EXPECT_EQ(message, "IDualIDBFieldDef::get_fieldName failed: 0x80010108: The object is no longer valid: its "
                       "record was removed from the control.");
}

}  // namespace
}  // namespace movrel::host
