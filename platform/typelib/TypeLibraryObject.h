// Type information over a type library description: an ITypeLib for the
// library and an ITypeInfo for each of its entries, made on request. The
// objects are views of the description; they keep it alive through the
// shared pointer (a non-owning one serves the compiled-in library, which
// lives as long as the process).
//
// How the description maps onto type information:
// - each entry is one type in the library's order: an interface is
//   TKIND_INTERFACE (its own members as FUNC_PUREVIRTUAL functions with
//   their vtable offsets, its base as implemented type 0), a dispatch
//   interface TKIND_DISPATCH (methods as FUNC_DISPATCH functions,
//   properties as VAR_DISPATCH variables, IDispatch as implemented type 0),
//   an enumeration TKIND_ENUM (its members as VAR_CONST variables whose
//   member identifiers are 0x40000000 + their position), a class
//   TKIND_COCLASS (its interfaces as implemented types with their flags);
// - the base interfaces IUnknown and IDispatch are types of a second, small
//   library of the standard interfaces (stdole 2.0), given by name,
//   identifier and base only;
// - parameters carry the flags written in the description (in, out, retval,
//   optional) and their types as TYPEDESC chains.
// Calls that this layer does not serve (ITypeComp binding, calling a
// function through a vtable description, DLL entries, creating a class
// through its type) answer E_NOTIMPL or TYPE_E_BADMODULEKIND.
#pragma once

#include <memory>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/com/TypeInfo.h"
#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib {

// The library object; std::bad_alloc when memory runs out.
com::ComPtr<ITypeLib> MakeTypeLibraryObject(std::shared_ptr<const TypeLibrary> library);

// The type information of the entry `name` (nullptr when there is none);
// std::bad_alloc when memory runs out.
com::ComPtr<ITypeInfo> MakeTypeInfoObject(std::shared_ptr<const TypeLibrary> library, std::string_view name);

// The number of type information and library objects alive in the process,
// for a module that must stay loaded while a host holds one.
long LiveTypeInformationObjectCount();

}  // namespace movrel::typelib
