/*
 * Turns XPM text into an IndexedBitmap, or into an error message when the text breaks a rule. The
 * quoted strings are gathered first and then read by position: a values line, one line per colour,
 * one line per pixel row. The size limits and the exact string count are checked before any colour
 * or row is indexed, and the later steps rely on that. Each colour line maps a one- or
 * two-character key to one of four fixed colours, and the rows are translated through that map.
 */
#include "resources/script/XpmBitmap.h"

#include "resources/format/ResourceModuleFormat.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <vector>

namespace movrel::resources {

namespace {

// The C string literals of the file, in order; comments are skipped.
std::optional<std::vector<std::string>> StringLiterals(std::string_view text)
{
    std::vector<std::string> literals;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "/*") == 0) {
            std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos)
                return std::nullopt;
            i = end + 2;
        } else if (text[i] == '"') {
            std::size_t end = text.find('"', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            literals.emplace_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            ++i;
        }
    }
    return literals;
}

std::optional<BitmapColour> ColourFromText(std::string text)
{
    // Upper-casing lets #c0c0c0 match; colour names such as black still give no colour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (text == "#000000")
        return BitmapColour::Black;
    if (text == "#808080")
        return BitmapColour::DarkGrey;
    if (text == "#C0C0C0")
        return BitmapColour::LightGrey;
    if (text == "#FFFFFF")
        return BitmapColour::White;
    return std::nullopt;
}

XpmResult Fail(std::string message)
{
    return XpmResult{std::nullopt, std::move(message)};
}

}  // namespace

XpmResult ParseXpm(std::string_view text)
{
    auto literals = StringLiterals(text);
    if (!literals || literals->empty())
        return Fail("no XPM data");
    std::istringstream values((*literals)[0]);
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    if (!(values >> width >> height >> colours >> charsPerPixel))
        return Fail("bad XPM values line");
    // Must come before the sums and products of these numbers below, which it keeps small.
    if (width < 1 || height < 1 || width > ModuleFormat::kMaxBitmapSide || height > ModuleFormat::kMaxBitmapSide ||
        colours < 1 || colours > kBitmapColourCount || charsPerPixel < 1 || charsPerPixel > 2)
        return Fail("XPM size, colour count or characters per pixel out of range");
    // A 16 by 15 bitmap with 4 colours needs 1 + 4 + 15 = 20 strings. An exact count keeps the
    // indexes below inside the vector.
    if (literals->size() != static_cast<std::size_t>(1 + colours + height))
        return Fail("XPM has " + std::to_string(literals->size()) + " strings, expected " +
                    std::to_string(1 + colours + height));
    std::map<std::string, BitmapColour> palette;
    for (int i = 0; i < colours; ++i) {
        const std::string& line = (*literals)[1 + i];
        if (line.size() < static_cast<std::size_t>(charsPerPixel))
            return Fail("short colour line");
        // Cut by width, not at white space, because a space can itself be a key.
        std::string key = line.substr(0, charsPerPixel);
        std::istringstream rest(line.substr(charsPerPixel));
        std::string context, colourText;
        std::optional<BitmapColour> colour;
        // Reads pairs of context and colour; contexts other than c are skipped, and the last c
        // pair decides.
        while (rest >> context >> colourText)
            if (context == "c")
                colour = ColourFromText(colourText);
        if (!colour)
            return Fail("colour of '" + key + "' is not one of #000000, #808080, #C0C0C0, #FFFFFF");
        if (!palette.emplace(key, *colour).second)
            return Fail("colour '" + key + "' defined twice");
    }
    IndexedBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::string& row = (*literals)[1 + colours + y];
        if (row.size() != static_cast<std::size_t>(width * charsPerPixel))
            return Fail("row " + std::to_string(y) + " has the wrong length");
        for (int x = 0; x < width; ++x) {
            // With two characters per pixel, pixel 3 is characters 6 and 7. The row length check
            // keeps this in range.
            auto found = palette.find(row.substr(static_cast<std::size_t>(x) * charsPerPixel, charsPerPixel));
            if (found == palette.end())
                return Fail("row " + std::to_string(y) + " uses an undefined colour");
            // Stores the colour's own number, not its place in the file's colour list, so the
            // order of the colour lines does not matter.
            bitmap.pixels.push_back(static_cast<uint8_t>(found->second));
        }
    }
    return XpmResult{std::move(bitmap), {}};
}

}  // namespace movrel::resources
