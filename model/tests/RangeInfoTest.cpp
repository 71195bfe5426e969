/*
 * Checks how a list of field ranges handles positions, ownership and field pointers. The ranges
 * are heap objects that log an id on destruction, so a test can tell who destroyed which range,
 * and in what order. Adding hands a range to the list, removing hands it back to the caller, and
 * the fields stay with whoever made them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "containers/InvalidArgumentFailure.h"
#include "model/RangeInfo.h"

namespace movrel {
namespace {

// A range that logs its id when destroyed.
class TrackedRange : public FieldRange {
public:
    // The log is borrowed and written to by the destructor, so it must outlive the range. The
    // tests declare it before the RangeInfo, since locals are destroyed in reverse order.
    TrackedRange(int id, std::vector<int>* log, FieldDefinition* field = nullptr)
        : FieldRange(field, opcode::kEqual, kFalse16, kFalse16), m_nId(id), m_pLog(log)
    {}
    ~TrackedRange() override { m_pLog->push_back(m_nId); }

private:
    int m_nId;
    std::vector<int>* m_pLog;
};

// Returns borrowed pointers, so comparisons go by identity and order. They dangle once the list
// deletes its ranges.
std::vector<FieldRange*> Contents(const RangeInfo& ranges)
{
    std::vector<FieldRange*> out;
    for (std::int32_t i = 0; i < ranges.GetSize(); ++i)
        out.push_back(ranges.GetAt(i));
    return out;
}

TEST(RangeInfoTest, GetAtOutsideTheListGivesNone)
{
    std::vector<int> log;
    RangeInfo ranges;
    EXPECT_EQ(ranges.GetAt(0), nullptr);
    ranges.Add(new TrackedRange(1, &log));
    ranges.Add(new TrackedRange(2, &log));
    // With two ranges, 2 is the first index past the end. Reading outside the list yields null,
    // whereas RemoveAt throws.
    for (std::int32_t index : {-1, 2, 12, INT32_MIN, INT32_MAX})
        EXPECT_EQ(ranges.GetAt(index), nullptr) << index;
    EXPECT_NE(ranges.GetAt(1), nullptr);
}

TEST(RangeInfoTest, InsertAtAppendsForMinusOneAndOtherwiseGoesBefore)
{
    std::vector<int> log;
    RangeInfo ranges;
    auto* a = new TrackedRange(1, &log);
    auto* b = new TrackedRange(2, &log);
    auto* c = new TrackedRange(3, &log);
    auto* d = new TrackedRange(4, &log);
    ranges.Add(a);
    ranges.InsertAt(b, -1);
    ranges.InsertAt(c, 0);
    // A position past the end appends: the list grows as a, then a b, then c a b, then c a b d.
    ranges.InsertAt(d, 50);
    EXPECT_EQ(Contents(ranges), (std::vector<FieldRange*>{c, a, b, d}));
    // Only -1 stands for the end. The throw must come before any insertion, or c would be in the
    // list twice and be deleted twice.
    EXPECT_THROW(ranges.InsertAt(c, -2), InvalidArgumentFailure);
    EXPECT_EQ(ranges.GetSize(), 4);
}

TEST(RangeInfoTest, NullRangesAreNotAdded)
{
    RangeInfo ranges;
    ranges.Add(nullptr);
    ranges.InsertAt(nullptr, 0);
    EXPECT_EQ(ranges.GetSize(), 0);
}

TEST(RangeInfoTest, RemoveHandsTheRangeBackAndIgnoresStrangers)
{
    std::vector<int> log;
    RangeInfo ranges;
    auto* a = new TrackedRange(1, &log);
    auto* b = new TrackedRange(2, &log);
    TrackedRange stranger(9, &log);
    ranges.Add(a);
    ranges.Add(b);
    ranges.Remove(&stranger);
    EXPECT_EQ(ranges.GetSize(), 2);
    ranges.Remove(a);
    EXPECT_EQ(Contents(ranges), (std::vector<FieldRange*>{b}));
    EXPECT_TRUE(log.empty());
    // The list no longer owns a, so the test must delete it. The empty log above shows that Remove
    // did not.
    delete a;
    ranges.RemoveAt(0);
    EXPECT_EQ(ranges.GetSize(), 0);
    delete b;
    // The stranger is still alive here, so its 9 is not in the log yet.
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST(RangeInfoTest, RemoveAtOutsideTheListFailsAndChangesNothing)
{
    std::vector<int> log;
    RangeInfo ranges;
    ranges.Add(new TrackedRange(1, &log));
    // Index 1 equals the size and is already out of range. Unlike InsertAt, RemoveAt gives -1 no
    // special meaning.
    EXPECT_THROW(ranges.RemoveAt(1), InvalidArgumentFailure);
    EXPECT_THROW(ranges.RemoveAt(-1), InvalidArgumentFailure);
    EXPECT_EQ(ranges.GetSize(), 1);
}

TEST(RangeInfoTest, DestroyingTheListDestroysEveryRangeOnceFromLastToFirstAndLeavesTheFields)
{
    std::vector<int> log;
    FieldDefinition field;
    field.SetName(u"Qty");
    {
        // The inner scope ends the list while log and field are still alive to be inspected. A
        // range destroyed twice would add a fourth id.
        RangeInfo ranges;
        for (int id = 1; id <= 3; ++id) {
            auto* range = new TrackedRange(id, &log, &field);
            range->AddValue(u"1");
            range->AddValue(u"2");
            ranges.Add(range);
        }
    }
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(field.Name(), u"Qty");
}

TEST(RangeInfoTest, DeleteAllEmptiesTheList)
{
    std::vector<int> log;
    RangeInfo ranges;
    ranges.Add(new TrackedRange(1, &log));
    ranges.Add(new TrackedRange(2, &log));
    ranges.DeleteAll();
    EXPECT_EQ(ranges.GetSize(), 0);
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

TEST(RangeInfoTest, ForgettingFieldsLeavesNoRangePointingAtThem)
{
    FieldDefinition country, amount;
    RangeInfo ranges;
    ranges.Add(new FieldRange(&country, opcode::kEqual, kFalse16, kFalse16));
    ranges.Add(new FieldRange(&amount, opcode::kEqual, kFalse16, kFalse16));
    ranges.Add(new FieldRange(&country, opcode::kOneOf, kFalse16, kFalse16));
    // Both fields are default-built and alike, so only the address tells them apart. The two
    // ranges on country lose their pointer but stay in the list.
    ranges.ForgetField(&country);
    EXPECT_EQ(ranges.GetAt(0)->Field(), nullptr);
    EXPECT_EQ(ranges.GetAt(1)->Field(), &amount);
    EXPECT_EQ(ranges.GetAt(2)->Field(), nullptr);
    ranges.ForgetAllFields();
    EXPECT_EQ(ranges.GetAt(1)->Field(), nullptr);
    EXPECT_EQ(ranges.GetAt(1)->Operation(), opcode::kEqual);
}

}  // namespace
}  // namespace movrel
