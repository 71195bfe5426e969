#pragma once
// The ordered collection: the list type of range values, ranges and dialog
// items. Same storage and behaviour as CSObjectArray.
#include "containers/CSObjectArray.h"

namespace movrel {

class OrderedCltn : public CSObjectArray {
public:
    using CSObjectArray::CSObjectArray;
};

}  // namespace movrel
