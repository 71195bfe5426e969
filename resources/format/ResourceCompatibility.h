// Whether a resource module can stand in for the built-in resources. The
// code addresses resources by id and position: the operator lists are read
// until the first missing id and mapped to operations by position, and the
// dialogs find their widgets by control id. A translation may change texts,
// rectangles and dialog sizes, but nothing of that structure.
#pragma once

#include "resources/format/ResourceTable.h"

#include <optional>
#include <string>
#include <vector>

namespace movrel::resources {

// Nothing when module can replace reference; otherwise the first difference.
std::optional<std::string> FindIncompatibility(const ResourceTable& module, const ResourceTable& reference);

// The resources added after the first set (see ResourceIds.h) that a
// module made before them lacks, by id.
struct MissingResources {
    std::vector<int32_t> strings;
    std::vector<int32_t> bitmaps;
    bool Empty() const { return strings.empty() && bitmaps.empty(); }
};

// The later strings and bitmaps of reference that module lacks.
MissingResources FindMissingLaterResources(const ResourceTable& module, const ResourceTable& reference);

// Gives module reference's copy of each missing resource, so that it can
// stand in for reference as a whole.
void AddMissingResources(ResourceTable& module, const ResourceTable& reference, const MissingResources& missing);

// "string 10326, string 10327, bitmap 4102", for messages.
std::string DescribeMissingResources(const MissingResources& missing);

}  // namespace movrel::resources
