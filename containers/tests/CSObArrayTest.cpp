/*
 * Checks the pointer array through its public operations: capacity growth, index limits, shifting
 * of elements, and which calls destroy elements. Two helpers carry the tests. Tracked elements
 * write their id to a log when destroyed, so an empty log proves that nothing was deleted and its
 * order shows the order of deletion. Pool supplies elements with stable addresses where only
 * identity matters. Contents turns an array into a vector so that a whole list can be compared at
 * once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "containers/CSObArray.h"
#include "containers/CSObjectArray.h"
#include "containers/InvalidArgumentFailure.h"
#include "containers/OrderedCltn.h"

namespace movrel {
namespace {

// An element that writes its id into a shared log when destroyed.
class Tracked : public CSObject {
public:
    // The log is borrowed and must outlive the element, so tests declare it first.
    Tracked(int id, std::vector<int>* log) : m_nId(id), m_pLog(log) {}
    ~Tracked() override { m_pLog->push_back(m_nId); }

private:
    int m_nId;
    std::vector<int>* m_pLog;
};

// Elements that never die during a test: the arrays only hold their addresses.
class Pool {
public:
    // Creates elements up to the requested index, with ids equal to their positions. Growing the
    // vector moves the unique_ptr values but not the objects, so pointers returned earlier stay
    // valid.
    CSObject* operator[](std::size_t i)
    {
        while (m_items.size() <= i)
            m_items.push_back(std::make_unique<Tracked>(static_cast<int>(m_items.size()), &m_log));
        return m_items[i].get();
    }

private:
    // Declared before the elements because members are destroyed in reverse order: the destructors
    // of the elements still write here.
    std::vector<int> m_log;
    std::vector<std::unique_ptr<Tracked>> m_items;
};

std::vector<CSObject*> Contents(const CSObArray& array)
{
    std::vector<CSObject*> out;
    for (std::int32_t i = 0; i < array.GetSize(); ++i)
        out.push_back(array.GetAt(i));
    return out;
}

TEST(CSObArrayTest, AutomaticGrowthGivesTheCapacitySequence)
{
    Pool pool;
    OrderedCltn array;
    // The first block holds exactly 1. After that a full array grows by an eighth of its size, but
    // at least 4: 1 + 4 = 5, and so on to 41. Then 41 / 8 = 5 gives 46, 46 / 8 = 5 gives 51, 51 /
    // 8 = 6 gives 57, and 57 / 8 = 7 gives 64.
    const std::vector<std::int32_t> expected{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64};
    std::vector<std::int32_t> seen;
    // No capacity is negative, so the first one seen is recorded as a change.
    std::int32_t last = -1;
    for (std::size_t i = 0; seen.size() < expected.size(); ++i) {
        ASSERT_TRUE(array.Add(pool[i]));
        if (array.GetCapacity() != last)
            seen.push_back(last = array.GetCapacity());
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(array.GetGrowBy(), 0);
}

TEST(CSObArrayTest, EachAppendGrowsOnlyWhenFullAndSizeZeroReleasesTheBlock)
{
    Pool pool;
    CSObArray array;
    std::vector<std::int32_t> capacities;
    for (std::size_t i = 0; i < 15; ++i) {
        array.Add(pool[i]);
        capacities.push_back(array.GetCapacity());
    }
    // Growth falls on appends 2, 6, 10 and 14, each of which finds the array full.
    EXPECT_EQ(capacities, (std::vector<std::int32_t>{1, 5, 5, 5, 5, 9, 9, 9, 9, 13, 13, 13, 13, 17, 17}));
    EXPECT_TRUE(array.SetSize(0));
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetSize(), 0);
    // With the block gone, this append allocates a first block of 1 instead of adding a step.
    array.Add(pool[0]);
    EXPECT_EQ(array.GetCapacity(), 1);
}

TEST(CSObArrayTest, AutomaticStepIsCappedAt1024)
{
    CSObArray array;
    array.SetSize(16384);  // one block of exactly 16384
    array.SetSize(16385);  // step 16384 / 8 = 2048, lowered to 1024
    EXPECT_EQ(array.GetCapacity(), 16384 + 1024);
}

TEST(CSObArrayTest, SetSizeGrowsByStepOrToTheNewSizeAndZeroesExposedSlots)
{
    Pool pool;
    CSObArray array;
    // A first block is exactly as large as requested and shrinking keeps it, which leaves two
    // spare slots for the growth below.
    array.SetSize(5);
    array.SetSize(3);  // size 3, capacity 5
    for (std::int32_t i = 0; i < 3; ++i)
        array.SetAt(i, pool[static_cast<std::size_t>(i)]);
    ASSERT_EQ(array.GetCapacity(), 5);

    CSObArray other;
    other.SetSize(5);
    other.SetSize(3);
    // Size 3 gives an eighth of 0, raised to the minimum step of 4.
    EXPECT_TRUE(other.SetSize(7));
    EXPECT_EQ(other.GetCapacity(), 9);  // 5 + step 4

    EXPECT_TRUE(array.SetSize(10));
    EXPECT_EQ(array.GetCapacity(), 10);  // 5 + 4 = 9 is short of 10
    EXPECT_EQ(array.GetAt(2), pool[2]);
    for (std::int32_t i = 3; i < 10; ++i)
        EXPECT_EQ(array.GetAt(i), nullptr) << i;
}

TEST(CSObArrayTest, ShrinkKeepsTheBlockAndReexposedSlotsAreZero)
{
    Pool pool;
    CSObArray array;
    for (std::size_t i = 0; i < 4; ++i)
        array.Add(pool[i]);
    const std::int32_t capacity = array.GetCapacity();
    // Slots 1 to 3 still hold the old pointers in the block, although they now lie beyond the
    // size.
    array.SetSize(1);
    EXPECT_EQ(array.GetCapacity(), capacity);
    // Fits in the existing block, so this takes the path that zeroes exposed slots without
    // allocating.
    array.SetSize(4);
    EXPECT_EQ(array.GetAt(0), pool[0]);
    EXPECT_EQ(array.GetAt(1), nullptr);
    EXPECT_EQ(array.GetAt(3), nullptr);
}

TEST(CSObArrayTest, ExplicitGrowStepIsKeptAndUsed)
{
    CSObArray array(0, 10);
    EXPECT_EQ(array.GetGrowBy(), 10);
    array.SetSize(1);
    array.SetSize(2);
    // The step does not affect the first block, which has capacity 1; the second growth gives 1 +
    // 10 = 11.
    EXPECT_EQ(array.GetCapacity(), 11);
    array.SetSize(3, -1);
    EXPECT_EQ(array.GetGrowBy(), 10);
    // The step is stored before the size is looked at, so a call that releases the block can still
    // change it.
    array.SetSize(0, 0);
    EXPECT_EQ(array.GetGrowBy(), 0);
}

TEST(CSObArrayTest, ConstructorWithInitialSizeGivesZeroSlots)
{
    CSObjectArray array(3, 0);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.GetCapacity(), 3);
    EXPECT_EQ(array.GetAt(0), nullptr);
    EXPECT_EQ(array.GetAt(2), nullptr);
}

TEST(CSObArrayTest, GetAtAndSetAtOutsideTheListFailAndChangeNothing)
{
    Pool pool;
    CSObArray array;
    array.Add(pool[0]);
    array.Add(pool[1]);
    EXPECT_TRUE(array.HasIndex(0));
    EXPECT_TRUE(array.HasIndex(1));
    // Covers just below the range, just past the end, well past it, and the lowest 32-bit value.
    for (std::int32_t bad : {-1, 2, 12, INT32_MIN}) {
        EXPECT_FALSE(array.HasIndex(bad)) << bad;
        EXPECT_THROW(array.GetAt(bad), InvalidArgumentFailure) << bad;
        EXPECT_THROW(array.SetAt(bad, pool[2]), InvalidArgumentFailure) << bad;
    }
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{pool[0], pool[1]}));
    array.SetAt(1, pool[2]);
    EXPECT_EQ(array.GetAt(1), pool[2]);
}

TEST(CSObArrayTest, InsertAtAppendsForMinusOneAndIndexesAtOrPastTheEnd)
{
    // With two elements, 2 is the first index past the end and 7 leaves a distance that must not
    // create empty slots.
    for (std::int32_t index : {-1, 2, 7}) {
        Pool pool;
        CSObArray array;
        array.Add(pool[0]);
        array.Add(pool[1]);
        array.InsertAt(pool[2], index);
        EXPECT_EQ(Contents(array), (std::vector<CSObject*>{pool[0], pool[1], pool[2]})) << index;
    }
}

TEST(CSObArrayTest, InsertAtMovesTheTailUp)
{
    Pool pool;
    CSObArray array;
    array.Add(pool[0]);
    array.Add(pool[1]);
    array.InsertAt(pool[2], 0);
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{pool[2], pool[0], pool[1]}));
    // Only the last element moves here; the two before index 2 stay where they are.
    array.InsertAt(pool[3], 2);
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{pool[2], pool[0], pool[3], pool[1]}));
}

TEST(CSObArrayTest, RemoveAtMovesTheTailDownWithoutDeleting)
{
    std::vector<int> log;
    // These live on the stack, so the array must not delete them; the empty log at the end
    // confirms that it did not.
    Tracked a(1, &log), b(2, &log), c(3, &log);
    CSObArray array;
    array.Add(&a);
    array.Add(&b);
    array.Add(&c);
    array.RemoveAt(0);
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{&b, &c}));
    array.RemoveAt(1);
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{&b}));
    EXPECT_TRUE(log.empty());
}

TEST(CSObArrayTest, OutOfBoundsRemoveDeleteAndInsertFailAndChangeNothing)
{
    std::vector<int> log;
    // Allocated on the heap because DeleteAll destroys them at the end. The third element stays on
    // the stack, since each attempt to store it must fail.
    auto* a = new Tracked(1, &log);
    auto* b = new Tracked(2, &log);
    Tracked c(3, &log);
    CSObArray array;
    array.Add(a);
    array.Add(b);
    for (std::int32_t bad : {-1, 2, 100, INT32_MIN}) {
        EXPECT_THROW(array.RemoveAt(bad), InvalidArgumentFailure) << bad;
        EXPECT_THROW(array.DeleteAt(bad), InvalidArgumentFailure) << bad;
    }
    EXPECT_THROW(array.InsertAt(&c, -2), InvalidArgumentFailure);
    EXPECT_THROW(array.SetAtGrow(-1, &c), InvalidArgumentFailure);
    EXPECT_THROW(array.SetSize(-1), InvalidArgumentFailure);
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{a, b}));
    EXPECT_TRUE(log.empty());
    array.DeleteAll();
    // Deletion runs from the last slot to the first, so id 2 is logged before id 1.
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

TEST(CSObArrayTest, FindReturnsTheFirstIdenticalPointer)
{
    Pool pool;
    CSObArray array;
    EXPECT_EQ(array.Find(pool[0]), -1);
    array.Add(pool[1]);
    array.Add(pool[0]);
    array.Add(pool[0]);
    EXPECT_EQ(array.Find(pool[0]), 1);
    EXPECT_EQ(array.Find(pool[2]), -1);
    // Null is compared like any other pointer, and this array has no null slot to match.
    EXPECT_EQ(array.Find(nullptr), -1);
}

TEST(CSObArrayTest, RemoveWithoutDeletionTakesOnlyTheFirstOccurrence)
{
    Pool pool;
    CSObArray array;
    array.Add(pool[0]);
    array.Add(pool[1]);
    array.Add(pool[0]);
    array.Remove(pool[0], kFalse16);
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{pool[1], pool[0]}));
    // The element is not in the array, so the deletion flag has no effect and the pool still owns
    // it.
    array.Remove(pool[5], kTrue16);
    EXPECT_EQ(array.GetSize(), 2);
}

TEST(CSObArrayTest, RemoveWithDeletionDestroysTheElement)
{
    std::vector<int> log;
    Tracked keep(1, &log);
    CSObArray array;
    array.Add(&keep);
    array.Add(new Tracked(2, &log));
    // The argument is read from the array before the call starts, so Remove searches for the
    // pointer itself, not for index 1.
    array.Remove(array.GetAt(1), kTrue16);
    EXPECT_EQ(log, (std::vector<int>{2}));
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{&keep}));
}

TEST(CSObArrayTest, DeleteAtOnANullSlotLeavesTheSize)
{
    std::vector<int> log;
    CSObArray array;
    array.Add(nullptr);
    array.Add(new Tracked(7, &log));
    // The null slot stays, so the tracked element is still at index 1 for the next deletion.
    array.DeleteAt(0);
    EXPECT_EQ(array.GetSize(), 2);
    array.DeleteAt(1);
    EXPECT_EQ(array.GetSize(), 1);
    EXPECT_EQ(log, (std::vector<int>{7}));
}

TEST(CSObArrayTest, DeleteAllSkipsNullsDestroysFromLastToFirstAndKeepsTheStep)
{
    std::vector<int> log;
    CSObArray array(0, 6);
    array.Add(new Tracked(1, &log));
    array.Add(nullptr);
    array.Add(new Tracked(2, &log));
    array.Add(new Tracked(3, &log));
    EXPECT_TRUE(array.DeleteAll());
    // Four slots give three entries, because the null slot logs nothing.
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), 0);
    // DeleteAll ends by setting the size to 0 with the default argument, which keeps the step.
    EXPECT_EQ(array.GetGrowBy(), 6);
}

TEST(CSObArrayTest, DestroyingANonEmptyArrayLeavesTheElements)
{
    std::vector<int> log;
    Tracked a(1, &log);
    {
        // The inner scope destroys the array while its element is alive. The same pointer is
        // listed twice, so an array that deleted its elements would reach it twice.
        OrderedCltn array;
        array.Add(&a);
        array.Add(&a);
    }
    EXPECT_TRUE(log.empty());
}

TEST(CSObArrayTest, RemoveAllReleasesTheBlockWithoutDeleting)
{
    std::vector<int> log;
    Tracked a(1, &log);
    CSObArray array;
    array.Add(&a);
    EXPECT_TRUE(array.RemoveAll());
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_TRUE(log.empty());
}

TEST(CSObArrayTest, SetAtGrowStoresInPlaceOrGrows)
{
    Pool pool;
    CSObArray array;
    // Growing from empty to index 3 makes four slots, and the three that were skipped must read as
    // null.
    array.SetAtGrow(3, pool[3]);
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{nullptr, nullptr, nullptr, pool[3]}));
    array.SetAtGrow(1, pool[1]);
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{nullptr, pool[1], nullptr, pool[3]}));
}

TEST(CSObArrayTest, FreeExtraShrinksTheBlockToTheSize)
{
    Pool pool;
    CSObArray array;
    for (std::size_t i = 0; i < 3; ++i)
        array.Add(pool[i]);
    // The appends gave capacities 1, 5 and 5, so two slots are spare.
    ASSERT_EQ(array.GetCapacity(), 5);
    array.FreeExtra();
    EXPECT_EQ(array.GetCapacity(), 3);
    EXPECT_EQ(Contents(array), (std::vector<CSObject*>{pool[0], pool[1], pool[2]}));
    array.SetSize(0);
    array.SetSize(2);
    array.SetSize(0);
    // Size and capacity are both 0 here, so the call returns at once, and the append that follows
    // starts with a block of 1.
    array.FreeExtra();
    EXPECT_EQ(array.GetCapacity(), 0);
    array.Add(pool[0]);
    EXPECT_EQ(array.GetCapacity(), 1);
}

TEST(CSObArrayTest, CopyHoldsTheSameObjects)
{
    Pool pool;
    CSObArray source;
    source.Add(pool[0]);
    source.Add(nullptr);
    source.Add(pool[1]);
    CSObArray copy;
    copy.Add(pool[4]);
    // Replaces the element already held and carries over the null slot in the middle.
    copy.Copy(source);
    EXPECT_EQ(Contents(copy), Contents(source));
    // Copying an array onto itself must leave its contents as they are.
    copy.Copy(copy);
    EXPECT_EQ(Contents(copy), Contents(source));
}

}  // namespace
}  // namespace movrel
