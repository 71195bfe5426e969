/*
 * Checks the list box through its public functions: sorting by locale and by a sort value, looking
 * texts up, deleting, selecting, clicking and scrolling sideways. Most tests fill a list, change
 * it and compare its texts, positions or selection with written-out results. Adding one by one and
 * adding in bulk must end in the same order. Lookups must stay right after every change, which one
 * test proves by scanning the list itself. Only the click and scroll tests show the widget, as
 * they need a real layout.
 */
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

// Reads the entries through Count and TextAt in list order, so comparing the result checks number,
// order and spelling at once.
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
    // Set before either list is made and kept to the end of the test, so both are sorted under the
    // case's locale and not the machine's.
    ScopedDefaultLocale locale(c.locale);
    // Adding singly has to find a place for each text among those already there, while the bulk
    // call gets them together. Both must give the same order, also for texts that compare equal.
    ListBox oneByOne(true);
    for (const QString& text : c.input)
        oneByOne.AddString(text);
    ListBox bulk(true);
    bulk.AddStrings(c.input);
    EXPECT_EQ(Texts(oneByOne), c.sorted);
    EXPECT_EQ(Texts(bulk), c.sorted);
}

// In the German case with three names, "Mueller" comes first because e sorts before l. The ü is
// therefore taken as a u with an accent and not spelled out as ue.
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
    // The answer is the index where the text landed: in an unsorted list always the end, so the
    // old count.
    EXPECT_EQ(list.AddString(QStringLiteral("b")), 0);
    EXPECT_EQ(list.AddString(QStringLiteral("a")), 1);
    list.AddStrings({QStringLiteral("c"), QStringLiteral("a")});
    EXPECT_EQ(Texts(list), (QStringList{"b", "a", "c", "a"}));

    ListBox sorted(true);
    sorted.AddStrings({QStringLiteral("b"), QStringLiteral("d")});
    // The sorted list holds b, d. "c" goes between them at 1, "A" to the front at 0 since case is
    // ignored, and "e" after A, b, c, d at 4.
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
    // "USA" stands at 0 and its twin "usa" at 2, so either spelling must answer 0, the first. The
    // empty entry at 4 may match only an empty search text.
    list.AddStrings({"USA", "Canada", "usa", "Straße", "", "Élan"});
    EXPECT_EQ(list.FindStringExact(QString::fromUtf8(GetParam().text)), GetParam().index);
}

// Only case is overlooked. A shorter text, a trailing blank or a missing accent makes a miss, and
// "STRASSE" does not match "Straße", as ß is not expanded to ss.
INSTANTIATE_TEST_SUITE_P(Texts, FindStringExact,
                         ::testing::Values(FindCase{"USA", 0}, FindCase{"usa", 0}, FindCase{"CANADA", 1},
                                           FindCase{"Canad", -1}, FindCase{"Canada ", -1}, FindCase{"STRASSE", -1},
                                           FindCase{"straße", 3}, FindCase{"", 4}, FindCase{"élan", 5},
                                           FindCase{"Elan", -1}, FindCase{"Mexico", -1}));

TEST(ListBox, FindFollowsAddsAndDeletes)
{
    ListBox list(true);
    list.AddStrings({"b", "a"});
    // The list is sorted to a, b, so "B" is found at 1. Looking up before the changes matters: the
    // steps below then test whether an existing index is kept up to date.
    EXPECT_EQ(list.FindStringExact(QStringLiteral("B")), 1);  // builds the index
    list.AddString(QStringLiteral("C"));
    EXPECT_EQ(list.FindStringExact(QStringLiteral("c")), 2);
    // Removing "a" moves b and C up by one. A lookup that kept the old positions would still
    // answer 1 for "b".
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
    // With "x" gone its twin "X" has moved up to 0 and must answer for both. An index that dropped
    // the shared key along with the first entry would miss it.
    EXPECT_EQ(list.FindStringExact(QStringLiteral("x")), 0);
    list.DeleteString(0);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("x")), -1);
}

