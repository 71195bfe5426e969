// The selection text above the rows: wrapped at words, or anywhere in a
// word too long for a line (a formula without spaces), at most three lines,
// the rest elided. However long the text, it never makes the window wider
// or leaves the rows less room than three lines take; the whole text is in
// its tooltip and in the window's "Show selection…" view.
#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>

namespace movrel::viewer {

class SelectionLine : public QLabel {
    Q_OBJECT
public:
    static constexpr int kMostLines = 3;

    explicit SelectionLine(QWidget* parent = nullptr);

    // The text as QLabel::text gives it (and screen readers read it).
    void SetSelection(const QString& text);
    // The lines shown at width; the last ends in an ellipsis when the text
    // does not fit.
    QStringList LinesAt(int width) const;
    bool ElidedAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Laid {
        QStringList lines;
        bool elided = false;
    };
    Laid LayOut(int width) const;
    int TextWidth() const;
    void UpdateToolTip();
};

}  // namespace movrel::viewer
