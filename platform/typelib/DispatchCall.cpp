/*
 * Gives a member handler typed access to the arguments of one call and collects its result. The
 * typed readers all go through Argument and the Return functions through SetResult, so the checks
 * against the declared form sit in these two places. Both throw std::logic_error on a mismatch and
 * convert nothing.
 */
#include "platform/typelib/DispatchCall.h"

#include <stdexcept>
#include <string>

#include "platform/com/OwnedBstr.h"

namespace movrel::typelib {

// Only a reference to the member is kept, so it must outlive the call. The owned vector needs an
// entry for each argument, since the destructor indexes both together.
DispatchCall::DispatchCall(const DispatchMember& member, InvokeKind kind, LCID locale, std::vector<VARIANT> arguments,
                           std::vector<bool> owned)
    : member_(member), kind_(kind), locale_(locale), arguments_(std::move(arguments)), owned_(std::move(owned))
{}

DispatchCall::~DispatchCall()
{
    for (std::size_t i = 0; i < arguments_.size(); ++i) {
        // Borrowed arguments are skipped; clearing them would free strings or release objects the
        // caller still holds.
        if (owned_[i])
            VariantClear(&arguments_[i]);
    }
}

bool DispatchCall::IsMissing(std::size_t index) const
{
    // Asking for VT_VARIANT turns off the type comparison in Argument, so this works on any
    // parameter. An omitted argument is marked by an error value with the code
    // DISP_E_PARAMNOTFOUND.
    const VARIANT& v = Argument(index, VT_VARIANT);
    return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND;
}

const VARIANT& DispatchCall::Argument(std::size_t index, VARTYPE expected) const
{
    // Checked first because the index is used on the parameter list just below.
    if (index >= arguments_.size()) {
        throw std::logic_error("argument " + std::to_string(index) + " of a member with " +
                               std::to_string(arguments_.size()) + " parameters");
    }
    const VARTYPE declared = Form().parameters[index].type;
    // The declared type decides, not the tag in the value: Int32 on a parameter declared VT_I2
    // throws, while VT_VARIANT as the expected type accepts any declaration.
    if (declared != expected && expected != VT_VARIANT) {
        throw std::logic_error("argument " + std::to_string(index) + " read as another type than declared");
    }
    return arguments_[index];
}

SHORT DispatchCall::Int16(std::size_t index) const
{
    return Argument(index, VT_I2).iVal;
}
LONG DispatchCall::Int32(std::size_t index) const
{
    return Argument(index, VT_I4).lVal;
}
FLOAT DispatchCall::Float(std::size_t index) const
{
    return Argument(index, VT_R4).fltVal;
}
DOUBLE DispatchCall::Double(std::size_t index) const
{
    return Argument(index, VT_R8).dblVal;
}
DATE DispatchCall::Date(std::size_t index) const
{
    return Argument(index, VT_DATE).date;
}
bool DispatchCall::Bool(std::size_t index) const
{
    // Any value other than VARIANT_FALSE counts as true, not just VARIANT_TRUE, which is -1.
    return Argument(index, VT_BOOL).boolVal != VARIANT_FALSE;
}
VARIANT_BOOL DispatchCall::VariantBool(std::size_t index) const
{
    return Argument(index, VT_BOOL).boolVal;
}
BSTR DispatchCall::String(std::size_t index) const
{
    return Argument(index, VT_BSTR).bstrVal;
}
std::u16string_view DispatchCall::Text(std::size_t index) const
{
    return com::BstrView(String(index));
}
IDispatch* DispatchCall::Dispatch(std::size_t index) const
{
    return Argument(index, VT_DISPATCH).pdispVal;
}
IUnknown* DispatchCall::Unknown(std::size_t index) const
{
    return Argument(index, VT_UNKNOWN).punkVal;
}
const VARIANT& DispatchCall::Variant(std::size_t index) const
{
    return Argument(index, VT_VARIANT);
}

void DispatchCall::SetResult(com::OwnedVariant value)
{
    const VARTYPE declared = Form().result;
    if (declared == VT_EMPTY)
        throw std::logic_error("a result for a member that gives none");
    // There is no widening: ReturnInt16 for a member declared VT_I4 throws. A member declared
    // VT_VARIANT accepts a value of any type.
    if (declared != VT_VARIANT && declared != value.Type()) {
        throw std::logic_error("a result of another type than declared");
    }
    // A handler that returns twice replaces its earlier result.
    result_ = std::move(value);
    hasResult_ = true;
}

void DispatchCall::ReturnInt16(SHORT value)
{
    SetResult(com::OwnedVariant::Int16(value));
}
void DispatchCall::ReturnInt32(LONG value)
{
    SetResult(com::OwnedVariant::Int32(value));
}
void DispatchCall::ReturnFloat(FLOAT value)
{
    SetResult(com::OwnedVariant::Float(value));
}
void DispatchCall::ReturnDouble(DOUBLE value)
{
    SetResult(com::OwnedVariant::Double(value));
}
void DispatchCall::ReturnDate(DATE value)
{
    SetResult(com::OwnedVariant::Date(value));
}
void DispatchCall::ReturnBool(bool value)
{
    SetResult(com::OwnedVariant::Bool(value));
}
void DispatchCall::ReturnString(std::u16string_view text)
{
    SetResult(com::OwnedVariant::String(text));
}
void DispatchCall::ReturnBstr(BSTR owned)
{
    SetResult(com::OwnedVariant::AdoptBstr(owned));
}
void DispatchCall::ReturnDispatch(IDispatch* owned)
{
    SetResult(com::OwnedVariant::AdoptDispatch(owned));
}
void DispatchCall::ReturnUnknown(IUnknown* owned)
{
    SetResult(com::OwnedVariant::AdoptUnknown(owned));
}
void DispatchCall::ReturnVariant(com::OwnedVariant value)
{
    SetResult(std::move(value));
}

VARIANT DispatchCall::TakeResult()
{
    // The result leaves with its ownership, so HasResult turns false and the receiver has to clear
    // the VARIANT.
    hasResult_ = false;
    return result_.Detach();
}

}  // namespace movrel::typelib
