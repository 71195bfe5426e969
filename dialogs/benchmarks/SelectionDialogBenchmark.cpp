// Opening the selection dialog for 50 ranges (construction, show and the
// first paint) beside a plain QDialog with the same widgets at the same
// places and a QTabBar of 51 tabs made by hand; and opening it on one "is
// one of" range of many values, distinct or in case pairs.
#include "automation/CVQuarrinCtrl.h"
#include "dialogs/VSelectRangeDialog.h"
#include "model/FieldDefinition.h"
#include "model/FieldRange.h"
#include "platform/ui/TemplateDialog.h"
#include "resources/ResourceAccess.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <benchmark/benchmark.h>
#include <vector>

namespace movrel {
namespace {

// A control with one string field and one range per field, "is one of" two values.
class FilledControl {
public:
    explicit FilledControl(int ranges) : m_control(CVQuarrinCtrl::Create())
    {
        for (int i = 0; i < ranges; ++i) {
            m_control->AppendField();
            FieldDefinition* field = m_control->Fields().FieldAt(i);
            field->SetName(u"Field " + QString::number(i + 1).toStdU16String());
            field->SetType(typecode::kString);
            FieldRange* range = m_control->AppendNewRange();
            range->SetField(field);
            range->SetOperation(opcode::kOneOf);
            range->AddValue(u"CAN");
            range->AddValue(u"USA");
        }
    }
    ~FilledControl() { m_control->Release(); }
    CVQuarrinCtrl& Control() const { return *m_control; }

private:
    CVQuarrinCtrl* m_control;
};

void OpenAndPaint(QWidget& dialog)
{
    dialog.show();
    dialog.repaint();
}

void BM_SelectionDialogOpen(benchmark::State& state)
{
    FilledControl filled(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        VSelectRangeDialog dialog(filled.Control());
        OpenAndPaint(dialog);
    }
}
BENCHMARK(BM_SelectionDialogOpen)->Arg(50)->Unit(benchmark::kMillisecond);

// One "is one of" range of a string field holding count values: distinct,
// or in pairs of which the second is the first in capitals (so half of them
// are left out of the value list as case duplicates).
class ValueListControl {
public:
    ValueListControl(int count, bool casePairs) : m_control(CVQuarrinCtrl::Create())
    {
        m_control->AppendField();
        FieldDefinition* field = m_control->Fields().FieldAt(0);
        field->SetName(u"Customer");
        field->SetType(typecode::kString);
        FieldRange* range = m_control->AppendNewRange();
        range->SetField(field);
        range->SetOperation(opcode::kOneOf);
        for (int i = 0; i < count; ++i) {
            // Scattered, so that the sorted list is not filled in its order.
            const int n = static_cast<int>((static_cast<qint64>(casePairs ? i / 2 : i) * 7919) % count);
            QString text = QStringLiteral("Customer %1").arg(n);
            if (casePairs && i % 2 == 1)
                text = text.toUpper();
            range->AddValue(text.toStdU16String());
        }
    }
    ~ValueListControl() { m_control->Release(); }
    CVQuarrinCtrl& Control() const { return *m_control; }

private:
    CVQuarrinCtrl* m_control;
};

void OpenOnValueList(benchmark::State& state, bool casePairs)
{
    ValueListControl filled(static_cast<int>(state.range(0)), casePairs);
    for (auto _ : state) {
        VSelectRangeDialog dialog(filled.Control());
        OpenAndPaint(dialog);
    }
}

void BM_ValueListLoadDistinct(benchmark::State& state)
{
    OpenOnValueList(state, false);
}
BENCHMARK(BM_ValueListLoadDistinct)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ValueListLoadCaseDuplicates(benchmark::State& state)
{
    OpenOnValueList(state, true);
}
BENCHMARK(BM_ValueListLoadCaseDuplicates)->Arg(100000)->Unit(benchmark::kMillisecond);

// The template's controls as plain Qt widgets: kind and place.
struct PlainControl {
    enum Kind { Button, Label, DropDownList, DropDownBox, List, Edit } kind;
    QRect geometry;
    QString text;
};

std::vector<PlainControl> ControlsOfTheTemplate()
{
    FilledControl none(0);
    VSelectRangeDialog reference(none.Control());
    std::vector<PlainControl> controls;
    const resources::DialogTemplate dialogTemplate = *resources::LoadDialogTemplate(resources::DialogId::kSelectRange);
    for (const resources::DialogControl& control : dialogTemplate.controls) {
        QWidget* widget = ui::ControlById(reference, control.id);
        PlainControl plain{PlainControl::Label, widget->geometry(), QString::fromStdU16String(control.text)};
        if (qobject_cast<QPushButton*>(widget))
            plain.kind = PlainControl::Button;
        else if (auto* box = qobject_cast<QComboBox*>(widget))
            plain.kind = box->isEditable() ? PlainControl::DropDownBox : PlainControl::DropDownList;
        else if (qobject_cast<QListWidget*>(widget))
            plain.kind = PlainControl::List;
        else if (qobject_cast<QPlainTextEdit*>(widget))
            plain.kind = PlainControl::Edit;
        controls.push_back(plain);
    }
    return controls;
}

void BM_PlainDialogOpen(benchmark::State& state)
{
    const std::vector<PlainControl> controls = ControlsOfTheTemplate();
    const QSize size = [] {
        FilledControl none(0);
        return VSelectRangeDialog(none.Control()).size();
    }();
    const int tabs = static_cast<int>(state.range(0)) + 1;
    for (auto _ : state) {
        QDialog dialog;
        dialog.setFixedSize(size);
        for (const PlainControl& control : controls) {
            QWidget* widget = nullptr;
            switch (control.kind) {
            case PlainControl::Button:
                widget = new QPushButton(control.text, &dialog);
                break;
            case PlainControl::Label:
                widget = new QLabel(control.text, &dialog);
                break;
            case PlainControl::DropDownList:
            case PlainControl::DropDownBox: {
                auto* box = new QComboBox(&dialog);
                box->setEditable(control.kind == PlainControl::DropDownBox);
                widget = box;
                break;
            }
            case PlainControl::List:
                widget = new QListWidget(&dialog);
                break;
            case PlainControl::Edit:
                widget = new QPlainTextEdit(&dialog);
                break;
            }
            widget->setGeometry(control.geometry);
        }
        auto* tabBar = new QTabBar(&dialog);
        tabBar->setGeometry(6, 6, size.width() - 80, 20);
        tabBar->setUsesScrollButtons(true);
        for (int i = 1; i < tabs; ++i)
            tabBar->addTab(QStringLiteral("Field %1").arg(i));
        tabBar->addTab(QStringLiteral("<New>"));
        OpenAndPaint(dialog);
    }
}
BENCHMARK(BM_PlainDialogOpen)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace movrel
