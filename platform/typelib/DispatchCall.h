// One late-bound call as a member handler sees it: the arguments already
// bound to their parameters and converted to the parameter types, and the
// slot for the result.
//
// Reading an argument as another type than its parameter's, or giving a
// result of another type than the member's, is a programming error: it
// throws std::logic_error, which the dispatcher reports as an unexpected
// failure.
#pragma once

#include <string_view>
#include <vector>

#include "platform/com/OwnedVariant.h"
#include "platform/typelib/DispatchInterface.h"

namespace movrel::typelib {

class DispatchCall {
public:
    // Takes over arguments (one per parameter of form); owned[i] tells whether
    // arguments[i] is the call's own (cleared at the end) or the caller's.
    DispatchCall(const DispatchMember& member, InvokeKind kind, LCID locale, std::vector<VARIANT> arguments,
                 std::vector<bool> owned);
    ~DispatchCall();
    DispatchCall(const DispatchCall&) = delete;
    DispatchCall& operator=(const DispatchCall&) = delete;

    const DispatchMember& Member() const { return member_; }
    InvokeKind Kind() const { return kind_; }
    LCID Locale() const { return locale_; }
    const DispatchForm& Form() const { return member_.Form(kind_); }

    // An optional VARIANT parameter the caller left out.
    bool IsMissing(std::size_t index) const;

    SHORT Int16(std::size_t index) const;
    LONG Int32(std::size_t index) const;  // also enumerations
    FLOAT Float(std::size_t index) const;
    DOUBLE Double(std::size_t index) const;
    DATE Date(std::size_t index) const;
    bool Bool(std::size_t index) const;
    VARIANT_BOOL VariantBool(std::size_t index) const;
    BSTR String(std::size_t index) const;               // may be null: the empty string
    std::u16string_view Text(std::size_t index) const;  // the whole string by its length
    IDispatch* Dispatch(std::size_t index) const;       // borrowed
    IUnknown* Unknown(std::size_t index) const;         // borrowed
    // A VARIANT parameter exactly as the caller passed it (a by-reference
    // value stays one); for other parameters the converted value.
    const VARIANT& Variant(std::size_t index) const;

    void ReturnInt16(SHORT value);
    void ReturnInt32(LONG value);  // also enumerations
    void ReturnFloat(FLOAT value);
    void ReturnDouble(DOUBLE value);
    void ReturnDate(DATE value);
    void ReturnBool(bool value);
    void ReturnString(std::u16string_view text);  // std::bad_alloc when memory runs out
    void ReturnBstr(BSTR owned);                  // takes the string over
    void ReturnDispatch(IDispatch* owned);        // takes one reference over; null is "no object"
    void ReturnUnknown(IUnknown* owned);
    void ReturnVariant(com::OwnedVariant value);  // for VARIANT results

    bool HasResult() const { return hasResult_; }
    // Hands the result over (VT_EMPTY when the handler gave none).
    VARIANT TakeResult();

private:
    const VARIANT& Argument(std::size_t index, VARTYPE expected) const;
    void SetResult(com::OwnedVariant value);

    const DispatchMember& member_;
    InvokeKind kind_;
    LCID locale_;
    std::vector<VARIANT> arguments_;
    std::vector<bool> owned_;
    com::OwnedVariant result_;
    bool hasResult_ = false;
};

}  // namespace movrel::typelib
