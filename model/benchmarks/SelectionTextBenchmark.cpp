// The cost of the selection text against a baseline that only concatenates
// the same output pieces into one string. Every case pins en_US so that the
// amounts, numbers and dates read the same way on every machine.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "model/SelectionText.h"
#include "platform/locale/UserLocale.h"
#include "text/Utf.h"

namespace movrel {
namespace {

// The inputs here are ASCII, so each UTF-8 byte becomes one UTF-16 unit. A conversion that gives
// no value becomes an empty string instead of stopping the benchmark.
std::u16string Widened(const std::string& text)
{
    return text::Utf16FromUtf8(text).value_or(std::u16string());
}

// Value texts vary with their position, so that no two ranges read alike.
std::u16string StringValue(int n)
{
    // One stem holds a double quote, so that a quote inside a value also goes through the literal
    // formatting. With n = 7 the index is 2 and the text is O"Brien 7.
    static const char* const kStems[] = {"USA", "Canada", "O\"Brien", "Deutschland", "New Zealand"};
    return Widened(std::string(kStems[n % 5]) + " " + std::to_string(n));
}

// Cycles through four ways an amount may be typed: n = 4 gives "4.14", n = 5 "$6,000.15", n = 6
// "-6" and n = 7 "7".
std::u16string CurrencyValue(int n)
{
    const std::string units = std::to_string(n % 100000);
    // The sum lies in 10..99, so the cents have two digits without any padding.
    const std::string cents = std::to_string(10 + n % 90);
    switch (n % 4) {
    case 0:
        return Widened(units + "." + cents);
    case 1:
        return Widened("$" + std::to_string(1 + n % 9) + ",000." + cents);
    case 2:
        return Widened("-" + units);
    default:
        return Widened(units);
    }
}

// Cycles through a whole number, a fraction and a negative: n = 3 gives "3", n = 4 "4.25" and n =
// 5 "-5". When n is a multiple of 77 in the last case, the text is "-0".
std::u16string NumberValue(int n)
{
    switch (n % 3) {
    case 0:
        return Widened(std::to_string(n));
    case 1:
        return Widened(std::to_string(n % 1000) + ".25");
    default:
        return Widened("-" + std::to_string(n % 77));
    }
}

// Year, month and day as unpadded numbers: n = 31 gives "1991, 8, 4". Days stop at 28, so the date
// exists in whichever month it is paired with.
std::u16string DateValue(int n)
{
    return Widened(std::to_string(1990 + n % 30) + ", " + std::to_string(1 + n % 12) + ", " +
                   std::to_string(1 + n % 28));
}

// What the dialog stores when the user picks from the value boxes' lists:
// the display texts of browse values in en_US.
std::u16string PickedNumberValue(int n)
{
    // The middle group lies in 100..999, which keeps the grouping well formed without padding: n =
    // 12 gives "4,112.22".
    return Widened(std::to_string(1 + n % 9) + "," + std::to_string(100 + n % 900) + "." + std::to_string(10 + n % 90));
}

std::u16string PickedAmountValue(int n)
{
    return u"$" + PickedNumberValue(n);
}

std::u16string PickedDateValue(int n)
{
    // Month first, as en_US writes short dates; the day again stays within 28.
    return Widened(std::to_string(1 + n % 12) + "/" + std::to_string(1 + n % 28) + "/" + std::to_string(1990 + n % 30));
}

std::u16string PickedDateTimeValue(int n)
{
    // Minutes start at 10 and seconds are one digit after a written zero, so both have two digits:
    // n = 13 gives "2/14/2003 2:23:03 PM".
    return PickedDateValue(n) + Widened(" " + std::to_string(1 + n % 12) + ":" + std::to_string(10 + n % 50) + ":0" +
                                        std::to_string(n % 10) + (n % 2 == 0 ? " AM" : " PM"));
}

// A field to create, the operation codes its ranges cycle through, and the generator of its value
// texts. MixedRanges relies on the operations not being empty, since it takes an index modulo
// their count.
struct FieldKind {
    FieldTypeCode type;
    const char* name;
    std::vector<OperationCode> operations;
    std::u16string (*value)(int);
};

using FieldKinds = std::vector<FieldKind>;

// Values in typed form. The table is built on the first call and lives until the program ends, so
// the returned reference stays valid.
const FieldKinds& TypedKinds()
{
    static const FieldKinds kinds = {
        {typecode::kString, "Country", {1, 2, 9, 13, 15, 16}, StringValue},
        {typecode::kCurrency, "Amount", {1, 3, 5, 7, 8}, CurrencyValue},
        {typecode::kNumber, "Qty", {1, 4, 6, 7, 10}, NumberValue},
        {typecode::kDate, "OrderDate", {1, 5, 7, 8}, DateValue},
    };
    return kinds;
}

// Uses the display-text generators for amounts, numbers, dates and date-times; strings have the
// same form in both tables.
const FieldKinds& PickedKinds()
{
    static const FieldKinds kinds = {
        {typecode::kString, "Country", {1, 9}, StringValue},
        {typecode::kCurrency, "Amount", {1, 7}, PickedAmountValue},
        {typecode::kNumber, "Qty", {1, 7, 10}, PickedNumberValue},
        {typecode::kDate, "OrderDate", {1, 5, 7}, PickedDateValue},
        {typecode::kDateTime, "Shipped", {1, 9}, PickedDateTimeValue},
    };
    return kinds;
}

// The number of values a range needs: two bounds for 7 and 8, a list of one to three for 9, 10 and
// 13 to 16, otherwise one. Operation 9 at index 5 gets 1 + 5 % 3 = 3 values.
int ValuesFor(OperationCode op, int index)
{
    if (op == 7 || op == 8)
        return 2;
    if (op == 9 || op == 10 || (op >= 13 && op <= 16))
        return 1 + index % 3;
    return 1;
}

// The ranges, and the pieces of their text in the order the text holds them.
struct Workload {
    // The ranges keep raw pointers to these definitions. Holding each one on the heap keeps its
    // address fixed while the vector grows, and declaring the vector before the ranges means it is
    // destroyed after them.
    std::vector<std::unique_ptr<FieldDefinition>> fields;
    RangeInfo ranges;
    std::vector<std::u16string> pieces;
};

// Writes out by hand what BuildSelectionText must produce for one range, so a change to that
// text's format needs the same change here. The doubled spaces count, because the comparison is
// exact: a negated list reads "NOT ( {Qty} IN  [ a,b ]  )", with a and b standing for the
// literals.
void AddPieces(Workload& work, const FieldRange& range, bool first)
{
    const OperationCode op = range.Operation();
    const FieldTypeCode type = range.Field()->Type();
    // These codes share the operator text of 7, 9, 13 and 15 and differ by the NOT wrapper. Code 2
    // is not among them, as it has an operator of its own.
    const bool negated = op == 8 || op == 10 || op == 14 || op == 16;
    auto& p = work.pieces;
    if (!first)
        p.emplace_back(u" AND ");
    if (negated)
        p.emplace_back(u"NOT ( ");
    p.push_back(u"{" + range.Field()->Name() + u"}");
    switch (op) {
    case 1:
        p.emplace_back(u" = ");
        break;
    case 3:
        p.emplace_back(u" < ");
        break;
    case 2:
        p.emplace_back(u" <> ");
        break;
    case 4:
        p.emplace_back(u" >= ");
        break;
    case 5:
        p.emplace_back(u" > ");
        break;
    case 6:
        p.emplace_back(u" <= ");
        break;
    case 13:
    case 14:
        p.emplace_back(u" STARTSWITH ");
        break;
    case 15:
    case 16:
        p.emplace_back(u" LIKE ");
        break;
    default:
        p.emplace_back(u" IN ");
        break;
    }
    // The two-bound operations write "a TO b" without brackets, although they share IN with the
    // lists.
    if (op == 7 || op == 8) {
        p.push_back(FormatValueLiteral(type, range.ValueAt(0)->Text()));
        p.emplace_back(u" TO ");
        p.push_back(FormatValueLiteral(type, range.ValueAt(1)->Text()));
    } else if (op <= 6) {
        p.push_back(FormatValueLiteral(type, range.ValueAt(0)->Text()));
    } else {
        p.emplace_back(u" [ ");
        for (std::int32_t i = 0; i < range.ValueCount(); ++i) {
            if (i > 0)
                p.emplace_back(u",");
            p.push_back(FormatValueLiteral(type, range.ValueAt(i)->Text()));
        }
        p.emplace_back(u" ] ");
    }
    if (negated)
        p.emplace_back(u" )");
}

// Deals the ranges out to the kinds in turn. One field is made per kind, in the same order, so
// that index k means the same in both vectors.
std::unique_ptr<Workload> MixedRanges(const FieldKinds& kinds, int count)
{
    auto work = std::make_unique<Workload>();
    for (const FieldKind& kind : kinds) {
        work->fields.push_back(std::make_unique<FieldDefinition>());
        work->fields.back()->SetName(Widened(kind.name));
        work->fields.back()->SetType(kind.type);
    }
    for (int i = 0; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) % kinds.size();
        const FieldKind& kind = kinds[k];
        // Dividing by 4 moves to the next operation after four ranges. With the typed kinds, i = 9
        // picks Amount and its third operation, 5, with the value text "-2".
        const OperationCode op = kind.operations[static_cast<std::size_t>(i / 4) % kind.operations.size()];
        // Nothing here deletes the range: it is handed to ranges.Add and still read by AddPieces
        // afterwards, so it must stay alive past that call.
        auto* range = new FieldRange(work->fields[k].get(), op, kTrue16, kTrue16);
        for (int v = 0; v < ValuesFor(op, i); ++v)
            range->AddValue(kind.value(i / 4 + v));
        work->ranges.Add(range);
        AddPieces(*work, *range, i == 0);
    }
    return work;
}

// One range with many values, so that the time goes into the list and not into field names and
// operators.
std::unique_ptr<Workload> OneLongList(int count)
{
    auto work = std::make_unique<Workload>();
    work->fields.push_back(std::make_unique<FieldDefinition>());
    work->fields.back()->SetName(u"Customer");
    work->fields.back()->SetType(typecode::kString);
    auto* range = new FieldRange(work->fields.back().get(), opcode::kOneOf, kTrue16, kTrue16);
    for (int i = 0; i < count; ++i) {
        range->AddValue(Widened("Customer " + std::to_string(i)));
    }
    work->ranges.Add(range);
    AddPieces(*work, *range, true);
    return work;
}

std::u16string Concatenated(const std::vector<std::u16string>& pieces)
{
    std::u16string out;
    for (const std::u16string& piece : pieces)
        out += piece;
    return out;
}

// Times BuildSelectionText once its output has been found equal to the joined pieces; otherwise
// the two benchmarks would compare different work. The check runs before the loop and so is not
// timed.
void RunSelectionText(benchmark::State& state, const Workload& work, std::int64_t items)
{
    if (BuildSelectionText(work.ranges, 0) != Concatenated(work.pieces)) {
        state.SkipWithError("selection text and baseline pieces differ");
        return;
    }
    for (auto _ : state) {
        // A new string per iteration makes its allocations part of the cost, as they are in the
        // baseline.
        std::u16string text;
        BuildSelectionText(work.ranges, 0, text);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

// The literals were formatted when the pieces were made, so this measures appending alone.
void RunBaseline(benchmark::State& state, const Workload& work, std::int64_t items)
{
    for (auto _ : state) {
        std::u16string text;
        for (const std::u16string& piece : work.pieces)
            text += piece;
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_SelectionText_Ranges(benchmark::State& state)
{
    // The locale is pinned before the workload is built, because the pieces are formatted there,
    // and stays pinned through the timed loop.
    platform::ScopedUserLocale locale("en_US");
    const auto work = MixedRanges(TypedKinds(), static_cast<int>(state.range(0)));
    RunSelectionText(state, *work, state.range(0));
}

void BM_Baseline_Ranges(benchmark::State& state)
{
    platform::ScopedUserLocale locale("en_US");
    const auto work = MixedRanges(TypedKinds(), static_cast<int>(state.range(0)));
    RunBaseline(state, *work, state.range(0));
}

// Ranges whose values were picked from the lists, so that they are display
// texts the locale reads.
void BM_SelectionText_Picked(benchmark::State& state)
{
    platform::ScopedUserLocale locale("en_US");
    const auto work = MixedRanges(PickedKinds(), static_cast<int>(state.range(0)));
    RunSelectionText(state, *work, state.range(0));
}

void BM_Baseline_Picked(benchmark::State& state)
{
    platform::ScopedUserLocale locale("en_US");
    const auto work = MixedRanges(PickedKinds(), static_cast<int>(state.range(0)));
    RunBaseline(state, *work, state.range(0));
}

void BM_SelectionText_OneOf(benchmark::State& state)
{
    platform::ScopedUserLocale locale("en_US");
    const auto work = OneLongList(static_cast<int>(state.range(0)));
    RunSelectionText(state, *work, state.range(0));
}

void BM_Baseline_OneOf(benchmark::State& state)
{
    platform::ScopedUserLocale locale("en_US");
    const auto work = OneLongList(static_cast<int>(state.range(0)));
    RunBaseline(state, *work, state.range(0));
}

// Each text benchmark has a baseline with the same arguments, so their times can be set side by
// side. Two sizes show whether the cost grows in line with the number of ranges.
BENCHMARK(BM_SelectionText_Ranges)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_Ranges)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionText_Picked)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_Picked)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionText_OneOf)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_OneOf)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace movrel
