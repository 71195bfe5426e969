// Dialog units: the measure of dialog templates. One horizontal unit is a
// quarter of the dialog font's average character width, one vertical unit an
// eighth of its character height, so a dialog grows with its font.
#pragma once

#include <QRect>
#include <QSize>

class QFont;

namespace movrel::ui {

struct DialogUnits {
    int averageCharWidth = 0;  // pixels
    int charHeight = 0;        // pixels
    // How much a style's controls need the template to grow beyond the
    // font's measure, in each direction (see TemplateLayout.h).
    double horizontalScale = 1.0;
    double verticalScale = 1.0;
};

// The base units of font: the average width is that of the 52 Latin letters
// (upper and lower case) rounded to the nearest pixel, the height the font's
// line height without leading.
DialogUnits DialogUnitsOf(const QFont& font);

// x, y, width and height in dialog units to pixels, grown by the units'
// scales; each value is rounded to the nearest pixel on its own.
QRect ToPixels(const DialogUnits& units, int x, int y, int w, int h);
QSize ToPixels(const DialogUnits& units, int w, int h);

}  // namespace movrel::ui
