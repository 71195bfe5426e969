// What a screen reader is told of the strip while it listens: which tab lost
// and which gained the selection, and which tab came or went.
#include "tabstrip/tests/TabStripTestSupport.h"

#include "testing/AccessibleEventSpy.h"

#include <QAccessible>

namespace movrel::tabtest {
namespace {

using ::testing::ElementsAre;
using Heard = std::pair<QString, bool>;

// Records the accessibility events the strip raises while a listener is active and checks their
// type, order and content. The fixture waits for the listener before it builds the strip, since
// tabs are only announced, and their interfaces only kept across changes, while somebody listens.
// The spy hears the set-up too and is therefore cleared at its end. Selections and Named then
// reduce what was heard to what a test compares. Texts are referred to by position, with Region
// selected at the start.
const QStringList kTexts{QStringLiteral("Country"),    QStringLiteral("Region"), QStringLiteral("City"),
                         QStringLiteral("Order date"), QStringLiteral("Amount"), QStringLiteral("<New>")};

class TabStripAnnouncements : public StripTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing::WaitUntilAccessibilityListens());
        Build({}, 400);
        for (const QString& text : kTexts)
            strip->AddTab(text);
        strip->SetCurSel(1);
        ShowAndWait();
        parent.received.clear();
        list = QAccessible::queryAccessibleInterface(strip);
        ASSERT_NE(list, nullptr);
        // Has to come last: the spy has been listening since before the tabs were added, selected
        // and shown.
        spy.Clear();
    }

    QAccessibleInterface* Child(int index) const { return list->child(index); }

    // Keeps both kinds of selection event in one list in the order heard, so a test can tell that
    // the old tab was left before the new one was entered.
    std::vector<Heard> Selections() const
    {
        std::vector<Heard> heard;
        for (const testing::HeardEvent& event : spy.Events()) {
            if (event.type == QAccessible::Selection || event.type == QAccessible::SelectionRemove)
                heard.emplace_back(event.name, event.selected);
        }
        return heard;
    }
    // Checks the role on the way, so an event of this type raised for a scroll button fails the
    // test too.
    QStringList Named(QAccessible::Event type) const
    {
        QStringList names;
        for (const testing::HeardEvent& event : spy.OfType(type)) {
            EXPECT_EQ(event.role, QAccessible::PageTab);
            names.append(event.name);
        }
        return names;
    }

    testing::AccessibleEventSpy spy;
    QAccessibleInterface* list = nullptr;
};

TEST_F(TabStripAnnouncements, ASelectionDeselectsTheOldTabThenSelectsTheNewOne)
{
    strip->SetCurSel(4);
    EXPECT_THAT(Selections(),
                ElementsAre(Heard{QStringLiteral("Region"), false}, Heard{QStringLiteral("Amount"), true}));
    spy.Clear();
    strip->SetCurSel(4);
    EXPECT_TRUE(Selections().empty()) << "no change, nothing to tell";
}

TEST_F(TabStripAnnouncements, AVetoedSelectionIsNotAnnounced)
{
    parent.vetoSelChanging = true;
    parent.received.clear();
    strip->SetCurSel(4);
    // Looks at events of every type, not just selection: a refused change must leave the reader
    // undisturbed.
    EXPECT_TRUE(spy.Events().empty());
}

TEST_F(TabStripAnnouncements, AnInsertedTabIsAnnouncedAndTheOthersKeepTheirInterfaces)
{
    // Held across the insertion on purpose. City moves from index 2 to 3, and the same pointer
    // must follow it.
    QAccessibleInterface* city = Child(2);
    strip->InsertTab(2, QStringLiteral("State"));
    EXPECT_EQ(Named(QAccessible::ObjectCreated), QStringList{QStringLiteral("State")});
    EXPECT_EQ(spy.OfType(QAccessible::ObjectCreated).front().parentName, list->text(QAccessible::Name));
    EXPECT_EQ(city->text(QAccessible::Name), QStringLiteral("City")) << "what a reader holds stays true";
    EXPECT_EQ(Child(3), city);
    EXPECT_EQ(list->indexOfChild(city), 3);
    strip->AddTab(QStringLiteral("Last"));
    // The spy was not cleared in between, so both insertions are listed.
    EXPECT_EQ(Named(QAccessible::ObjectCreated), (QStringList{QStringLiteral("State"), QStringLiteral("Last")}));
    EXPECT_EQ(Child(7)->text(QAccessible::Name), QStringLiteral("Last"));
    // Eight tabs now take 0 to 7, which moves the back button to 8.
    EXPECT_EQ(Child(8)->text(QAccessible::Name), QStringLiteral("Scroll left"));
}

TEST_F(TabStripAnnouncements, ADeletedTabIsAnnouncedWhileItIsStillThere)
{
    QAccessibleInterface* city = Child(2);
    // Taken before the deletion, which destroys the City interface and leaves its pointer
    // dangling.
    const QAccessible::Id cityId = QAccessible::uniqueId(city);
    const QAccessible::Id amountId = QAccessible::uniqueId(Child(4));
    strip->DeleteTab(2);
    // The name could be read during the event, so the event is raised before the tab is removed.
    EXPECT_EQ(Named(QAccessible::ObjectDestroyed), QStringList{QStringLiteral("City")});
    EXPECT_EQ(QAccessible::accessibleInterface(cityId), nullptr);
    // Amount moves from 4 to 3 but keeps its id, so only the deleted tab's interface was given up.
    EXPECT_EQ(QAccessible::uniqueId(Child(3)), amountId);
    EXPECT_EQ(Child(3)->text(QAccessible::Name), QStringLiteral("Amount"));
    EXPECT_TRUE(Selections().empty()) << "Region stays selected";
}

TEST_F(TabStripAnnouncements, DeletingTheSelectedTabAnnouncesTheOneSelectedInstead)
{
    strip->DeleteTab(1);
    EXPECT_EQ(Named(QAccessible::ObjectDestroyed), QStringList{QStringLiteral("Region")});
    // City slides into index 1 and becomes selected. Region gets no deselection event, as its
    // removal was already announced.
    EXPECT_THAT(Selections(), ElementsAre(Heard{QStringLiteral("City"), true}));
}

}  // namespace
}  // namespace movrel::tabtest
