// Reads the four-colour XPM files of resources/bitmaps. Only the colours
// #000000, #808080, #C0C0C0 and #FFFFFF are accepted, so that every pixel
// follows the palette when the bitmap is recoloured.
#pragma once

#include "resources/format/IndexedBitmap.h"

#include <optional>
#include <string>
#include <string_view>

namespace movrel::resources {

struct XpmResult {
    std::optional<IndexedBitmap> bitmap;
    std::string error;
};

XpmResult ParseXpm(std::string_view text);

}  // namespace movrel::resources
