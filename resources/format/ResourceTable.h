// One complete set of resources: what the component carries built in, and
// what a resource module for one language carries.
#pragma once

#include "resources/format/DialogTemplate.h"
#include "resources/format/IndexedBitmap.h"

#include <cstdint>
#include <map>
#include <string>

namespace movrel::resources {

struct ResourceTable {
    uint16_t language = 0;  // language identifier, 0x0409 for US English
    std::map<int32_t, std::u16string> strings;
    std::map<int32_t, DialogTemplate> dialogs;
    std::map<int32_t, IndexedBitmap> bitmaps;

    bool operator==(const ResourceTable& other) const
    {
        return language == other.language && strings == other.strings && dialogs == other.dialogs &&
               bitmaps == other.bitmaps;
    }
    bool operator!=(const ResourceTable& other) const { return !(*this == other); }
};

}  // namespace movrel::resources
