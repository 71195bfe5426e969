// The host and the module it loads share one COM runtime (libmovrel-com) and
// one activation runtime (libmovrel-registry): the thread's error information
// that the module sets is what the host's GetErrorInfo reads, strings
// allocated on one side are freed on the other, and the test seams set in the
// host reach the module. This program links none of the component, only the
// runtime libraries, and creates the control through the registry.
#include "automation/MovrelInterfaces.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComTesting.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OwnedBstr.h"
#include "platform/com/Variant.h"
#include "platform/registry/Activation.h"
#include "platform/registry/tests/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace movrel::module {
namespace {

using com::ComPtr;
using com::OwnedBstr;
using movrel::platform::testing::TemporaryRegistry;

// The fixture registers the module, creates one control through activation and empties this
// thread's error slot; each test then calls across the boundary and checks the effect on the
// host's side. A failing call leaves its error object in the calling thread's slot, and
// TakeErrorInfo moves it out into plain values, so a report can be read once and only on the
// thread that failed. Where a fault is injected, a scoped object holds it, and the same call is
// repeated after the scope to show that the module recovers.
const char kModule[] = MOVREL_MODULE_FILE;
// The value has its top bit set and is therefore a negative HRESULT, so it is built from its bits
// and not written as a plain signed number.
constexpr HRESULT kObjectNoLongerValid = com::HResultFromBits(0x80010108u);

HRESULT RegisterModule()
{
    void* handle = ::dlopen(kModule, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return CO_E_DLLNOTFOUND;
    // Called on the test's own thread, which may keep the module loaded afterwards. That does no
    // harm here, as no test in this program expects it to be unloaded.
    auto entry = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    const HRESULT result = entry ? entry() : CO_E_ERRORINDLL;
    ::dlclose(handle);
    return result;
}

// What the thread's error information says, taken from it as a host does.
struct ErrorReport {
    // Starts as a value that GetErrorInfo does not normally return, so a report that was never
    // filled in differs from S_OK (taken) and S_FALSE (slot empty).
    HRESULT taken = E_UNEXPECTED;
    GUID iid = GUID_NULL;
    std::u16string description;
    std::u16string source;
};

ErrorReport TakeErrorInfo()
{
    ErrorReport report;
    ComPtr<IErrorInfo> info;
    // Taking the object also clears the slot, so a second call gives S_FALSE until something fails
    // again. In that case the other members keep their empty defaults.
    report.taken = GetErrorInfo(0, info.Put());
    if (report.taken != S_OK || !info)
        return report;
    OwnedBstr description;
    OwnedBstr source;
    EXPECT_EQ(info->GetGUID(&report.iid), S_OK);
    EXPECT_EQ(info->GetDescription(description.Put()), S_OK);
    EXPECT_EQ(info->GetSource(source.Put()), S_OK);
    report.description = description.ToU16String();
    report.source = source.ToU16String();
    return report;
}

bool SupportsErrorInfo(IUnknown* object, const IID& iid)
{
    ComPtr<ISupportErrorInfo> support;
    // The last test compares with S_OK and not through SUCCEEDED, because S_FALSE is the
    // interface's way of saying no and still counts as success.
    return SUCCEEDED(object->QueryInterface(IID_ISupportErrorInfo, support.PutVoid())) && support &&
           support->InterfaceSupportsErrorInfo(iid) == S_OK;
}

// The files loaded in the process whose name starts with `stem`.
std::vector<std::string> LoadedFiles(const char* stem)
{
    // dl_iterate_phdr takes a plain function pointer, so the lambda cannot capture anything. The
    // stem and the results travel through its data pointer instead.
    struct Search {
        const char* stem;
        std::vector<std::string> found;
    } search{stem, {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* search = static_cast<Search*>(data);
            const char* slash = std::strrchr(info->dlpi_name, '/');
            const char* name = slash ? slash + 1 : info->dlpi_name;
            // Compares the start of the bare file name, so a version suffix after .so still
            // matches. The stem libmovrel.so does not match libmovrel-com.so, as they differ right
            // after libmovrel.
            if (std::strncmp(name, search->stem, std::strlen(search->stem)) == 0)
                search->found.emplace_back(info->dlpi_name);
            // Zero tells dl_iterate_phdr to go on; any other value would end the search at the
            // first file.
            return 0;
        },
        &search);
    return search.found;
}

class SharedRuntime : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RegisterModule(), S_OK);
        CLSID classId = CLSID_NULL;
        ASSERT_EQ(CLSIDFromProgID(u"VelquinReports12.Quarrin.1", &classId), S_OK);
        ASSERT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDualVQuarrin, control.PutVoid()), S_OK)
            << movrel::platform::LastActivationFailure();
        // Nothing left over from an earlier call on this thread.
        ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK);
    }
    void TearDown() override
    {
        // The error object and the control go before the last call, because a live control would
        // keep the module in use.
        SetErrorInfo(0, nullptr);
        control.Reset();
        CoFreeUnusedLibraries();
    }

    // A string field "Country" with the browse value "USA".
    ComPtr<IDualIDBFieldDef> AddCountryField()
    {
        // The checks do not stop the function, since it returns a value. Without a field it
        // returns the empty pointer early instead of calling through it, and the tests check the
        // result.
        ComPtr<IDualIDBFieldDef> field;
        EXPECT_EQ(control->AddField(), S_OK);
        EXPECT_EQ(control->GetField(0, field.Put()), S_OK);
        if (!field)
            return field;
        const OwnedBstr name = OwnedBstr::Copy(u"Country");
        EXPECT_EQ(field->put_fieldName(name.Get()), S_OK);
        EXPECT_EQ(field->put_fieldType(vqStringField), S_OK);
        EXPECT_EQ(field->put_nBytesInField(20), S_OK);
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocString(u"USA");
        LONG index = -1;
        EXPECT_EQ(field->AddValue(value, &index), S_OK);
        EXPECT_EQ(index, 0);
        // The module copied the host's string; the host frees its own.
        EXPECT_EQ(VariantClear(&value), S_OK);
        return field;
    }

    // Declared before the control and so destroyed after it: the registry is still in place while
    // the control is released.
    TemporaryRegistry registry;
    ComPtr<IDualVQuarrin> control;
};

