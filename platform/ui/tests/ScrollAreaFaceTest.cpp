/*
 * Renders a dialog with a single framed scroll area into an image and scans inwards from the four
 * image borders, to see that the frame is met before the area's base colour. A maker function
 * supplied as the test parameter builds the area, so one test body serves a list box and a
 * multi-line edit made from a template. The body repeats this for three placements at two device
 * pixel ratios, with a new dialog for each placement and one shared style object.
 */
#include "platform/ui/ScrollAreaFace.h"

#include <QDialog>
#include <QImage>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/ui/ListBox.h"
#include "platform/ui/TemplateDialog.h"

namespace movrel::ui {
namespace {

namespace Style = resources::ControlStyle;

// A framed scroll area of the dialogs, made as a child of window.
using MakeArea = std::function<QWidget*(QDialog& window)>;

QWidget* MakeListBox(QDialog& window)
{
    auto* list = new ListBox(false, &window);
    list->AddString(QStringLiteral("USA"));
    return list;
}

QWidget* MakeMultiLineEdit(QDialog& window)
{
    resources::DialogTemplate t;
    t.width = 100;
    t.height = 60;
    t.controls = {
        {7, resources::ControlKind::Edit, Style::MultiLine | Style::Border | Style::VerticalScroll, u"", 0, 0, 80, 40}};
    BuildFromTemplate(window, t);
    // Zero and QWIDGETSIZE_MAX are Qt's values for "no limit", so sizes set while building from
    // the template no longer bind the window.
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* edit = ControlAs<QPlainTextEdit>(window, 7);
    edit->setPlainText(QStringLiteral("{Amount} > 1"));
    return edit;
}

struct AreaCase {
    const char* name;
    MakeArea make;
};

class ScrollAreaFace : public ::testing::TestWithParam<AreaCase> {};

// At a fractional scale the frame shows on all four sides: the face inside
// it does not cover its right and bottom edges (as it did under Adwaita).
TEST_P(ScrollAreaFace, FrameShowsWholeAtAScaleOfOneAndAHalf)
{
    // QWidget::setStyle does not take ownership. The style is held here, outside the loop, so that
    // it outlives the dialogs using it.
    const std::unique_ptr<QStyle> adwaita(QStyleFactory::create(QStringLiteral("Adwaita")));
    ASSERT_NE(adwaita, nullptr) << "the Adwaita style (adwaita-qt6) is not installed";
    // Places whose edges fall between device pixels and places whose do not.
    for (const QRect& place : {QRect(0, 0, 141, 77), QRect(1, 1, 280, 107), QRect(3, 2, 279, 106)}) {
        QDialog window;
        window.setStyle(adwaita.get());
        QWidget* area = GetParam().make(window);
        // In Qt a style set on a widget does not pass to its children, so the area needs the call
        // as well as the window.
        area->setStyle(adwaita.get());
        // QRect::right() is x + width - 1, so 8 more leaves 7 free pixels: for the first place 140
        // + 8 = 148, while the area ends before 141.
        window.setFixedSize(place.right() + 8, place.bottom() + 8);
        area->setGeometry(place);
        const QRgb outside = window.palette().color(QPalette::Window).rgb();
        const QRgb base = area->palette().color(QPalette::Base).rgb();
        for (const qreal ratio : {1.0, 1.5}) {
            QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            window.render(&image);
            // From outside the area inwards, a frame pixel comes before the face.
            const QRect device((QPointF(place.topLeft()) * ratio).toPoint(), (QSizeF(place.size()) * ratio).toSize());
            // Walks from a border pixel in the given direction past the window colour and returns
            // the first other pixel, or the window colour itself if the walk leaves the image.
            const auto firstInside = [&image, outside](QPoint from, QPoint step) {
                QPoint p = from;
                while (image.rect().contains(p) && image.pixel(p) == outside)
                    p += step;
                return image.rect().contains(p) ? image.pixel(p) : outside;
            };
            const int midX = device.center().x();
            // A quarter of the height below the centre: 77 high at 1.5 gives 116 device pixels,
            // centre 57, scan row 57 + 29 = 86.
            const int midY = device.center().y() + device.height() / 4;  // below the text
            const std::string where =
                std::to_string(place.x()) + "," + std::to_string(place.y()) + " at " + std::to_string(ratio);
            EXPECT_NE(firstInside(QPoint(image.width() - 1, midY), QPoint(-1, 0)), base) << "right " << where;
            EXPECT_NE(firstInside(QPoint(midX, image.height() - 1), QPoint(0, -1)), base) << "bottom " << where;
            EXPECT_NE(firstInside(QPoint(0, midY), QPoint(1, 0)), base) << "left " << where;
            EXPECT_NE(firstInside(QPoint(midX, 0), QPoint(0, 1)), base) << "top " << where;
        }
    }
}

// The names become part of the test names, where gtest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Areas, ScrollAreaFace,
                         ::testing::Values(AreaCase{"ListBox", MakeListBox},
                                           AreaCase{"MultiLineEdit", MakeMultiLineEdit}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace movrel::ui
