// What a user does with a large table in the viewer's window, the same on
// SQLite and PostgreSQL: Ctrl+End to the last row, the scroll bar dragged to
// the middle. The table holds rows (id, name) with name "name <id>" and ids
// 1 to n in the key's order.
#pragma once

#include "host/viewer/RecordModel.h"
#include "host/viewer/ViewerWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace movrel::viewer::testing {

// Handles events until done holds, for at most timeout; whether it held.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMilliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMilliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline QTableView& RecordsOf(ViewerWindow& window)
{
    return *window.findChild<QTableView*>(QStringLiteral("records"));
}

inline const RecordModel& ModelOf(ViewerWindow& window)
{
    return *qobject_cast<const RecordModel*>(RecordsOf(window).model());
}

// The row at the top of the view, as it shows it once its page is there.
inline int TopRow(ViewerWindow& window)
{
    return RecordsOf(window).rowAt(0);
}

// The values of row's id and name cells as the database gave them (empty
// until read).
inline QString Shown(ViewerWindow& window, int row)
{
    const QAbstractItemModel& model = *RecordsOf(window).model();
    return model.data(model.index(row, 0), Qt::EditRole).toString() + QLatin1Char('|') +
           model.data(model.index(row, 1), Qt::EditRole).toString();
}

inline QString Expected(int row)
{
    return QStringLiteral("%1|name %1").arg(row + 1);
}

// The pages held stay few whatever was looked at.
inline void ExpectFewPagesHeld(ViewerWindow& window)
{
    EXPECT_LE(ModelOf(window).CachedPages(), RecordModel::kCachedPages);
}

inline void ExpectCtrlEndReachesTheLastRow(ViewerWindow& window, int rows)
{
    QTableView& view = RecordsOf(window);
    window.WaitUntilIdle();
    ASSERT_EQ(view.model()->rowCount(), rows);
    // A click on the first row, then Ctrl+End.
    ASSERT_TRUE(WaitFor([&] { return Shown(window, 0) == Expected(0); })) << Shown(window, 0).toStdString();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 1)).center());
    ASSERT_EQ(view.currentIndex().row(), 0);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.currentIndex().row(), rows - 1);
    EXPECT_TRUE(WaitFor([&] { return Shown(window, rows - 1) == Expected(rows - 1); }))
        << Shown(window, rows - 1).toStdString();
    window.WaitUntilIdle();
    // The view shows it: the last row is in sight.
    EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(view.currentIndex())));
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return Shown(window, 0) == Expected(0); })) << Shown(window, 0).toStdString();
    ExpectFewPagesHeld(window);
}

// Presses the scroll bar's handle, drags it to the middle of its groove and lets go.
inline void DragToTheMiddle(QScrollBar& bar)
{
    // The bar's own description of itself, as its style draws it.
    struct OptionOf : QScrollBar {
        static QStyleOptionSlider Of(const QScrollBar& bar)
        {
            QStyleOptionSlider option;
            (bar.*&OptionOf::initStyleOption)(&option);
            return option;
        }
    };
    const QStyleOptionSlider option = OptionOf::Of(bar);
    const QRect handle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    const QRect groove = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
    const QPoint from = handle.center();
    const QPoint to(from.x(), groove.center().y());
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, bar.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
        QApplication::processEvents();
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

inline void ExpectScrollBarDragReachesTheMiddle(ViewerWindow& window, int rows)
{
    QTableView& view = RecordsOf(window);
    window.WaitUntilIdle();
    ASSERT_EQ(view.model()->rowCount(), rows);
    // The scroll bar spans every row and stands beside them once the view has laid them out.
    QScrollBar& bar = *view.verticalScrollBar();
    ASSERT_TRUE(WaitFor([&] {
        return bar.isVisible() && bar.maximum() > rows / 2 && bar.height() > view.height() / 2;
    })) << bar.maximum()
        << " " << bar.height();
    DragToTheMiddle(bar);
    const int top = TopRow(window);
    EXPECT_GT(top, rows / 3) << bar.value() << " of " << bar.maximum() << ", bar " << bar.height() << " high";
    EXPECT_LT(top, rows * 2 / 3);
    EXPECT_TRUE(WaitFor([&] { return Shown(window, top) == Expected(top); })) << Shown(window, top).toStdString();
    // A row before it and one after it, read from its neighbours' keys.
    view.scrollTo(view.model()->index(top - RecordModel::kPageRows, 0), QAbstractItemView::PositionAtTop);
    EXPECT_TRUE(
        WaitFor([&] { return Shown(window, top - RecordModel::kPageRows) == Expected(top - RecordModel::kPageRows); }));
    view.scrollTo(view.model()->index(top + RecordModel::kPageRows, 0), QAbstractItemView::PositionAtTop);
    EXPECT_TRUE(
        WaitFor([&] { return Shown(window, top + RecordModel::kPageRows) == Expected(top + RecordModel::kPageRows); }));
    ExpectFewPagesHeld(window);
}

// Clicks the header of column, as a user does.
inline void ClickHeader(ViewerWindow& window, int column)
{
    QHeaderView& header = *RecordsOf(window).horizontalHeader();
    const int x = header.sectionViewportPosition(column) + header.sectionSize(column) / 2;
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(x, header.height() / 2));
}

