/*
 * Supplies the root's defaults: a class that overrides none of them reports the root's descriptor
 * and serialises, checks and dumps nothing.
 */
#include "containers/ObjectRoot.h"

namespace movrel {

namespace {
const RunTimeClass kRootClass{"CSObject", nullptr};
}

const RunTimeClass& CSObject::RootClass()
{
    return kRootClass;
}

const RunTimeClass& CSObject::GetRunTimeClass() const
{
    return kRootClass;
}

CSObject::~CSObject() = default;

void CSObject::Serialize(ObjectArchive&) {}

void CSObject::AssertValid() const {}

void CSObject::Dump(std::ostream&) const {}

}  // namespace movrel
