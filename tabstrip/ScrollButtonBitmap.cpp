#include "tabstrip/ScrollButtonBitmap.h"

#include "resources/ResourceAccess.h"
#include "resources/ResourceIds.h"
#include "tabstrip/TabStripCodes.h"

#include <algorithm>
#include <cmath>

namespace movrel {

ScrollBitmapLoader DefaultScrollBitmapLoader()
{
    return [](const QPalette& palette) { return resources::LoadBitmap(resources::BitmapId::kScrollButtons, palette); };
}

namespace {

// The picture twice as large, each pixel becoming four. Where two of a
// pixel's edge neighbours agree on a colour that differs from the other two
// neighbours, the quarter between them takes that colour: a staircase of
// one-pixel steps stays a staircase of one-pixel steps instead of becoming
// one of two-pixel steps, while straight edges and flat areas stay as they
// are. No colour is mixed.
QImage DoubledSmoothingStairs(const QImage& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    const auto at = [&picture, w, h](int x, int y) {
        return picture.pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    };
    QImage doubled(w * 2, h * 2, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb centre = at(x, y);
            const QRgb up = at(x, y - 1);
            const QRgb right = at(x + 1, y);
            const QRgb left = at(x - 1, y);
            const QRgb down = at(x, y + 1);
            doubled.setPixel(2 * x, 2 * y, left == up && left != down && up != right ? up : centre);
            doubled.setPixel(2 * x + 1, 2 * y, up == right && up != left && right != down ? right : centre);
            doubled.setPixel(2 * x, 2 * y + 1, down == left && down != right && left != up ? left : centre);
            doubled.setPixel(2 * x + 1, 2 * y + 1, right == down && right != up && down != left ? down : centre);
        }
    }
    return doubled;
}

// The faces of a cell's two buttons inside their raised or sunken edges,
// where the arrows are: a cell is a one-pixel frame around two buttons of
// 14 x 15 pixels with a one-pixel column between them.
constexpr QRect kArrowAreas[] = {QRect(2, 2, 12, 13), QRect(17, 2, 12, 13)};

}  // namespace

QImage CrispScaled(const QImage& picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return QImage();
    QImage enlarged = picture.convertToFormat(QImage::Format_ARGB32);
    while (enlarged.width() < size.width() || enlarged.height() < size.height())
        enlarged = DoubledSmoothingStairs(enlarged);
    return enlarged.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage ScrollCellForScale(const QImage& bitmap, int cell, int cellWidth, qreal devicePixelRatio)
{
    const QImage cellPicture = bitmap.copy(cell * cellWidth, 0, cellWidth, bitmap.height());
    if (devicePixelRatio <= 1.0 || cellPicture.isNull())
        return cellPicture;
    const QSize device(static_cast<int>(std::lround(cellWidth * devicePixelRatio)),
                       static_cast<int>(std::lround(bitmap.height() * devicePixelRatio)));
    // Frames and edges enlarged pixel for pixel stay sharp lines; only the
    // arrows are drawn anew.
    QImage scaled = cellPicture.convertToFormat(QImage::Format_ARGB32).scaled(device);
    const QImage crisp = CrispScaled(cellPicture, device);
    const double sx = static_cast<double>(device.width()) / cellWidth;
    const double sy = static_cast<double>(device.height()) / bitmap.height();
    for (const QRect& area : kArrowAreas) {
        const QRect inDevice(
            QPoint(static_cast<int>(std::lround(area.left() * sx)), static_cast<int>(std::lround(area.top() * sy))),
            QPoint(static_cast<int>(std::lround((area.right() + 1) * sx)) - 1,
                   static_cast<int>(std::lround((area.bottom() + 1) * sy)) - 1));
        const QRect inside = inDevice & scaled.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                scaled.setPixel(x, y, crisp.pixel(x, y));
    }
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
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
