// The four colours of the three-dimensional look (button face, shadow, button
// text, highlight) taken from a widget's palette.
//
// The palette's own shades are made for surfaces, not for one-pixel edges:
// under Fusion the light shade is white on a face of #efefef, and under a
// dark scheme the light and dark shades differ from the face by a few steps,
// so edges drawn in them all but vanish. Each edge colour is therefore the
// first of a short list of palette roles that stands out from the face by at
// least kMinimumEdgeContrast (the usual minimum for the boundary of a
// control); when none does, the role of the list that stands out most.
#pragma once

#include <QColor>
#include <QPalette>

namespace movrel::ui {

// Contrast ratio of two colours, from 1 (equal) to 21 (black on white):
// (L1 + 0.05) / (L2 + 0.05) of their relative luminances, L1 the lighter.
double ContrastRatio(const QColor& a, const QColor& b);

constexpr double kMinimumEdgeContrast = 3.0;

// The roles, in the palette's current colour group.
QPalette::ColorRole ButtonShadowRole(const QPalette& palette);
QPalette::ColorRole ButtonHighlightRole(const QPalette& palette);

// The background of buttons and of the tab strip.
QColor ButtonFaceColour(const QPalette& palette);
// Right-hand edges: Dark, else Shadow, else ButtonText.
QColor ButtonShadowColour(const QPalette& palette);
// Outer right edges and text: always ButtonText, the colour the palette
// pairs with the face for text.
QColor ButtonTextColour(const QPalette& palette);
// Left and top edges and baselines: Light, else Dark, else Shadow, else ButtonText.
QColor ButtonHighlightColour(const QPalette& palette);

}  // namespace movrel::ui
