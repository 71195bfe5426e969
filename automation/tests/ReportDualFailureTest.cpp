// Turning a caught failure into an HRESULT and the thread's error information.
#include <stdexcept>

#include <gtest/gtest.h>

#include "automation/DualFailure.h"
#include "automation/MovrelIdentifiers.h"
#include "automation/tests/AutomationTestSupport.h"
#include "containers/InvalidArgumentFailure.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComTesting.h"

namespace movrel::testing {
namespace {

using com::AutomationError;

// Checks how a caught exception becomes an HRESULT plus the error information kept for the thread.
// Report wraps a failure in an exception_ptr and hands it to ReportDualFailure; the tests compare
// the returned code and may then fetch the thread's error with TakeThreadError. Tests that inspect
// that error clear it first, since one left by an earlier call could otherwise be taken for the
// new one. The last test covers CallDual, which runs a function and turns what it throws into a
// result code.
template <class Failure>
HRESULT Report(const Failure& failure, const GUID& iid = IID_IDualVQuarrin)
{
    return ReportDualFailure(iid, std::make_exception_ptr(failure));
}

TEST(ReportDualFailure, DispatchFailureCodesLandInTheInterfaceFacility)
{
    // The code is added to 0x200 in the low 16 bits: 5 gives 0x0205, 0xFDFF gives 0xFFFF, and
    // 0xFE00 would reach 0x10000, of which only 0x0000 remains.
    const struct {
        WORD code;
        HRESULT expected;
    } cases[] = {{0, com::HResultFromBits(0x80040200u)},
                 {5, com::HResultFromBits(0x80040205u)},
                 {0xFDFF, com::HResultFromBits(0x8004FFFFu)},
                 // Past the 16 bits the code wraps inside the facility.
                 {0xFE00, com::HResultFromBits(0x80040000u)}};
    for (const auto& c : cases) {
        EXPECT_EQ(Report(AutomationError::WithCode(c.code, u"Raised.")), c.expected) << c.code;
    }
}

TEST(ReportDualFailure, DispatchFailureCarriesItsDetailsAndTheInterface)
{
    ClearThreadError();
    const HRESULT hr = Report(AutomationError::WithCode(7, u"Seven.", u"Host", u"help.txt", 42), IID_IDualIDBFieldDef);
    EXPECT_EQ(hr, com::HResultFromBits(0x80040207u));
    ThreadError error = TakeThreadError();
    ASSERT_TRUE(error.present);
    EXPECT_EQ(error.iid, IID_IDualIDBFieldDef);
    EXPECT_EQ(error.description, u"Seven.");
    EXPECT_EQ(error.source, u"Host");
    EXPECT_EQ(error.helpFile, u"help.txt");
    EXPECT_EQ(error.helpContext, 42u);
}

TEST(ReportDualFailure, MissingSourceIsTheModuleAndNoHelpFileIsInvented)
{
    ClearThreadError();
    // An empty source is filled in with the module's name, while the help context of 12 passes
    // through although no help file goes with it.
    Report(AutomationError::WithCode(3, u"Three.", u"", u"", 12));
    ThreadError error = TakeThreadError();
    EXPECT_EQ(error.source, kModuleApplicationName);
    EXPECT_EQ(error.helpContext, 12u);
    // The module ships no help file to point at.
    EXPECT_EQ(error.helpFile, u"");
}

TEST(ReportDualFailure, ErrorRaisedWithAnScodeKeepsIt)
{
    ClearThreadError();
    EXPECT_EQ(Report(AutomationError(CTL_E_OUTOFMEMORY, u"Out of memory.")), CTL_E_OUTOFMEMORY);
    ThreadError error = TakeThreadError();
    EXPECT_EQ(error.iid, IID_IDualVQuarrin);
    EXPECT_EQ(error.description, u"Out of memory.");
    EXPECT_EQ(error.source, kModuleApplicationName);
    // An SCODE that is no failure must not pass for a success.
    EXPECT_EQ(Report(AutomationError(S_FALSE, u"Odd.")), E_UNEXPECTED);
}

TEST(ReportDualFailure, OutOfMemoryHasTheStandardText)
{
    ClearThreadError();
    EXPECT_EQ(Report(std::bad_alloc()), E_OUTOFMEMORY);
    ThreadError error = TakeThreadError();
    ASSERT_TRUE(error.present);
    // For a bad_alloc the interface handed to Report is not recorded.
    EXPECT_EQ(error.iid, GUID_NULL);
    EXPECT_EQ(error.description, com::kOutOfMemoryText);
    EXPECT_EQ(error.source, kModuleApplicationName);
    EXPECT_EQ(error.helpFile, u"");
    EXPECT_EQ(error.helpContext, 0u);
}

TEST(ReportDualFailure, InvalidArgumentOfTheContainers)
{
    ClearThreadError();
    EXPECT_EQ(Report(InvalidArgumentFailure("index")), E_INVALIDARG);
    ThreadError error = TakeThreadError();
    EXPECT_EQ(error.iid, GUID_NULL);
    EXPECT_EQ(error.description, com::kInvalidArgumentText);
}

TEST(ReportDualFailure, AnythingElseIsUnexpected)
{
    ClearThreadError();
    EXPECT_EQ(Report(std::runtime_error("boom")), E_UNEXPECTED);
    EXPECT_EQ(TakeThreadError().description, com::kUnexpectedFailureText);
    // An int is no std::exception, so this reaches the handling for exceptions of unknown type.
    EXPECT_EQ(ReportDualFailure(IID_IDualVQuarrin, std::make_exception_ptr(17)), E_UNEXPECTED);
    EXPECT_EQ(TakeThreadError().description, com::kUnexpectedFailureText);
}

TEST(ReportDualFailure, WhenErrorInformationCannotBeMadeItsFailureIsReturned)
{
    ClearThreadError();
    // The earlier error gives the last check something to find: had the failed report cleared or
    // replaced it, the text would differ.
    ReportDualResult(IID_IDualVQuarrin, E_FAIL, u"Earlier.");
    {
        com::testing::ScopedErrorInfoCreationFailure cannot(E_ACCESSDENIED);
        // The code of the failed creation wins over the E_OUTOFMEMORY that a bad_alloc otherwise
        // gives.
        EXPECT_EQ(Report(std::bad_alloc()), E_ACCESSDENIED);
    }
    // The thread's error information is the one set before.
    EXPECT_EQ(TakeThreadError().description, u"Earlier.");
}

TEST(ReportDualFailure, CallDualReturnsSuccessOrTheReport)
{
    EXPECT_EQ(CallDual(IID_IDualVQuarrin, [] {}), S_OK);
    EXPECT_EQ(CallDual(IID_IDualVQuarrin, [] { throw std::bad_alloc(); }), E_OUTOFMEMORY);
}

}  // namespace
}  // namespace movrel::testing
