#include "platform/ui/ListBox.h"

#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "testing/QtPrinters.h"
#include "testing/ScopedDefaultLocale.h"

namespace movrel::ui {
namespace {

using testing::ScopedDefaultLocale;

QStringList Texts(const ListBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts.append(list.TextAt(i));
    return texts;
}

struct SortCase {
    const char* locale;
    QStringList input;
    QStringList sorted;
};

void PrintTo(const SortCase& c, std::ostream* out)
{
    *out << c.locale << ": " << c.input.join(QLatin1Char(',')).toStdString();
}

class SortedListBox : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortedListBox, OrdersIgnoringCaseInTheLocaleCollation)
{
    const SortCase& c = GetParam();
    ScopedDefaultLocale locale(c.locale);
    ListBox oneByOne(true);
    for (const QString& text : c.input)
        oneByOne.AddString(text);
    ListBox bulk(true);
    bulk.AddStrings(c.input);
    EXPECT_EQ(Texts(oneByOne), c.sorted);
    EXPECT_EQ(Texts(bulk), c.sorted);
}

INSTANTIATE_TEST_SUITE_P(Locales, SortedListBox,
                         ::testing::Values(
                             // Plain code-unit order would put every capital first.
                             SortCase{"en_US", {"cherry", "Banana", "apple"}, {"apple", "Banana", "cherry"}},
                             SortCase{
                                 "en_US", {"Zebra", "Äpfel", "Apfel", "Birne"}, {"Apfel", "Äpfel", "Birne", "Zebra"}},
                             SortCase{"de_DE",
                                      {"Zebra", "Öl", "Ofen", "Äpfel", "apfel", "Birne"},
                                      {"apfel", "Äpfel", "Birne", "Ofen", "Öl", "Zebra"}},
                             SortCase{"de_DE", {"Muller", "Müller", "Mueller"}, {"Mueller", "Muller", "Müller"}},
                             // Swedish letters come after z: the user's locale decides.
                             SortCase{"sv_SE", {"Äpple", "Zebra", "Apa"}, {"Apa", "Zebra", "Äpple"}},
                             // Texts equal but for case keep the order they came in.
                             SortCase{"en_US", {"usa", "USA", "Usa"}, {"usa", "USA", "Usa"}}));

TEST(ListBox, UnsortedKeepsTheOrderAndAddStringAnswersThePlace)
{
    ListBox list(false);
    EXPECT_EQ(list.AddString(QStringLiteral("b")), 0);
    EXPECT_EQ(list.AddString(QStringLiteral("a")), 1);
    list.AddStrings({QStringLiteral("c"), QStringLiteral("a")});
    EXPECT_EQ(Texts(list), (QStringList{"b", "a", "c", "a"}));

    ListBox sorted(true);
    sorted.AddStrings({QStringLiteral("b"), QStringLiteral("d")});
    EXPECT_EQ(sorted.AddString(QStringLiteral("c")), 1);
    EXPECT_EQ(sorted.AddString(QStringLiteral("A")), 0);
    EXPECT_EQ(sorted.AddString(QStringLiteral("e")), 4);
}

struct FindCase {
    const char* text;
    int index;
};

void PrintTo(const FindCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class FindStringExact : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindStringExact, FindsTheFirstEntryEqualIgnoringCase)
{
    ListBox list(false);
    list.AddStrings({"USA", "Canada", "usa", "Straße", "", "Élan"});
    EXPECT_EQ(list.FindStringExact(QString::fromUtf8(GetParam().text)), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Texts, FindStringExact,
                         ::testing::Values(FindCase{"USA", 0}, FindCase{"usa", 0}, FindCase{"CANADA", 1},
                                           FindCase{"Canad", -1}, FindCase{"Canada ", -1}, FindCase{"STRASSE", -1},
                                           FindCase{"straße", 3}, FindCase{"", 4}, FindCase{"élan", 5},
                                           FindCase{"Elan", -1}, FindCase{"Mexico", -1}));

TEST(ListBox, FindFollowsAddsAndDeletes)
{
    ListBox list(true);
    list.AddStrings({"b", "a"});
    EXPECT_EQ(list.FindStringExact(QStringLiteral("B")), 1);  // builds the index
    list.AddString(QStringLiteral("C"));
    EXPECT_EQ(list.FindStringExact(QStringLiteral("c")), 2);
    list.DeleteString(0);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("a")), -1);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("b")), 0);
    list.DeleteString(7);  // outside: nothing
    EXPECT_EQ(list.Count(), 2);
    list.ResetContent();
    EXPECT_EQ(list.FindStringExact(QStringLiteral("b")), -1);
    // Entries added past the functions above are found as well.
    list.addItem(QStringLiteral("Late"));
    EXPECT_EQ(list.FindStringExact(QStringLiteral("late")), 0);
}

TEST(ListBox, DuplicateTextsDeletedOneByOneStayFindable)
{
    ListBox list(false);
    list.AddStrings({"x", "X"});
    EXPECT_EQ(list.FindStringExact(QStringLiteral("x")), 0);
    list.DeleteString(0);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("x")), 0);
    list.DeleteString(0);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("x")), -1);
}

TEST(ListBox, CurSelFollowsSelectionAndSignals)
{
    ListBox list(false);
    list.AddStrings({"a", "b", "c"});
    QSignalSpy changed(&list, &ListBox::selectionChanged);
    EXPECT_EQ(list.CurSel(), -1);
    list.SetCurSel(2);
    EXPECT_EQ(list.CurSel(), 2);
    EXPECT_EQ(changed.count(), 1);
    list.SetCurSel(5);
    EXPECT_EQ(list.CurSel(), -1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(list.TextAt(1), QStringLiteral("b"));
    EXPECT_EQ(list.TextAt(3), QString());
}

// Deleting an entry never selects another: the selected entry's removal
// leaves nothing selected, another's removal keeps the selection where it is.
struct DeleteCase {
    int selected, deleted, selectedAfter;
};

class DeleteKeepsSelection : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteKeepsSelection, OfTheOtherEntries)
{
    ListBox list(false);
    list.AddStrings({"a", "b", "c"});
    list.SetCurSel(GetParam().selected);
    list.DeleteString(GetParam().deleted);
    EXPECT_EQ(list.CurSel(), GetParam().selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Positions, DeleteKeepsSelection,
                         ::testing::Values(DeleteCase{0, 0, -1}, DeleteCase{1, 1, -1}, DeleteCase{2, 2, -1},
                                           DeleteCase{2, 0, 1}, DeleteCase{0, 2, 0}));

TEST(ListBox, ClicksSelectAndDoubleClicksReportTheEntry)
{
    ListBox list(false);
    list.AddStrings({"first", "second", "third"});
    list.resize(200, 120);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy doubled(&list, &ListBox::doubleClicked);
    const QPoint second = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(list.CurSel(), 1);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toInt(), 1);
}

TEST(ListBox, ScrollsSidewaysOverItsHorizontalExtent)
{
    ListBox list(false);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list.AddStrings({"short"});
    list.resize(120, 100);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    list.SetHorizontalExtent(500);
    EXPECT_EQ(list.HorizontalExtent(), 500);
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 500 - list.viewport()->width());
    QApplication::processEvents();
    EXPECT_GE(list.visualItemRect(list.item(0)).width(), 500) << "rows are drawn over the whole extent";
    list.AddString(QStringLiteral("more"));
    QApplication::processEvents();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 500 - list.viewport()->width());
    list.SetHorizontalExtent(10);
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace movrel::ui
