// Browse values of 100,000 entries: the first drop-down of a value box after
// a range is loaded, and opening the Browse Data window, each beside the
// plain Qt widget filled with the same distinct texts.
#include <QComboBox>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "dialogs/BrowseListBoxData.h"
#include "dialogs/VCBrowseDataDialog.h"
#include "model/FieldDefinition.h"
#include "platform/ui/ComboBox.h"

namespace {

using movrel::BrowseListBoxData;
using movrel::FieldDefinition;

// Distinct texts in no particular order: "Customer 7919", "Customer 15838" ...
QStringList DistinctTexts(int count)
{
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts.append(QStringLiteral("Customer %1").arg((static_cast<qint64>(i) * 7919) % count));
    return texts;
}

std::unique_ptr<FieldDefinition> StringField(const QStringList& texts)
{
    auto field = std::make_unique<FieldDefinition>();
    field->SetName(u"Customer");
    field->SetType(movrel::typecode::kString);
    field->SetSizeInBytes(40);
    for (const QString& text : texts)
        field->AddBrowseValue(movrel::BrowseValueBlock::FromText(text.toStdU16String(), 40));
    return field;
}

// count values, half of them the upper-case twin of the value before.
QStringList CaseDuplicateTexts(int count)
{
    const QStringList distinct = DistinctTexts(count / 2);
    QStringList texts;
    texts.reserve(count);
    for (const QString& text : distinct) {
        texts.append(text);
        texts.append(text.toUpper());
    }
    return texts;
}

const FieldDefinition& Field(int count, bool caseDuplicates)
{
    static std::unique_ptr<FieldDefinition> fields[2];
    static int counts[2] = {0, 0};
    auto& field = fields[caseDuplicates ? 1 : 0];
    if (!field || counts[caseDuplicates ? 1 : 0] != count) {
        field = StringField(caseDuplicates ? CaseDuplicateTexts(count) : DistinctTexts(count));
        counts[caseDuplicates ? 1 : 0] = count;
    }
    return *field;
}

// From "drop-down about to open" until the list is filled, for the first
// drop-down after a range was loaded (the display texts are made anew).
void ValueBoxDropDown(benchmark::State& state, bool caseDuplicates)
{
    const FieldDefinition& field = Field(static_cast<int>(state.range(0)), caseDuplicates);
    movrel::ui::ComboBox box(true);
    BrowseListBoxData data;
    QObject::connect(&box, &movrel::ui::ComboBox::dropDownAboutToOpen, [&] { data.FillComboBox(box); });
    for (auto _ : state) {
        state.PauseTiming();
        box.clear();
        data.SetField(nullptr);
        data.SetField(&field);
        state.ResumeTiming();
        emit box.dropDownAboutToOpen();
    }
    state.counters["entries"] = box.count();
}

void BM_ValueBoxDropDown(benchmark::State& state)
{
    ValueBoxDropDown(state, false);
}
BENCHMARK(BM_ValueBoxDropDown)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ValueBoxDropDownCaseDuplicates(benchmark::State& state)
{
    ValueBoxDropDown(state, true);
}
BENCHMARK(BM_ValueBoxDropDownCaseDuplicates)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlainComboBoxFill(benchmark::State& state)
{
    const QStringList texts = DistinctTexts(static_cast<int>(state.range(0)));
    QComboBox box;
    box.setEditable(true);
    for (auto _ : state) {
        state.PauseTiming();
        box.clear();
        state.ResumeTiming();
        box.addItems(texts);
    }
    state.counters["entries"] = box.count();
}
BENCHMARK(BM_PlainComboBoxFill)->Arg(100000)->Unit(benchmark::kMillisecond);

// Construction, show and first paint of the Browse Data window.
void BrowseDataOpen(benchmark::State& state, bool caseDuplicates)
{
    const FieldDefinition& field = Field(static_cast<int>(state.range(0)), caseDuplicates);
    std::optional<movrel::VCBrowseDataDialog> dialog;
    for (auto _ : state) {
        dialog.emplace(&field, nullptr);
        dialog->show();
        dialog->repaint();
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}

void BM_BrowseDataOpen(benchmark::State& state)
{
    BrowseDataOpen(state, false);
}
BENCHMARK(BM_BrowseDataOpen)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BrowseDataOpenCaseDuplicates(benchmark::State& state)
{
    BrowseDataOpen(state, true);
}
BENCHMARK(BM_BrowseDataOpenCaseDuplicates)->Arg(100000)->Unit(benchmark::kMillisecond);

// A sorted QListWidget of the same size as the window's list, filled,
// shown and painted.
void BM_PlainSortedListFill(benchmark::State& state)
{
    const QStringList texts = DistinctTexts(static_cast<int>(state.range(0)));
    std::optional<QListWidget> list;
    for (auto _ : state) {
        list.emplace();
        list->resize(220, 160);
        list->setSortingEnabled(true);
        list->addItems(texts);
        list->show();
        list->repaint();
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainSortedListFill)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
