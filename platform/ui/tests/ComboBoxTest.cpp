/*
 * Exercises ComboBox as a user would, with keys, wheel notches and popups, mostly in both its
 * editable and its drop-down list form. The fixtures show a box alone or beside a line edit, and
 * signal spies tell a real pick from a mere change of text. The tests of cut entries paint the box
 * into an image and compare it with plain QComboBoxes of the same size. Those comparisons hold
 * only while size, style and state are alike.
 */
#include "platform/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include "testing/QtPrinters.h"
#include "testing/WheelGesture.h"

namespace movrel::ui {
namespace {

// The parameter says whether the box is editable.
class ShownComboBox : public ::testing::TestWithParam<bool> {
protected:
    ShownComboBox() : m_box(GetParam())
    {
        m_box.resize(200, m_box.sizeHint().height());
        m_box.show();
        QApplication::setActiveWindow(&m_box);
    }

    ComboBox m_box;
};

TEST_P(ShownComboBox, FillsItsListWhenTheDropDownIsAboutToOpen)
{
    // Starts at -1 so that a signal that never came differs from a list seen empty, which gives 0.
    int countSeenOnOpen = -1;
    QObject::connect(&m_box, &ComboBox::dropDownAboutToOpen, [this, &countSeenOnOpen] {
        countSeenOnOpen = m_box.count();
        m_box.clear();
        m_box.addItems({QStringLiteral("one"), QStringLiteral("two")});
    });
    QSignalSpy closed(&m_box, &ComboBox::dropDownClosed);
    m_box.showPopup();
    EXPECT_EQ(countSeenOnOpen, 0);
    EXPECT_TRUE(m_box.view()->isVisible());
    // Both rows were added inside the signal's handler, so the signal must come before the list is
    // laid out and shown.
    EXPECT_EQ(m_box.view()->model()->rowCount(), 2);
    m_box.hidePopup();
    EXPECT_EQ(closed.count(), 1);
}

TEST_P(ShownComboBox, PickingAnEntryIsActivated)
{
    m_box.addItems({QStringLiteral("one"), QStringLiteral("two")});
    QSignalSpy picked(&m_box, &QComboBox::activated);
    m_box.setFocus();
    QTest::keyClick(&m_box, Qt::Key_Down, Qt::AltModifier);  // opens the list
    ASSERT_TRUE(m_box.view()->isVisible());
    // The first entry became current when the entries were added, so one step down reaches index
    // 1.
    QTest::keyClick(m_box.view(), Qt::Key_Down);
    QTest::keyClick(m_box.view(), Qt::Key_Return);
    // Stops the test here when nothing was picked, as at(0) below needs an entry.
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(m_box.currentText(), QStringLiteral("two"));
}

INSTANTIATE_TEST_SUITE_P(EditableOrNot, ShownComboBox, ::testing::Bool());

// A box beside a line edit in one window, as in a dialog.
class WheelOverComboBox : public ::testing::TestWithParam<bool> {
protected:
    WheelOverComboBox()
    {
        m_box = new ComboBox(GetParam(), &m_window);
        m_box->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        // The middle entry leaves room to turn either way, so a notch wrongly taken cannot be
        // hidden by the end of the list.
        m_box->setCurrentIndex(1);
        m_box->setGeometry(10, 10, 150, m_box->sizeHint().height());
        m_other = new QLineEdit(&m_window);
        m_other->setGeometry(10, 60, 150, m_other->sizeHint().height());
        m_window.resize(200, 100);
        // Counts the wheel events that reach the window, which tells a notch passed on from one
        // that the box swallowed.
        m_window.installEventFilter(&m_windowWheels);
        m_window.show();
        // A real X server without a window manager activates only on request.
        m_window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    QWidget m_window;
    // Both widgets are children of m_window, which deletes them.
    ComboBox* m_box;
    QLineEdit* m_other;
    movrel::testing::WheelEventCounter m_windowWheels;
};

TEST_P(WheelOverComboBox, WithoutTheFocusPassesTheNotchToTheWindow)
{
    m_other->setFocus(Qt::TabFocusReason);
    QSignalSpy picked(m_box, &QComboBox::activated);
    // The notches add up to -1, so they cannot cancel out: a box that took them would go from 1 to
    // 2, 1 and 2 again.
    for (const int notches : {-1, 1, -1})
        movrel::testing::TurnWheel(*m_box, notches);
    EXPECT_EQ(m_box->currentIndex(), 1);
    EXPECT_EQ(picked.count(), 0);
    EXPECT_FALSE(m_box->hasFocus());  // the notch gave it no focus either
    EXPECT_TRUE(m_other->hasFocus());
    EXPECT_EQ(m_windowWheels.count, 3);
}

TEST_P(WheelOverComboBox, WithTheFocusTurnsThroughTheEntries)
{
    m_box->setFocus(Qt::TabFocusReason);
    QSignalSpy picked(m_box, &QComboBox::activated);
    movrel::testing::TurnWheel(*m_box, -1);
    EXPECT_EQ(m_box->currentIndex(), 2);
    EXPECT_EQ(picked.count(), 1);
    // A notch the box has used must stop there, or the dialog around it would scroll as well.
    EXPECT_EQ(m_windowWheels.count, 0);
}

INSTANTIATE_TEST_SUITE_P(EditableOrNot, WheelOverComboBox, ::testing::Bool());

TEST(ComboBox, TypedTextIsNeverInsertedNorCompleted)
{
    ComboBox box(true);
    box.addItems({QStringLiteral("USA"), QStringLiteral("Canada")});
    box.show();
    QSignalSpy edited(box.lineEdit(), &QLineEdit::textEdited);
    // Adding the entries has put "USA" into the edit; without clearing it, the typed letters would
    // join that text. Clearing from code emits no textEdited, so the count below is that of the
    // two keys.
    box.lineEdit()->clear();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("US"));
    EXPECT_EQ(box.currentText(), QStringLiteral("US"));  // no completion to "USA"
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(edited.count(), 2);
    EXPECT_EQ(box.insertPolicy(), QComboBox::NoInsert);
}

// Enter and leaving the box end the typing; neither picks the entry that
// the typed text happens to equal.
TEST(ComboBox, TypedTextEqualToAnEntryIsNoPick)
{
    ComboBox box(true);
    box.addItems({QStringLiteral("USA"), QStringLiteral("Canada")});
    box.show();
    QApplication::setActiveWindow(&box);
    box.setFocus();
    QSignalSpy picked(&box, &QComboBox::activated);
    box.lineEdit()->clear();
    QTest::keyClicks(&box, QStringLiteral("Canada"));
    QTest::keyClick(&box, Qt::Key_Return);
    box.clearFocus();
    EXPECT_EQ(picked.count(), 0);
    // The text is that of entry 1 while the index stays at 0: in an editable box the two may
    // differ, so code that wants what was typed must read the text.
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.currentText(), QStringLiteral("Canada"));
}

TEST(ComboBox, DropDownListIsNotEditable)
{
    ComboBox box(false);
    EXPECT_FALSE(box.isEditable());
    // A box that is not editable has no line edit, so callers must expect null here.
    EXPECT_EQ(box.lineEdit(), nullptr);
}

// What a box shows of its current entry, painted into an image.
QImage Painted(QComboBox& box)
{
    // The image has exactly the box's size, since images of different sizes never compare equal.
    QImage image(box.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    box.render(&image);
    return image;
}

TEST(ComboBox, DropDownListCutsAWideEntryWithAnEllipsis)
{
    const QString entry = QStringLiteral("is greater than or equal to");
    ComboBox box(false);
    box.addItem(entry);
    // Half the text's width plus 40 pixels for frame and arrow leaves too little room for the
    // whole entry.
    box.resize(box.fontMetrics().horizontalAdvance(entry) / 2 + 40, box.sizeHint().height());

    // The same face with the entry already cut to what fits: the ellipsis
    // must be what the box draws, not the clipped whole text.
    QComboBox plain;
    plain.resize(box.size());
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = false;
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    const QString cut = box.fontMetrics().elidedText(entry, Qt::ElideRight, field.width() - 2);
    // If the entry fitted after all, the comparison below would pass without any ellipsis being
    // drawn.
    ASSERT_NE(cut, entry);
    plain.addItem(cut);
    EXPECT_EQ(Painted(box), Painted(plain));

    QComboBox clipped;
    clipped.resize(box.size());
    clipped.addItem(entry);
    // The reverse check: a plain box given the whole text must look different, which proves that
    // the images can tell an ellipsis from clipping.
    EXPECT_NE(Painted(box), Painted(clipped));
}

TEST(ComboBox, DropDownListShowsAnEntryThatFitsWhole)
{
    const QString entry = QStringLiteral("is equal to");
    ComboBox box(false);
    box.addItem(entry);
    // The 60 pixels beyond the text leave room for frame and arrow, so the entry must be drawn
    // exactly as a plain box draws it.
    box.resize(box.fontMetrics().horizontalAdvance(entry) + 60, box.sizeHint().height());
    QComboBox plain;
    plain.addItem(entry);
    plain.resize(box.size());
    EXPECT_EQ(Painted(box), Painted(plain));
}

// The full text of a cut entry is the tooltip; a whole one needs none, and
// an editable box scrolls its text instead of cutting it.
TEST(ComboBox, CutEntryHasItsFullTextAsTooltip)
{
    const QString wide = QStringLiteral("is greater than or equal to");
    const QString narrow = QStringLiteral("is");
    // An empty toolTip means that the entry is expected to be shown whole.
    struct Case {
        bool editable;
        QString entry;
        QString toolTip;
    };
    const Case cases[] = {{false, wide, wide}, {false, narrow, QString()}, {true, wide, QString()}};
    for (const Case& c : cases) {
        ComboBox box(c.editable);
        // The narrow entry comes first in every case, so that index 0 is one that fits.
        box.addItems({narrow, c.entry});
        box.resize(box.fontMetrics().horizontalAdvance(wide) / 2 + 40, box.sizeHint().height());
        box.setCurrentIndex(1);
        EXPECT_EQ(box.toolTip(), c.toolTip) << c.editable << " " << c.entry.toStdString();
        // The shown text and the tooltip must agree: the text is the full entry exactly when there
        // is no tooltip, which for the editable box holds even with the wide entry.
        EXPECT_EQ(box.ShownText() == c.entry, c.toolTip.isEmpty()) << c.editable << " " << c.entry.toStdString();
        // Back to an entry that fits: the tooltip goes.
        box.setCurrentIndex(0);
        EXPECT_TRUE(box.toolTip().isEmpty()) << c.editable;
    }
}

TEST(ComboBox, OpenDropDownListShowsEveryEntryInFullHoweverNarrowTheBox)
{
    ComboBox box(false);
    box.addItems({QStringLiteral("is"), QStringLiteral("is greater than or equal to")});
    box.resize(60, box.sizeHint().height());
    box.show();
    box.showPopup();
    QAbstractItemView& list = *box.view();
    // The viewport is the area left for the entries inside the list's frame, so it is this, not
    // the popup's outer width, that must hold the widest entry.
    EXPECT_GE(list.viewport()->width(), list.sizeHintForColumn(0));
    box.hidePopup();
}

}  // namespace
}  // namespace movrel::ui