TEST_F(SharedRuntime, EachRuntimeIsLoadedOnce)
{
    // Inside this test the local name hides the com namespace.
    const std::vector<std::string> com = LoadedFiles("libmovrel-com.so");
    const std::vector<std::string> registry = LoadedFiles("libmovrel-registry.so");
    EXPECT_EQ(com.size(), 1u) << "host and module must share one COM runtime";
    EXPECT_EQ(registry.size(), 1u) << "host and module must share one activation runtime";
    EXPECT_EQ(LoadedFiles("libmovrel.so").size(), 1u) << "the module is loaded";

    Dl_info where{};
    // Asks which loaded file holds the GetErrorInfo that the host calls. It must be the single
    // runtime found above, not a copy linked into the test program.
    ASSERT_NE(::dladdr(reinterpret_cast<const void*>(&GetErrorInfo), &where), 0);
    ASSERT_EQ(com.size(), 1u);
    EXPECT_STREQ(where.dli_fname, com.front().c_str());
}

TEST_F(SharedRuntime, TheHostReadsTheDescriptionOfAFailedDualCall)
{
    ComPtr<IDualIDBFieldDef> field;
    EXPECT_EQ(control->GetField(-1, field.Put()), E_FAIL);
    EXPECT_FALSE(field);
    EXPECT_TRUE(SupportsErrorInfo(control.Get(), IID_IDualVQuarrin));

    const ErrorReport report = TakeErrorInfo();
    ASSERT_EQ(report.taken, S_OK) << "the module's error information is not in the host's slot";
    EXPECT_EQ(report.iid, IID_IDualVQuarrin);
    EXPECT_EQ(report.description, u"There is no field at this index.");
    EXPECT_EQ(report.source, u"libmovrel");
    EXPECT_EQ(TakeErrorInfo().taken, S_FALSE) << "taking the information clears the slot";
}

