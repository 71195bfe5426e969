// The module's class factories and DllCanUnloadNow, in this process.
#include "module/MovrelModule.h"

#include "automation/MovrelInterfaces.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

namespace movrel::module {
namespace {

using com::ComPtr;

// Returns one counted factory reference. An ASSERT cannot stand in a function that returns a
// value, so a failure is only recorded here and the caller checks the pointer where it matters.
ComPtr<IClassFactory> FactoryOf(REFCLSID classId)
{
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(classId, IID_IClassFactory, factory.PutVoid()), S_OK);
    return factory;
}

// Brackets each test with DllCanUnloadNow, because the counts behind it are shared by the whole
// process. A test must give back its locks, objects and factory references before it ends. Local
// ComPtr variables are gone by the time TearDown runs, but a lock must be undone by hand.
class ClassFactories : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DllCanUnloadNow(), S_OK) << "a test left something alive"; }
    void TearDown() override { EXPECT_EQ(DllCanUnloadNow(), S_OK) << "this test left something alive"; }
};

TEST_F(ClassFactories, TheControlFactoryMakesControls)
{
    ComPtr<IClassFactory> factory = FactoryOf(CLSID_VQuarrin);
    ASSERT_TRUE(factory);
    ComPtr<IDualVQuarrin> control;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDualVQuarrin, control.PutVoid()), S_OK);
    ASSERT_TRUE(control);
    ASSERT_EQ(control->AddField(), S_OK);
    LONG count = 0;
    ASSERT_EQ(control->GetFieldCount(&count), S_OK);
    EXPECT_EQ(count, 1);

    ComPtr<IDualVQuarrin> second;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDualVQuarrin, second.PutVoid()), S_OK);
    EXPECT_NE(second.Get(), control.Get()) << "every call makes a new control";
    // count still holds 1 from the first control, so the 0 below must come from this call.
    ASSERT_EQ(second->GetFieldCount(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(ClassFactories, ThePropertyPageFactoryMakesPropertyPages)
{
    ComPtr<IClassFactory> factory = FactoryOf(CLSID_VQuarrinPropPage);
    ASSERT_TRUE(factory);
    ComPtr<IUnknown> page;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, page.PutVoid()), S_OK);
    EXPECT_TRUE(page);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
}

TEST_F(ClassFactories, FactoriesAnswerOnlyTheirInterfaces)
{
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(DllGetClassObject(CLSID_VQuarrin, IID_IUnknown, unknown.PutVoid()), S_OK);
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(unknown.QueryInto(IID_IClassFactory, factory), S_OK);
    // The factory is one static object, so both interfaces must lead to the same IUnknown.
    EXPECT_EQ(static_cast<IUnknown*>(factory.Get()), unknown.Get());

    // Starts out non-null, so that the null below proves the call cleared it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(DllGetClassObject(CLSID_VQuarrin, IID_IDispatch, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST_F(ClassFactories, ClassesWithoutAFactoryAreNotAvailable)
{
    // The field definition and range objects are handed out by the control only.
    for (const CLSID& classId :
         {CLSID_IDBFIELDDEF, CLSID_IDBFIELDRANGE, CLSID_NULL, static_cast<CLSID>(IID_IDualVQuarrin)}) {
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(DllGetClassObject(classId, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE)
            << com::GuidToString(classId);
        // The pointer is cleared before the lookup, so it is null on this path too.
        EXPECT_EQ(object, nullptr);
    }
}

TEST_F(ClassFactories, BadArgumentsAreRefused)
{
    EXPECT_EQ(DllGetClassObject(CLSID_VQuarrin, IID_IClassFactory, nullptr), E_POINTER);
    ComPtr<IClassFactory> factory = FactoryOf(CLSID_VQuarrin);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDualVQuarrin, nullptr), E_POINTER);

    // A real object serves as the outer one, though CreateInstance refuses any non-null outer
    // before it calls the create function.
    ComPtr<IUnknown> outer;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, outer.PutVoid()), S_OK);
    void* aggregated = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, &aggregated), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(aggregated, nullptr);

    void* wrong = reinterpret_cast<void*>(1);
    // Here the refusal comes from the create function, not from the factory. TearDown then checks
    // that no object made on the way stays alive.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &wrong), E_NOINTERFACE);
    EXPECT_EQ(wrong, nullptr);
}

