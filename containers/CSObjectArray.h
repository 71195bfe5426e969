#pragma once
// The array of model objects: the same storage and behaviour as CSObArray,
// a distinct type so that lists are declared by kind.
#include "containers/CSObArray.h"

namespace movrel {

class CSObjectArray : public CSObArray {
public:
    using CSObArray::CSObArray;
};

}  // namespace movrel
