// A bitmap of the four button colours. Pixels hold colour indexes, so that
// the same bitmap can be painted in any palette.
#pragma once

#include <cstdint>
#include <vector>

namespace movrel::resources {

enum class BitmapColour : uint8_t {
    Black = 0,      // painted as the button text colour
    DarkGrey = 1,   // painted as the dark (shadow) colour
    LightGrey = 2,  // painted as the button face colour
    White = 3,      // painted as the light (highlight) colour
};
constexpr int kBitmapColourCount = 4;

struct IndexedBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row by row, each a BitmapColour value

    BitmapColour At(int x, int y) const
    {
        return static_cast<BitmapColour>(pixels[static_cast<std::size_t>(y) * width + x]);
    }
    bool operator==(const IndexedBitmap& other) const
    {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
    bool operator!=(const IndexedBitmap& other) const { return !(*this == other); }
};

}  // namespace movrel::resources
