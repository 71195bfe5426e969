#include "ScrollButtonBitmap.h"

#include "TabStripCodes.h"

#include <QPalette>

namespace movrel {

ScrollBitmapLoader DefaultScrollBitmapLoader()
{
    return [](const QPalette& palette) {
        return RecolourToPalette(QImage(QStringLiteral(":/movrel/tabstrip/4101.xpm")), palette);
    };
}

QImage RecolourToPalette(const QImage& image, const QPalette& palette)
{
    if (image.isNull())
        return {};
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb black = qRgb(0x00, 0x00, 0x00);
    const QRgb darkGrey = qRgb(0x80, 0x80, 0x80);
    const QRgb lightGrey = qRgb(0xC0, 0xC0, 0xC0);
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
    const QRgb buttonText = palette.color(QPalette::ButtonText).rgba();
    const QRgb dark = palette.color(QPalette::Dark).rgba();
    const QRgb button = palette.color(QPalette::Button).rgba();
    const QRgb light = palette.color(QPalette::Light).rgba();
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            if (pixel == black)
                line[x] = buttonText;
            else if (pixel == darkGrey)
                line[x] = dark;
            else if (pixel == lightGrey)
                line[x] = button;
            else if (pixel == white)
                line[x] = light;
        }
    }
    return result;
}

int ChooseScrollButtonCell(bool firstTabFullyShown, bool lastTabFullyShown, int pressed, bool pressedOff)
{
    if (!pressedOff) {
        if (pressed == STAB_SCROLL_BACK)
            return kCellBackPressed;
        if (pressed == STAB_SCROLL_FORWARD)
            return kCellForwardPressed;
    }
    if (firstTabFullyShown)
        return kCellBackDisabled;
    if (lastTabFullyShown)
        return kCellForwardDisabled;
    return kCellBothNormal;
}

}  // namespace movrel
