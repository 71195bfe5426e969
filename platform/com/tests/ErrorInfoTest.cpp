/*
 * Checks the COM error-info calls: an object is filled through ICreateErrorInfo, read back through
 * IErrorInfo, and passed through the per-thread slot behind SetErrorInfo and GetErrorInfo.
 * MakeErrorInfo and DescriptionOf carry the usual path, from text to object and back to text. The
 * slot outlives a single test, so a test that sets it must take or clear the object before it
 * ends, or a later test on the same thread would not find the slot empty.
 */
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/com/ComPtr.h"
#include "platform/com/ComTesting.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OwnedBstr.h"

namespace {

using movrel::com::ComPtr;
using movrel::com::OwnedBstr;

constexpr GUID kSomeInterface{0x0A0B0C0D, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// A null description goes to SetDescription as it is, which NewObjectHoldsNothing uses to get an
// object without items. The checks are EXPECT because ASSERT returns without a value and cannot be
// used in a function that returns one.
ComPtr<IErrorInfo> MakeErrorInfo(const char16_t* description)
{
    ComPtr<ICreateErrorInfo> create;
    EXPECT_EQ(CreateErrorInfo(create.Put()), S_OK);
    // The COM signature takes a non-const LPOLESTR, so text from a literal needs the cast.
    create->SetDescription(const_cast<LPOLESTR>(description));
    ComPtr<IErrorInfo> info;
    // The returned pointer holds its own reference, so the object stays alive when create is
    // released on return.
    EXPECT_EQ(create.QueryInto(IID_IErrorInfo, info), S_OK);
    return info;
}

// GetDescription hands the caller a BSTR to free; OwnedBstr takes it through Put and frees it once
// the text is copied into the result.
std::u16string DescriptionOf(IErrorInfo* info)
{
    OwnedBstr text;
    EXPECT_EQ(info->GetDescription(text.Put()), S_OK);
    return text.ToU16String();
}

TEST(ErrorInfo, KeepsTheFiveItems)
{
    ComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(create.Put()), S_OK);
    create->SetGUID(kSomeInterface);
    create->SetSource(const_cast<LPOLESTR>(u"VQuarrin"));
    create->SetDescription(const_cast<LPOLESTR>(u"Out of memory."));
    create->SetHelpFile(const_cast<LPOLESTR>(u"quarrin.hlp"));
    create->SetHelpContext(42);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(create.QueryInto(IID_IErrorInfo, info), S_OK);

    // Starts as zeros, so a GetGUID that wrote nothing would fail the comparison.
    GUID guid{};
    EXPECT_EQ(info->GetGUID(&guid), S_OK);
    EXPECT_EQ(guid, kSomeInterface);
    OwnedBstr source, helpFile;
    EXPECT_EQ(info->GetSource(source.Put()), S_OK);
    EXPECT_EQ(source.View(), u"VQuarrin");
    EXPECT_EQ(DescriptionOf(info.Get()), u"Out of memory.");
    EXPECT_EQ(info->GetHelpFile(helpFile.Put()), S_OK);
    EXPECT_EQ(helpFile.View(), u"quarrin.hlp");
    DWORD context = 0;
    EXPECT_EQ(info->GetHelpContext(&context), S_OK);
    EXPECT_EQ(context, 42u);
}

TEST(ErrorInfo, NewObjectHoldsNothing)
{
    ComPtr<IErrorInfo> info = MakeErrorInfo(nullptr);
    // Starts with a GUID that is not null, so the check passes only if GetGUID really writes
    // GUID_NULL.
    GUID guid = kSomeInterface;
    EXPECT_EQ(info->GetGUID(&guid), S_OK);
    EXPECT_EQ(guid, GUID_NULL);
    OwnedBstr source;
    EXPECT_EQ(info->GetSource(source.Put()), S_OK);
    // An item that was not set is reported as S_OK with a null BSTR, not as an error.
    EXPECT_EQ(source.Get(), nullptr);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(info.QueryInto(IID_IUnknown, unknown), S_OK);
    ComPtr<ISupportErrorInfo> notThere;
    EXPECT_EQ(info.QueryInto(IID_ISupportErrorInfo, notThere), E_NOINTERFACE);
    EXPECT_FALSE(notThere);
}

TEST(ErrorInfo, GetHandsOverAndClears)
{
    // The address 1 is a marker and is not dereferenced. It proves that GetErrorInfo writes null
    // to the pointer even when it has no object to give.
    IErrorInfo* none = reinterpret_cast<IErrorInfo*>(1);
    EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
    EXPECT_EQ(none, nullptr);

    ComPtr<IErrorInfo> info = MakeErrorInfo(u"first");
    ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);
    ComPtr<IErrorInfo> taken;
    ASSERT_EQ(GetErrorInfo(0, taken.Put()), S_OK);
    // The slot hands over the same object, not a copy, so the addresses match.
    EXPECT_EQ(taken.Get(), info.Get());
    ComPtr<IErrorInfo> again;
    EXPECT_EQ(GetErrorInfo(0, again.Put()), S_FALSE);
}

