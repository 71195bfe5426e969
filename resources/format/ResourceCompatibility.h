// Whether a resource module can stand in for the built-in resources. The
// code addresses resources by id and position: the operator lists are read
// until the first missing id and mapped to operations by position, and the
// dialogs find their widgets by control id. A translation may change texts,
// rectangles and dialog sizes, but nothing of that structure.
#pragma once

#include "resources/format/ResourceTable.h"

#include <optional>
#include <string>

namespace movrel::resources {

// Nothing when module can replace reference; otherwise the first difference.
std::optional<std::string> FindIncompatibility(const ResourceTable& module, const ResourceTable& reference);

}  // namespace movrel::resources
