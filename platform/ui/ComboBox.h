// The combo box of the dialogs: a drop-down list, or an editable box with a
// drop-down list. It announces the drop-down before it opens, so that the
// owner can fill the list only when someone looks at it.
//
//   activated(int)             an entry was picked from the list
//   lineEdit()->textEdited     the user edited the text
#pragma once

#include <QComboBox>

namespace movrel::ui {

class ComboBox : public QComboBox {
    Q_OBJECT

public:
    // editable: the user may type; typed text is never added as an entry,
    // nothing completes it, and a typed text equal to an entry is not
    // activated as a pick. The list keeps the order it is filled in.
    explicit ComboBox(bool editable, QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

    // The current text as the closed drop-down list shows it: cut with an
    // ellipsis when it is wider than the box's text field. The full text is
    // then the box's tooltip, and the open list shows every entry in full.
    QString ShownText() const;

protected:
    // A drop-down list whose entry is wider than the box shows it cut with
    // an ellipsis, as other desktop toolkits do, instead of clipped mid-letter.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The wheel turns through the entries only while the box has the keyboard
    // focus; otherwise the notch goes on to the window under the pointer, so
    // that scrolling over a dialog never changes a choice on the way.
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect TextField() const;
    void UpdateToolTip();

signals:
    // Emitted before the list opens; a slot may refill it.
    void dropDownAboutToOpen();
    void dropDownClosed();
};

}  // namespace movrel::ui