// The ids of the rows sorted by their names, as texts sort.
inline std::vector<int> IdsByName(int rows)
{
    std::vector<int> ids(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        ids[static_cast<std::size_t>(i)] = i + 1;
    std::sort(ids.begin(), ids.end(),
              [](int a, int b) { return QStringLiteral("name %1").arg(a) < QStringLiteral("name %1").arg(b); });
    return ids;
}

// Header clicks on the name: ascending, descending, then the table's order
// again; Ctrl+End reaches the last row of each order.
inline void ExpectHeaderClicksSortByTheDatabase(ViewerWindow& window, int rows)
{
    QTableView& view = RecordsOf(window);
    QHeaderView& header = *view.horizontalHeader();
    window.WaitUntilIdle();
    ASSERT_EQ(view.model()->rowCount(), rows);
    EXPECT_EQ(header.sortIndicatorSection(), -1);
    const std::vector<int> byName = IdsByName(rows);
    const auto shownAs = [](int id) { return QStringLiteral("%1|name %1").arg(id); };
    const struct {
        Qt::SortOrder order;
        int first, last;
    } clicks[] = {{Qt::AscendingOrder, byName.front(), byName.back()},
                  {Qt::DescendingOrder, byName.back(), byName.front()}};
    for (const auto& click : clicks) {
        ClickHeader(window, 1);
        EXPECT_EQ(header.sortIndicatorSection(), 1);
        EXPECT_EQ(header.sortIndicatorOrder(), click.order);
        EXPECT_TRUE(header.isSortIndicatorShown());
        EXPECT_EQ(view.model()->rowCount(), rows);  // the count stays
        EXPECT_TRUE(WaitFor([&] { return Shown(window, 0) == shownAs(click.first); }))
            << Shown(window, 0).toStdString();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 1)).center());
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(view.currentIndex().row(), rows - 1);
        EXPECT_TRUE(WaitFor([&] { return Shown(window, rows - 1) == shownAs(click.last); }))
            << Shown(window, rows - 1).toStdString();
        // Beside it, from the end too.
        EXPECT_TRUE(WaitFor([&] {
            return Shown(window, rows - 2) ==
                   shownAs(click.order == Qt::AscendingOrder ? byName[byName.size() - 2] : byName[1]);
        })) << Shown(window, rows - 2).toStdString();
        ExpectFewPagesHeld(window);
    }
    ClickHeader(window, 1);
    EXPECT_EQ(header.sortIndicatorSection(), -1);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return Shown(window, 0) == Expected(0); })) << Shown(window, 0).toStdString();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return Shown(window, rows - 1) == Expected(rows - 1); }))
        << Shown(window, rows - 1).toStdString();
    window.WaitUntilIdle();
}

}  // namespace movrel::viewer::testing