TEST_F(SharedRuntime, AStaleFieldObjectDescribesItsFailureToTheHost)
{
    ComPtr<IDualIDBFieldDef> field = AddCountryField();
    ASSERT_TRUE(field);
    // The test still holds its reference, so the field object stays alive while its record goes.
    // Calls on it must then fail with a description and not touch the removed record.
    ASSERT_EQ(control->ClearFields(), S_OK);

    OwnedBstr name;
    EXPECT_EQ(field->get_fieldName(name.Put()), kObjectNoLongerValid);
    EXPECT_TRUE(SupportsErrorInfo(field.Get(), IID_IDualIDBFieldDef));
    const ErrorReport report = TakeErrorInfo();
    ASSERT_EQ(report.taken, S_OK);
    EXPECT_EQ(report.iid, IID_IDualIDBFieldDef);
    EXPECT_EQ(report.description, u"The object is no longer valid: its record was removed from the control.");
}

TEST_F(SharedRuntime, ErrorInformationBelongsToTheThreadThatFailed)
{
    ErrorReport onWorker;
    std::thread worker([&] {
        ComPtr<IDualIDBFieldDef> field;
        EXPECT_EQ(control->GetField(5, field.Put()), E_FAIL);
        // Taken on the worker itself, because the slot belongs to the thread. The join below makes
        // the report readable for the test's thread.
        onWorker = TakeErrorInfo();
    });
    worker.join();
    EXPECT_EQ(onWorker.taken, S_OK);
    EXPECT_EQ(onWorker.description, u"There is no field at this index.");
    EXPECT_EQ(TakeErrorInfo().taken, S_FALSE) << "another thread's failure is not this thread's";
}

TEST_F(SharedRuntime, StringsFromTheModuleAreFreedByTheHost)
{
    ComPtr<IDualIDBFieldDef> field = AddCountryField();
    ASSERT_TRUE(field);

    // Allocated by the module, freed here with SysFreeString directly: under
    // AddressSanitizer a second allocator would show as a bad free.
    BSTR name = nullptr;
    ASSERT_EQ(field->get_fieldName(&name), S_OK);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(SysStringLen(name), 7u);
    EXPECT_EQ(std::u16string(name, SysStringLen(name)), u"Country");
    SysFreeString(name);

    BSTR text = nullptr;
    ASSERT_EQ(control->GetSelectionString(0, &text), S_OK);
    EXPECT_EQ(SysStringLen(text), 0u) << "no condition yet";
    // The text may be a null or an empty string; SysStringLen gives 0 for both and SysFreeString
    // accepts both.
    SysFreeString(text);

    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(field->GetValue(0, &value), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(value.bstrVal, SysStringLen(value.bstrVal)), u"USA");
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);

    // The error information the module made is released by the host too.
    ComPtr<IDualIDBFieldDef> none;
    EXPECT_EQ(control->GetField(3, none.Put()), E_FAIL);
    // A raw pointer, so that the count returned by Release can be checked. Zero means the host
    // held the last reference: neither the slot nor the module kept one.
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR description = nullptr;
    EXPECT_EQ(info->GetDescription(&description), S_OK);
    EXPECT_GT(SysStringLen(description), 0u);
    SysFreeString(description);
    EXPECT_EQ(info->Release(), 0u);
}

TEST_F(SharedRuntime, TheHostsAllocationFaultsReachTheModule)
{
    BSTR text = nullptr;
    {
        com::testing::ScopedBstrAllocationFailure noStrings;
        // With no range there is only an empty text to return, yet the call fails, so even an
        // empty result is an allocated string.
        EXPECT_EQ(control->GetSelectionString(0, &text), E_OUTOFMEMORY);
    }
    EXPECT_EQ(text, nullptr);
    ASSERT_EQ(control->GetSelectionString(0, &text), S_OK);
    SysFreeString(text);
}

TEST_F(SharedRuntime, TheHostsErrorInfoFaultsReachTheModule)
{
    ComPtr<IDualIDBFieldDef> field;
    {
        com::testing::ScopedErrorInfoCreationFailure noErrorInfo(E_OUTOFMEMORY);
        EXPECT_EQ(control->GetField(-1, field.Put()), E_FAIL) << "the failure itself still arrives";
        // Read while the fault is still active. The slot was emptied in SetUp, so S_FALSE shows
        // that the failed call stored nothing.
        EXPECT_EQ(TakeErrorInfo().taken, S_FALSE) << "the module could make no error information";
    }
    EXPECT_EQ(control->GetField(-1, field.Put()), E_FAIL);
    EXPECT_EQ(TakeErrorInfo().description, u"There is no field at this index.")
        << "once the fault is gone the description arrives again";
}

}  // namespace
}  // namespace movrel::module
