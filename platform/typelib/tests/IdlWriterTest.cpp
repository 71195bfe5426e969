/*
 * Checks the IDL text that WriteIdl makes from a parsed type library. The small test library is
 * compared with its whole expected text, so a change in spacing, order or punctuation after the
 * opening comes to light. The large Movrel library is sampled instead: chosen fragments must
 * occur, every entry must have its block, and two enumerations must be declared ahead of their
 * use. Neither test keeps state, and both libraries come ready from functions elsewhere.
 */
#include <string>

#include <gtest/gtest.h>

#include "TestThing.h"
#include "platform/typelib/IdlWriter.h"
#include "platform/typelib/MovrelTypeLibrary.h"

namespace {

using movrel::typelib::MovrelTypeLibrary;
using movrel::typelib::WriteIdl;

TEST(IdlWriter, PrintsASmallLibraryExactly)
{
    const std::string idl = WriteIdl(movrel::typelib::testing::TestLibrary());
    // The library text declares Flag after the methods, yet it is expected here under properties,
    // because the writer groups a dispinterface's members by kind and keeps the declared order
    // inside each group.
    const std::string expected = R"([
  uuid(6D3E1A40-0000-4000-8000-000000000001),
  version(1.0),
  lcid(0x0000)
]
library TESTLib
{
    importlib("stdole2.tlb");

    dispinterface DTestThing;
    interface IDualTestThing;

    [
      uuid(6D3E1A40-0000-4000-8000-000000000002)
    ]
    dispinterface DTestThing
    {
        properties:
            [id(1)] long Count;
            [id(2), readonly] BSTR Label;
            [id(11)] VARIANT_BOOL Flag;
        methods:
            [id(3)] long Add(long a, short b);
            [id(4)] double Scale(double factor, VARIANT_BOOL negate);
            [id(5)] BSTR Describe(VARIANT value, [optional] VARIANT extra);
            [id(6)] void Fail(long how);
            [id(7)] IDispatch* Self();
            [id(8)] VARIANT Echo(VARIANT value);
            [id(9)] DATE Stamp(DATE when);
            [id(10)] void Rename(BSTR name);
    };

    [
      uuid(6D3E1A40-0000-4000-8000-000000000003),
      dual,
      oleautomation
    ]
    interface IDualTestThing : IDispatch
    {
        [id(1), propget] HRESULT Count([out, retval] long* pValue);
        [id(1), propput] HRESULT Count([in] long newValue);
        [id(3)] HRESULT Add([in] long a, [in] short b, [out, retval] long* pSum);
    };

};
)";
    // The comparison starts at the first attribute bracket, so whatever the writer puts ahead of
    // it is left out. If there were no bracket, find would give npos and substr would throw, which
    // also fails the test.
    EXPECT_EQ(idl.substr(idl.find("[\n")), expected);
}

TEST(IdlWriter, PrintsTheWholeMovrelLibrary)
{
    const std::string idl = WriteIdl(MovrelTypeLibrary());
    // The fragments carry their indentation and line ends, so they fix the layout as well as the
    // words. Those spanning several lines also prove that the lines follow one another directly.
    const char* const lines[] = {
        "  version(12.0),\n",
        "  lcid(0x0409),\n",
        "  helpstring(\"Velquin Quarrin Library 12.0\"),\n  control\n]\nlibrary MOVRELLib\n",
        "      helpstring(\"Dispatch interface for VQuarrin Control\"),\n      hidden\n    ]\n    dispinterface "
        "_DVQuarrin\n",
        "            [id(2)] BSTR GetSelectionString(VARIANT_BOOL bUseSQLFormat);\n",
        "            [id(6)] IDispatch* GetField(long Index);\n",
        "    interface IDualIDBFieldDef : IDispatch\n",
        "        [id(1), propput] HRESULT fieldName([in] BSTR newValue);\n",
        "        [id(6)] HRESULT AddValue([in] VARIANT value, [out, retval] long* pIndex);\n",
        "        [id(10)] HRESULT GetRange([in] long Index, [out, retval] IDualIDBFieldRange** ppRange);\n",
        "    typedef enum VQFieldValueType {\n        vqInt8sField = 1,\n",
        "        vqUnknownField = 22\n    } VQFieldValueType;\n",
        "        vqSelectExpression = 18\n    } VQSelectionOperation;\n",
        "            [id(4), readonly] IDispatch* RangeField;\n",
        "        [default] interface IDualVQuarrin;\n",
        "        [default, source] dispinterface _DVQuarrinEvents;\n",
        "        [source] interface IDualVQuarrinEvents;\n",
        "      helpstring(\"Event interface for VQuarrin Control\")\n",
        "      helpstring(\"Velquin Quarrin Control 12.0\"),\n      control\n    ]\n    coclass VQuarrin\n",
    };
    for (const char* line : lines)
        EXPECT_NE(idl.find(line), std::string::npos) << line;
    // Every entry has its block, and the enumerations come before their first use.
    for (const auto& entry : MovrelTypeLibrary().entries) {
        // The text after the name tells a block from a forward declaration: "dispinterface X;"
        // does not match, while "dispinterface X" followed by a line end and an opening brace
        // does.
        const bool block = idl.find("    dispinterface " + entry.name + "\n    {") != std::string::npos ||
                           idl.find("    interface " + entry.name + " : IDispatch\n    {") != std::string::npos ||
                           idl.find("    coclass " + entry.name + "\n    {") != std::string::npos ||
                           idl.find("    typedef enum " + entry.name + " {") != std::string::npos;
        EXPECT_TRUE(block) << entry.name;
    }
    // A missing typedef fails here too, since npos is the largest size_t and cannot be less than
    // the position of the use.
    EXPECT_LT(idl.find("typedef enum VQFieldValueType"), idl.find("[in] VQFieldValueType newValue"));
    EXPECT_LT(idl.find("typedef enum VQSelectionOperation"), idl.find("[in] VQSelectionOperation newValue"));
    // The property page's identifier is not part of the library.
    EXPECT_EQ(idl.find("VQuarrinPropPage"), std::string::npos);
}

}  // namespace
