// A minimal host: registers the installed module when asked to (else it
// finds the module registered last, after `quarrin --register` say),
// creates the control by its ProgID, describes one field and one condition
// and prints the selection text.
//   package_host [module-file]
#include <automation/MovrelInterfaces.h>
#include <platform/com/Com.h>
#include <platform/com/ComPtr.h>
#include <platform/com/OwnedBstr.h>
#include <platform/registry/Activation.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

// Prints the HRESULT as eight hex digits, so E_OUTOFMEMORY shows as 0x8007000E. The 1 it returns
// becomes the exit code, distinct from the 2 that main gives for a missing argument.
int Fail(const char* step, HRESULT result)
{
    std::fprintf(stderr, "package_host: %s failed: 0x%08X\n", step, static_cast<unsigned>(result));
    return 1;
}

HRESULT RegisterModule(const char* file)
{
    // RTLD_NOW resolves the module's undefined functions here, so an unmet dependency shows up as
    // a load failure and not in the middle of registration.
    void* module = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return CO_E_DLLNOTFOUND;
    auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
    const HRESULT result = registerServer ? registerServer() : CO_E_ERRORINDLL;
    // The module is unloaded only after its function has returned, since registerServer points
    // into it.
    dlclose(module);
    return result;
}

std::string Utf8(const movrel::com::OwnedBstr& text)
{
    std::string out;
    // Works unit by unit: a character outside ASCII prints as one '?', and a surrogate pair as
    // two.
    for (char16_t unit : text.View())
        out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef PACKAGE_MODULE_FILE
    const char* moduleFile = argc > 1 ? argv[1] : PACKAGE_MODULE_FILE;
#else
    if (argc < 2)
        return 2;
    const char* moduleFile = argv[1];
#endif
    // Registration comes first because the ProgID lookup below depends on it.
    if (HRESULT result = RegisterModule(moduleFile); FAILED(result))
        return Fail("DllRegisterServer", result);

    CLSID classId = CLSID_NULL;
    if (HRESULT result = CLSIDFromProgID(u"VelquinReports12.Quarrin.1", &classId); FAILED(result))
        return Fail("CLSIDFromProgID", result);
    movrel::com::ComPtr<IDualVQuarrin> control;
    if (HRESULT result = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDualVQuarrin, control.PutVoid());
        FAILED(result))
        return Fail("CoCreateInstance", result);

    const movrel::com::OwnedBstr name = movrel::com::OwnedBstr::Copy(u"Country");
    movrel::com::ComPtr<IDualIDBFieldDef> field;
    movrel::com::ComPtr<IDualIDBFieldRange> range;
    movrel::com::ComPtr<IDualIDBFieldDef> rangeField;
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // The string now belongs to value, and the VariantClear below frees it.
    value.bstrVal = SysAllocString(u"USA");
    LONG index = 0;
    // From here each step runs only if the one before succeeded, so result keeps the first failure
    // and control still reaches VariantClear. An early return in this chain would leak the string
    // in value.
    HRESULT result = control->AddField();
    if (SUCCEEDED(result))
        result = control->GetField(0, field.Put());
    if (SUCCEEDED(result))
        result = field->put_fieldName(name.Get());
    if (SUCCEEDED(result))
        result = field->put_fieldType(vqStringField);
    if (SUCCEEDED(result))
        result = control->AddRange();
    if (SUCCEEDED(result))
        result = control->GetRange(0, range.Put());
    if (SUCCEEDED(result))
        result = range->SetRangeFieldByName(name.Get(), rangeField.Put());
    if (SUCCEEDED(result))
        result = range->put_Operation(vqSelectEqual);
    if (SUCCEEDED(result))
        result = range->AddValue(value, &index);
    VariantClear(&value);
    movrel::com::OwnedBstr text;
    if (SUCCEEDED(result))
        result = control->GetSelectionString(0, text.Put());
    if (FAILED(result))
        return Fail("filling the control", result);
    std::printf("%s\n", Utf8(text).c_str());
    return 0;
}
