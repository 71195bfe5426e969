// Palettes that desktops hand to applications, for tests and screenshots that
// must hold under real colour schemes and not only under a test palette.
#pragma once

#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <memory>
#include <string>
#include <vector>

namespace movrel::testing {

struct DesktopPalette {
    std::string name;
    QPalette palette;
};

// Fusion's own light palette.
inline QPalette FusionLightPalette()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// A dark scheme with the shades Qt derives from a dark grey button and
// window: light and dark shades only a few steps from the face.
inline QPalette DarkPalette()
{
    QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Base, QColor(0x19, 0x19, 0x19));
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// High contrast, white on black: every shade Qt derives from black is black.
inline QPalette HighContrastBlackPalette()
{
    QPalette palette{QColor(Qt::black)};
    palette.setColor(QPalette::Highlight, QColor(0x1a, 0xeb, 0xff));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

// High contrast, black on white.
inline QPalette HighContrastWhitePalette()
{
    QPalette palette{QColor(Qt::white)};
    palette.setColor(QPalette::Highlight, QColor(0x37, 0x00, 0x6e));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

inline std::vector<DesktopPalette> DesktopPalettes()
{
    return {{"FusionLight", FusionLightPalette()},
            {"Dark", DarkPalette()},
            {"HighContrastBlack", HighContrastBlackPalette()},
            {"HighContrastWhite", HighContrastWhitePalette()}};
}

}  // namespace movrel::testing
