/*
 * Shows a text on a few wrapped lines, drawn by the widget itself instead of by QLabel. LayOut
 * breaks the text for a given width, and painting, height and tooltip all go through it, so they
 * agree on the lines as long as they pass the width inside the margins. Nothing is cached: each
 * call lays the text out afresh from the label's current text and font.
 */
#include "host/viewer/SelectionLine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace movrel::viewer {
namespace {

// A line break or tab in a value would start a line of its own.
QString OnOneLine(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

}  // namespace

SelectionLine::SelectionLine(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);  // a condition on "<b>" is no markup
    // Ignored keeps the width hint from pushing the window wider; the height then follows from
    // heightForWidth.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SelectionLine::SetSelection(const QString& text)
{
    setText(text);
    updateGeometry();
    UpdateToolTip();
    update();
}

SelectionLine::Laid SelectionLine::LayOut(int width) const
{
    Laid laid;
    const QString text = OnOneLine(this->text());
    if (text.isEmpty() || width <= 0)
        return laid;
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int end = 0;
    for (int i = 0; i < kMostLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        laid.lines << text.mid(line.textStart(), line.textLength());
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (end < text.size() && !laid.lines.isEmpty()) {
        // The last line shows the start of all that is left.
        laid.elided = true;
        // The start of the last line is found by going back from end: with lines of 20, 18 and 19
        // characters, end is 57 and the last line starts at 38. All the text from there on is
        // elided to one line.
        const int lastStart = end - static_cast<int>(laid.lines.back().size());
        laid.lines.back() = fontMetrics().elidedText(text.mid(lastStart), Qt::ElideRight, width);
    }
    return laid;
}

QStringList SelectionLine::LinesAt(int width) const
{
    return LayOut(width).lines;
}

bool SelectionLine::ElidedAt(int width) const
{
    return LayOut(width).elided;
}

int SelectionLine::TextWidth() const
{
    return contentsRect().width();
}

int SelectionLine::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // An empty text has no lines but still gets the height of one.
    const int lines = std::max<int>(1, static_cast<int>(LayOut(width - margins.left() - margins.right()).lines.size()));
    return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize SelectionLine::sizeHint() const
{
    // Wide enough for a short condition; a longer one wraps instead.
    const int width =
        std::min(fontMetrics().horizontalAdvance(OnOneLine(text())) + 1, fontMetrics().averageCharWidth() * 60);
    return {width, heightForWidth(width)};
}

QSize SelectionLine::minimumSizeHint() const
{
    const int width = fontMetrics().averageCharWidth() * 8;
    return {width, heightForWidth(width)};
}

void SelectionLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    int top = area.top();
    for (const QString& line : LayOut(area.width()).lines) {
        // drawText takes the position of the baseline, hence the ascent added to the top of the
        // line.
        painter.drawText(area.left(), top + metrics.ascent(), line);
        top += metrics.lineSpacing();
    }
}

void SelectionLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void SelectionLine::UpdateToolTip()
{
    // Whether the text fits depends on both text and width, so this has to run after a change of
    // either; the empty string takes away an earlier tooltip.
    setToolTip(ElidedAt(TextWidth()) ? text() : QString());
}

}  // namespace movrel::viewer