// The index the hash holds against a scan of the list, through a run of
// adds in the middle and at the end, deletions and case twins.
TEST(ListBox, FindAndContainsAgreeWithAScanThroughChanges)
{
    ListBox list(true);
    // The probes cover case twins, texts that come and go, one that is added only after the reset
    // ("q"), the ß pair and one that is never there.
    const QStringList probes = {"m", "M", "a", "Z", "q", "x", "Straße", "STRASSE", "none"};
    const auto check = [&list, &probes](const char* step) {
        for (const QString& probe : probes) {
            // -1 serves both as the not-found answer, matching FindStringExact, and as the sign
            // for the loop to go on; the scan stops at the first match.
            int scanned = -1;
            for (int i = 0; i < list.Count() && scanned < 0; ++i) {
                if (list.TextAt(i).compare(probe, Qt::CaseInsensitive) == 0)
                    scanned = i;
            }
            // The step name and the probe are put in the message because the same lines run for
            // every step, and a failure could not be placed otherwise.
            EXPECT_EQ(list.FindStringExact(probe), scanned) << step << ": " << probe.toStdString();
            EXPECT_EQ(list.ContainsString(probe), scanned >= 0) << step << ": " << probe.toStdString();
        }
    };
    // The order grows from here as m, x; then m, M, x; a, m, M, x; z at the end; and "Straße"
    // between M and x. Each insertion shifts a different part of the known positions.
    list.AddStrings({"m", "x"});
    check("bulk");
    list.AddString(QStringLiteral("M"));  // the twin after the first
    check("twin");
    list.AddString(QStringLiteral("a"));  // everything moves down
    check("front");
    list.AddString(QStringLiteral("z"));  // at the end
    check("end");
    list.AddString(QStringLiteral("Straße"));
    check("middle");
    // Index 1 is "m" because "a" went in front of it. Afterwards "M" stands at 1 and both
    // spellings must lead there.
    list.DeleteString(1);  // the first "m": its twin is now the first
    check("deleted first twin");
    list.DeleteString(0);
    check("deleted front");
    list.ResetContent();
    check("reset");
    list.AddString(QStringLiteral("q"));
    check("after reset");
}

// Many entries in case pairs, each added unless its twin is there: the
// first of each pair stays.
TEST(ListBox, AddingUnlessThereKeepsTheFirstOfEachCasePair)
{
    ListBox list(true);
    QStringList texts;
    for (int i = 0; i < 2000; ++i)
        texts << QStringLiteral("Name %1").arg(i) << QStringLiteral("NAME %1").arg(i);
    for (const QString& text : texts) {
        // For i = 0, "Name 0" is added and "NAME 0" is then found as its twin and passed over, so
        // 4000 texts leave 2000 entries. Lookups and additions alternate, so each lookup follows a
        // changed list.
        if (!list.ContainsString(text))
            list.AddString(text);
    }
    EXPECT_EQ(list.Count(), 2000);
    EXPECT_EQ(list.TextAt(0), QStringLiteral("Name 0"));
    const int found = list.FindStringExact(QStringLiteral("name 1999"));
    // Stops here on a miss, as TextAt(-1) would only blur the failure.
    ASSERT_GE(found, 0);
    EXPECT_EQ(list.TextAt(found), QStringLiteral("Name 1999"));
}

// A sort value orders the texts that have one by it, the rest after them.
struct ValueSortCase {
    // Becomes the ending of the test's name through the function given to the suite, so it may
    // hold only letters, digits and underscores and must be unique.
    const char* name;
    QStringList input;
    QStringList sorted;
};

class ListBoxSortValue : public ::testing::TestWithParam<ValueSortCase> {};

