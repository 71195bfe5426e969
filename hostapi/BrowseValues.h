// A field's browse values as the automation values its type takes.
#pragma once

#include "hostapi/Field.h"
#include "platform/com/OwnedVariant.h"

#include <vector>

namespace movrel::hostapi {

// The values of field, each as the VARIANT its type takes: VT_I4 for the
// integer types (within the type's range), VT_R8 for numbers and amounts,
// VT_DATE for dates and date-times (years 100 to 9999), VT_BSTR for
// strings. Error (E_INVALIDARG) naming the field and the value for anything
// else, and for any value of a type that takes none.
std::vector<com::OwnedVariant> BrowseVariants(const Field& field);

}  // namespace movrel::hostapi
