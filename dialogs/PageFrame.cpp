#include "dialogs/PageFrame.h"

#include "platform/ui/PaletteColours.h"
#include "platform/ui/TemplateDialog.h"
#include "resources/ResourceIds.h"
#include "tabstrip/RasterLines.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace movrel {

namespace {

namespace ids = resources::ControlId;

// Free pixels between the frame's edges and the controls beside them.
constexpr int kFrameClearance = 2;

// The frame's bottom edge takes two rows: bottom and bottom + 1.
constexpr int kFrameEdgeRows = 2;

// Moves every control of the OK row (at or below the OK button's top) and
// the dialog's bottom down by distance.
void MoveOkRowDown(QDialog& dialog, const QWidget& okButton, int distance)
{
    const int rowTop = okButton.y();
    for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->y() >= rowTop)
            child->move(child->x(), child->y() + distance);
    }
    dialog.setFixedHeight(dialog.height() + distance);
}

// The lowest bottom row of a control that lies on the page, above its bottom edge.
int LowestOnPage(const QDialog& dialog, const PageEdges& page, const QWidget* except)
{
    int lowest = page.top;
    for (const QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect rect = child->geometry();
        if (child != except && rect.top() < page.bottom && rect.left() < page.right)
            lowest = std::max(lowest, rect.bottom());
    }
    return lowest;
}

}  // namespace

PageFrameColours PageFrameColoursOf(const QPalette& palette)
{
    // The same edge colours as the tab strip's, so that the page and its tabs
    // read as one, with edges that stand out from the face.
    return {ui::ButtonHighlightColour(palette), ui::ButtonShadowColour(palette), ui::ButtonTextColour(palette)};
}

PageEdges PageEdgesOf(const QWidget& newButton, const QWidget& okButton, const QWidget* tabStrip)
{
    PageEdges edges;
    if (tabStrip != nullptr)
        edges.top = std::max(edges.top, tabStrip->geometry().bottom());
    edges.right = newButton.x() - 6;
    edges.bottom = okButton.y() - 6;
    return edges;
}

void PaintPageFrame(QPainter& painter, const QPalette& palette, int left, int top, int right, int bottom)
{
    // Each line paints its start point and not its end point, as the
    // strip's own edges do, so the segments join without overlapping.
    const PageFrameColours colours = PageFrameColoursOf(palette);
    PaintLine(painter, QPoint(left, top), QPoint(left, bottom), colours.highlight);
    PaintPolyline(painter, {QPoint(left, bottom), QPoint(right - 1, bottom), QPoint(right - 1, top)}, colours.shadow);
    PaintPolyline(painter, {QPoint(right, top + 2), QPoint(right, bottom + 1), QPoint(left - 1, bottom + 1)},
                  colours.outer);
}

void FitPageToControls(QDialog& dialog)
{
    QWidget* okButton = ui::ControlById(dialog, ids::kOk);
    QWidget* newButton = ui::ControlById(dialog, ids::kNewRange);
    auto* hint = ui::ControlAs<QLabel>(dialog, ids::kWildcardHint);
    if (okButton == nullptr || newButton == nullptr)
        return;
    PageEdges page = PageEdgesOf(*newButton, *okButton);
    const int deficit = LowestOnPage(dialog, page, hint) + 1 + kFrameClearance - page.bottom;
    if (deficit > 0) {
        MoveOkRowDown(dialog, *okButton, deficit);
        page = PageEdgesOf(*newButton, *okButton);
    }
    if (hint == nullptr)
        return;
    // Below the frame the hint has the width up to the OK row, and as many
    // lines as its text takes there.
    const int top = page.bottom + kFrameEdgeRows + kFrameClearance;
    const int width = std::max(std::min(hint->width(), okButton->x() - kFrameClearance - hint->x()), 1);
    const int height = hint->heightForWidth(width);
    hint->setGeometry(hint->x(), top, width, height);
    if (top + height > dialog.height())
        dialog.setFixedHeight(top + height);
}

}  // namespace movrel