TEST_F(ClassFactories, LiveObjectsKeepTheModuleLoaded)
{
    ComPtr<IDualVQuarrin> control;
    {
        // The inner scope gives the factory reference back, so that only the control can keep the
        // module in use afterwards.
        ComPtr<IClassFactory> factory = FactoryOf(CLSID_VQuarrin);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDualVQuarrin, control.PutVoid()), S_OK);
    }
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // GetField(0) below needs a field to hand out.
    ASSERT_EQ(control->AddField(), S_OK);
    ComPtr<IDualIDBFieldDef> field;
    ASSERT_EQ(control->GetField(0, field.Put()), S_OK);
    control.Reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "the field object is still alive";
    field.Reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ClassFactories, LocksKeepTheModuleLoaded)
{
    ComPtr<IClassFactory> control = FactoryOf(CLSID_VQuarrin);
    ComPtr<IClassFactory> page = FactoryOf(CLSID_VQuarrinPropPage);
    ASSERT_EQ(control->LockServer(1), S_OK);
    ASSERT_EQ(page->LockServer(1), S_OK);
    // With both factory references gone, only the two locks are left to answer for S_FALSE.
    control.Reset();
    page.Reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);

    // The locks belong to the module, not to one factory.
    ComPtr<IClassFactory> again = FactoryOf(CLSID_VQuarrin);
    // Takes the lock count from 2 to 1 and then to 0, although one of the locks was taken through
    // the property page's factory.
    ASSERT_EQ(again->LockServer(0), S_OK);
    ASSERT_EQ(again->LockServer(0), S_OK);
    // The factory reference counts as well and must go before the module is free.
    again.Reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ClassFactories, AnUnlockWithoutALockIsRefused)
{
    ComPtr<IClassFactory> factory = FactoryOf(CLSID_VQuarrin);
    // The count stays at 0, so the lock below makes it 1. Had it dropped to -1, that lock would
    // only bring it back to 0 and the module would look unused.
    EXPECT_EQ(factory->LockServer(0), E_UNEXPECTED);
    ASSERT_EQ(factory->LockServer(1), S_OK);
    factory.Reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "the refused unlock did not cancel the later lock";
    // Unlocking needs a factory again, and without it the lock would outlive the test and fail
    // TearDown.
    factory = FactoryOf(CLSID_VQuarrin);
    EXPECT_EQ(factory->LockServer(0), S_OK);
}

TEST_F(ClassFactories, AHeldFactoryKeepsTheModuleLoaded)
{
    ComPtr<IClassFactory> factory = FactoryOf(CLSID_VQuarrin);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "the factory's code must stay mapped";
    // The copy holds a reference of its own: the count goes to 2, and back to 1 when the first
    // pointer is reset.
    ComPtr<IClassFactory> copy = factory;
    factory.Reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    copy.Reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ClassFactories, ExtraReleasesOfAFactoryDoNotUnbalanceTheModule)
{
    ComPtr<IClassFactory> factory = FactoryOf(CLSID_VQuarrin);
    // Detach gives up the pointer without releasing it, so the two calls below are the only
    // releases.
    IClassFactory* raw = factory.Detach();
    raw->Release();
    raw->Release();  // one too many: the static factory survives, the count stays at zero
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    // Counts from 0 to 1. After a count of -1 this reference would end at 0 and the module would
    // seem free while a factory is held.
    ComPtr<IClassFactory> again = FactoryOf(CLSID_VQuarrin);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
}

}  // namespace
}  // namespace movrel::module