TEST(ErrorInfo, SetReplacesAndNullClears)
{
    // The temporary ComPtr dies at the end of this statement, so from then on the slot's own
    // reference keeps the object alive.
    ASSERT_EQ(SetErrorInfo(0, MakeErrorInfo(u"first").Get()), S_OK);
    ASSERT_EQ(SetErrorInfo(0, MakeErrorInfo(u"second").Get()), S_OK);
    ComPtr<IErrorInfo> taken;
    ASSERT_EQ(GetErrorInfo(0, taken.Put()), S_OK);
    EXPECT_EQ(DescriptionOf(taken.Get()), u"second");

    ASSERT_EQ(SetErrorInfo(0, MakeErrorInfo(u"third").Get()), S_OK);
    ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK);
    EXPECT_EQ(GetErrorInfo(0, taken.Put()), S_FALSE);
}

TEST(ErrorInfo, ReservedArgumentsMustBeZero)
{
    EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
    ComPtr<IErrorInfo> taken;
    EXPECT_EQ(GetErrorInfo(1, taken.Put()), E_INVALIDARG);
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateErrorInfo(nullptr), E_INVALIDARG);
}

TEST(ErrorInfo, EachThreadHasItsOwn)
{
    ASSERT_EQ(SetErrorInfo(0, MakeErrorInfo(u"main").Get()), S_OK);
    std::u16string seenByWorker;
    // Starts as a failure code, so a worker that did not get as far as the call cannot pass for
    // one that found its slot empty.
    HRESULT workerEmptyAtStart = E_FAIL;
    std::thread worker([&] {
        ComPtr<IErrorInfo> before;
        workerEmptyAtStart = GetErrorInfo(0, before.Put());
        SetErrorInfo(0, MakeErrorInfo(u"worker").Get());
        ComPtr<IErrorInfo> own;
        if (GetErrorInfo(0, own.Put()) == S_OK)
            seenByWorker = DescriptionOf(own.Get());
        // Left set on purpose: ending the thread must release it.
        SetErrorInfo(0, MakeErrorInfo(u"left behind").Get());
    });
    // The worker writes captured locals without a lock. Joining it before they are read is what
    // makes that sound.
    worker.join();
    EXPECT_EQ(workerEmptyAtStart, S_FALSE);
    EXPECT_EQ(seenByWorker, u"worker");
    // The worker has set its slot twice and taken once by now, yet this thread must still find its
    // own object.
    ComPtr<IErrorInfo> mine;
    ASSERT_EQ(GetErrorInfo(0, mine.Put()), S_OK);
    EXPECT_EQ(DescriptionOf(mine.Get()), u"main");
}

TEST(ErrorInfo, InjectedCreationFailureIsReturned)
{
    {
        // The failure lasts as long as this block. The call after the block shows that creation
        // works again.
        movrel::com::testing::ScopedErrorInfoCreationFailure failure(E_OUTOFMEMORY);
        // A marker again: a failed creation must overwrite it with null.
        ICreateErrorInfo* create = reinterpret_cast<ICreateErrorInfo*>(1);
        EXPECT_EQ(CreateErrorInfo(&create), E_OUTOFMEMORY);
        EXPECT_EQ(create, nullptr);
        // Another thread is not affected.
        HRESULT elsewhere = E_FAIL;
        // The thread is joined within the statement, while the failure is still in force on the
        // test's own thread.
        std::thread([&] {
            ComPtr<ICreateErrorInfo> other;
            elsewhere = CreateErrorInfo(other.Put());
        }).join();
        EXPECT_EQ(elsewhere, S_OK);
    }
    ComPtr<ICreateErrorInfo> create;
    EXPECT_EQ(CreateErrorInfo(create.Put()), S_OK);
}

TEST(ErrorInfo, DescriptionCopyFailureReportsOutOfMemory)
{
    // The object is built before the failure starts, so that the copy made by GetDescription is
    // what meets it.
    ComPtr<IErrorInfo> info = MakeErrorInfo(u"text");
    movrel::com::testing::ScopedBstrAllocationFailure failure;
    BSTR text = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(info->GetDescription(&text), E_OUTOFMEMORY);
    EXPECT_EQ(text, nullptr);
}

}  // namespace