// Gives a value only if the whole text reads as a number: "1e1" is 10, while "n/a" has none and so
// sorts after the numbers.
std::optional<double> NumberOf(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

TEST_P(ListBoxSortValue, OrdersByValueThenByCollation)
{
    ScopedDefaultLocale locale("en_US");
    const ValueSortCase& c = GetParam();
    ListBox oneByOne(true);
    oneByOne.SetSortValue(NumberOf);
    for (const QString& text : c.input)
        oneByOne.AddString(text);
    ListBox bulk(true);
    bulk.SetSortValue(NumberOf);
    bulk.AddStrings(c.input);
    ListBox later(true);  // sorted by collation first, then by value
    later.AddStrings(c.input);
    // Setting the sort value on a filled list must reorder what is there, not just steer later
    // additions.
    later.SetSortValue(NumberOf);
    EXPECT_EQ(Texts(oneByOne), c.sorted);
    EXPECT_EQ(Texts(bulk), c.sorted);
    EXPECT_EQ(Texts(later), c.sorted);
}

// In the Mixed case 2 comes first, then "10" and "1e1", both worth 10 and so ordered by collation.
// The texts without a value follow as a, B, n/a, ignoring case.
INSTANTIATE_TEST_SUITE_P(
    Texts, ListBoxSortValue,
    ::testing::Values(ValueSortCase{"Numbers", {"100", "9", "10", "5"}, {"5", "9", "10", "100"}},
                      ValueSortCase{"Negative", {"1", "-20", "-3", "0"}, {"-20", "-3", "0", "1"}},
                      // Equal values go by collation; what is no number comes last.
                      ValueSortCase{"Mixed", {"n/a", "10", "B", "1e1", "2", "a"}, {"2", "10", "1e1", "a", "B", "n/a"}},
                      ValueSortCase{"NoneReadable", {"b", "C", "a"}, {"a", "b", "C"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListBox, AnUnsortedListKeepsItsOrderWhateverTheSortValue)
{
    ListBox list(false);
    list.SetSortValue(NumberOf);
    list.AddStrings({"10", "9"});
    EXPECT_EQ(Texts(list), (QStringList{"10", "9"}));
}

TEST(ListBox, CurSelFollowsSelectionAndSignals)
{
    ListBox list(false);
    list.AddStrings({"a", "b", "c"});
    // The spy is attached after filling, so the counts below stem from SetCurSel alone.
    QSignalSpy changed(&list, &ListBox::selectionChanged);
    EXPECT_EQ(list.CurSel(), -1);
    list.SetCurSel(2);
    EXPECT_EQ(list.CurSel(), 2);
    EXPECT_EQ(changed.count(), 1);
    // An index past the end clears the selection instead of being ignored, and going from 2 to
    // none counts as a second change.
    list.SetCurSel(5);
    EXPECT_EQ(list.CurSel(), -1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(list.TextAt(1), QStringLiteral("b"));
    // One past the last entry gives an empty text.
    EXPECT_EQ(list.TextAt(3), QString());
}

// Deleting an entry never selects another: the selected entry's removal
// leaves nothing selected, another's removal keeps the selection where it is.
struct DeleteCase {
    // In the case 2, 0, 1 the selected "c" stands at 2; deleting "a" moves it to 1, and the
    // selection has to go with the entry, not stay at the number. The value -1 means nothing is
    // selected.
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
    // The rows get their final places once the window is on screen; the click position below is
    // taken from them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy doubled(&list, &ListBox::doubleClicked);
    const QPoint second = list.visualItemRect(list.item(1)).center();
    // The click goes to the viewport, which receives an item view's mouse events and in whose
    // coordinates visualItemRect answers.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(list.CurSel(), 1);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(doubled.count(), 1);
    // The signal carries the index of the entry, so a handler need not ask for the selection.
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
    // The scroll range is the part of the extent that does not fit. It is computed from the
    // measured viewport because frame and style take some of the 120 pixels: a viewport 116 wide
    // would give 384.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 500 - list.viewport()->width());
    QApplication::processEvents();
    EXPECT_GE(list.visualItemRect(list.item(0)).width(), 500) << "rows are drawn over the whole extent";
    // A new entry makes the view lay itself out again, and that must not put the range back to the
    // width of the texts.
    list.AddString(QStringLiteral("more"));
    QApplication::processEvents();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 500 - list.viewport()->width());
    // An extent narrower than the viewport leaves nothing to scroll, so the maximum is 0 and not
    // negative.
    list.SetHorizontalExtent(10);
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace movrel::ui
