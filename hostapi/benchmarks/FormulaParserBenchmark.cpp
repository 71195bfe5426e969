// Reading a selection text back and writing SQL against writing the text:
// BM_ParseFormula reads the text that BM_BuildSelectionText writes for the
// same ranges, and BM_ToSql writes the SQL of the same conditions, so that
// the times compare directly (BM_ToSqlShownValues with the values as the
// dialog shows them). en_US is pinned so that every machine
// writes the same text.
#include <benchmark/benchmark.h>

#include "hostapi/FormulaParser.h"
#include "hostapi/ToSql.h"
#include "model/SelectionText.h"
#include "platform/locale/UserLocale.h"
#include "text/Utf.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace movrel {
namespace {

std::u16string Widened(const std::string& text)
{
    return text::Utf16FromUtf8(text).value_or(std::u16string());
}

struct Kind {
    const char16_t* name;
    FieldType type;
    std::vector<OperationCode> operations;
    std::u16string (*value)(int);
};

std::u16string StringValue(int n)
{
    static const char* const kStems[] = {"USA", "Canada", "O\"Brien", "Deutschland", "New Zealand AND more"};
    return Widened(std::string(kStems[n % 5]) + " " + std::to_string(n));
}

std::u16string AmountValue(int n)
{
    return Widened(std::to_string(n % 100000) + "." + std::to_string(10 + n % 90));
}

std::u16string NumberValue(int n)
{
    return Widened(n % 2 == 0 ? std::to_string(n) : "-" + std::to_string(n % 1000) + ".25");
}

std::u16string DateValue(int n)
{
    return Widened(std::to_string(1990 + n % 30) + ", " + std::to_string(1 + n % 12) + ", " +
                   std::to_string(1 + n % 28));
}

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {u"Country", FieldType::String, {1, 2, 9, 13, 15, 16, 17}, StringValue},
        {u"Amount", FieldType::Currency, {1, 3, 5, 7, 8}, AmountValue},
        {u"Qty", FieldType::Number, {1, 4, 6, 7, 10}, NumberValue},
        {u"OrderDate", FieldType::Date, {1, 5, 7, 8}, DateValue},
    };
    return kinds;
}

int ValuesFor(OperationCode op, int index)
{
    if (op == opcode::kInRange || op == opcode::kNotInRange)
        return 2;
    if (op == opcode::kOneOf || op == opcode::kNotOneOf || (op >= opcode::kStartWith && op <= opcode::kNotLike))
        return 1 + index % 3;
    return 1;
}

struct Workload {
    std::vector<std::unique_ptr<FieldDefinition>> records;
    RangeInfo ranges;
    QList<Field> fields;
};

std::unique_ptr<Workload> MixedRanges(int count)
{
    auto work = std::make_unique<Workload>();
    for (const Kind& kind : Kinds()) {
        work->records.push_back(std::make_unique<FieldDefinition>());
        work->records.back()->SetName(kind.name);
        work->records.back()->SetType(static_cast<FieldTypeCode>(kind.type) - 1);
        work->fields.append(Field(QString::fromUtf16(kind.name), kind.type));
    }
    for (int i = 0; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) % Kinds().size();
        const Kind& kind = Kinds()[k];
        const OperationCode op = kind.operations[static_cast<std::size_t>(i / 4) % kind.operations.size()];
        auto* range = new FieldRange(work->records[k].get(), op, kTrue16, kTrue16);
        for (int v = 0; v < ValuesFor(op, i); ++v)
            range->AddValue(kind.value(i / 4 + v));
        work->ranges.Add(range);
    }
    return work;
}

void BM_BuildSelectionText(benchmark::State& state)
{
    platform::ScopedUserLocale locale("en_US");
    const auto work = MixedRanges(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::u16string text;
        BuildSelectionText(work->ranges, 0, text);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The text and the fields of the same ranges as BM_BuildSelectionText, with
// a check that the text reads back whole.
struct ParseInput {
    QString text;
    QList<Field> fields;
};

std::optional<ParseInput> InputFor(benchmark::State& state)
{
    const auto work = MixedRanges(static_cast<int>(state.range(0)));
    const std::u16string built = BuildSelectionText(work->ranges, 0);
    ParseInput input{QString::fromUtf16(built.data(), static_cast<qsizetype>(built.size())), work->fields};
    if (parseFormula(input.text, input.fields).size() != state.range(0)) {
        state.SkipWithError("the text does not read back into as many conditions");
        return std::nullopt;
    }
    return input;
}

// The reading alone times the conditions it gives, which are the caller's
// and are destroyed with the timer stopped; withDestruction counts both.
void TimeParseFormula(benchmark::State& state, bool withDestruction)
{
    platform::ScopedUserLocale locale("en_US");
    const std::optional<ParseInput> input = InputFor(state);
    if (!input)
        return;
    for (auto _ : state) {
        QList<Condition> conditions = parseFormula(input->text, input->fields);
        benchmark::DoNotOptimize(conditions.data());
        benchmark::ClobberMemory();
        if (!withDestruction) {
            state.PauseTiming();
            conditions = {};
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseFormula(benchmark::State& state)
{
    TimeParseFormula(state, false);
}

void BM_ParseFormulaAndDestroy(benchmark::State& state)
{
    TimeParseFormula(state, true);
}

// The same conditions with their numbers, amounts and dates as the dialog
// shows them in en_US ("1,234.50", "$12,345.67", "1/31/2004"): what a host
// passes on from the dialog, read by the locale readers all the way.
QString ShownText(FieldType type, const QString& plain)
{
    std::optional<std::u16string> shown;
    if (type == FieldType::Number)
        shown = platform::FormatLocaleNumber(plain.toStdString());
    else if (type == FieldType::Currency)
        shown = platform::FormatLocaleCurrency(plain.toStdString());
    else if (type == FieldType::Date) {
        const QStringList parts = plain.split(QLatin1Char(','));
        if (parts.size() == 3)
            shown = platform::FormatLocaleShortDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    }
    return shown ? QString::fromStdU16String(*shown) : plain;
}

// The conditions of the same ranges as SQL for SQLite, their values as the
// selection text writes them or, when shown, as the dialog shows them. A
// formula expression has no SQL; the workload's expressions compare for
// equality here instead.
void TimeToSql(benchmark::State& state, bool shown)
{
    platform::ScopedUserLocale locale("en_US");
    const std::optional<ParseInput> input = InputFor(state);
    if (!input)
        return;
    QList<Condition> conditions = parseFormula(input->text, input->fields);
    for (Condition& condition : conditions) {
        if (condition.operation == Operation::Expression)
            condition.operation = Operation::Equal;
        if (!shown)
            continue;
        const auto field = std::find_if(input->fields.begin(), input->fields.end(),
                                        [&](const Field& f) { return f.name == condition.field; });
        for (QVariant& value : condition.values)
            value = ShownText(field->type, value.toString());
    }
    const QList<SqlColumn> columns(input->fields.begin(), input->fields.end());
    for (auto _ : state) {
        SqlWhere sql = toSql(conditions, columns, SqlDialect::Sqlite);
        benchmark::DoNotOptimize(sql.where.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ToSql(benchmark::State& state)
{
    TimeToSql(state, false);
}

void BM_ToSqlShownValues(benchmark::State& state)
{
    TimeToSql(state, true);
}

BENCHMARK(BM_BuildSelectionText)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseFormula)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseFormulaAndDestroy)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToSql)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToSqlShownValues)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace movrel
