#include "dialogs/VSelectRangeDialog.h"

#include "automation/CVQuarrinCtrl.h"
#include "dialogs/BrowseListBoxData.h"
#include "dialogs/DialogResources.h"
#include "dialogs/EntrySortValue.h"
#include "dialogs/ListDialogItem.h"
#include "dialogs/PageFrame.h"
#include "dialogs/VCBrowseDataDialog.h"
#include "dialogs/VCFieldListDialog.h"
#include "model/FieldDefinition.h"
#include "model/FieldRange.h"
#include "model/OperationTraits.h"
#include "model/RangeInfo.h"
#include "platform/ui/CaseInsensitiveTextSet.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListAnnouncements.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TemplateDialog.h"
#include "resources/ResourceAccess.h"
#include "tabstrip/CSTabCtrl.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace movrel {

namespace {

namespace ids = resources::ControlId;

// Value boxes and the formula box hand at most this many characters to a range.
constexpr int kMaxValueLength = 254;

// Operator-list positions and their operations: 0-10 in both lists, 11-14
// only in the list of string fields. By position, so translated labels
// change nothing.
constexpr OperationCode kOperationAtIndex[] = {
    opcode::kAnyChange,  opcode::kEqual,          opcode::kNotEqual,     opcode::kOneOf,       opcode::kNotOneOf,
    opcode::kLessThan,   opcode::kNotGreaterThan, opcode::kGreaterThan,  opcode::kNotLessThan, opcode::kInRange,
    opcode::kNotInRange, opcode::kStartWith,      opcode::kNotStartWith, opcode::kLike,        opcode::kNotLike,
};
constexpr int kCommonOperatorCount = 11;
constexpr int kStringOperatorCount = 15;

// A character of two UTF-16 units that the limit would split is left out
// whole: half of it would store a text that is no longer valid Unicode.
std::u16string Cut(const QString& text)
{
    qsizetype length = std::min<qsizetype>(text.size(), kMaxValueLength);
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length).toStdU16String();
}

}  // namespace

VSelectRangeDialog::VSelectRangeDialog(CVQuarrinCtrl& control, QWidget* parent)
    : QDialog(parent), m_pControl(control), m_pRanges(control.Ranges()),
      m_pBrowseData(std::make_unique<BrowseListBoxData>())
{
    m_pBrowseData->SetField(nullptr);
    const auto dialogTemplate = resources::LoadDialogTemplate(resources::DialogId::kSelectRange);
    if (!dialogTemplate)
        return;
    ui::BuildFromTemplate(*this, *dialogTemplate);
    m_expressionNote = ui::ControlAs<QLabel>(*this, ids::kExpressionNote);
    m_formulaBox = ui::ControlAs<QPlainTextEdit>(*this, ids::kFormulaBox);
    m_deleteValueButton = ui::ControlAs<QPushButton>(*this, ids::kDeleteValue);
    m_addValueButton = ui::ControlAs<QPushButton>(*this, ids::kAddValue);
    m_valueList = ui::ControlAs<ui::ListBox>(*this, ids::kValueList);
    m_andLabel = ui::ControlAs<QLabel>(*this, ids::kAndLabel);
    m_periodList = ui::ControlAs<ui::ComboBox>(*this, ids::kPeriodList);
    m_operatorList = ui::ControlAs<ui::ComboBox>(*this, ids::kOperatorList);
    m_wildcardHint = ui::ControlAs<QLabel>(*this, ids::kWildcardHint);
    m_secondValueBox = ui::ControlAs<ui::ComboBox>(*this, ids::kSecondValueBox);
    m_firstValueBox = ui::ControlAs<ui::ComboBox>(*this, ids::kFirstValueBox);
    m_newRangeButton = ui::ControlAs<QPushButton>(*this, ids::kNewRange);
    m_deleteRangeButton = ui::ControlAs<QPushButton>(*this, ids::kDeleteRange);
    m_okButton = ui::ControlAs<QPushButton>(*this, ids::kOk);
    m_browseDataButton = ui::ControlAs<QPushButton>(*this, ids::kBrowseDataButton);
    const bool complete = m_expressionNote && m_formulaBox && m_deleteValueButton && m_addValueButton && m_valueList &&
                          m_andLabel && m_periodList && m_operatorList && m_wildcardHint && m_secondValueBox &&
                          m_firstValueBox && m_newRangeButton && m_deleteRangeButton && m_okButton &&
                          m_browseDataButton && ui::ControlById(*this, ids::kCancel);
    if (!complete)
        return;
    FitPageToControls(*this);
    CreateTabStrip();
    ConnectControls();
    AddTabShortcuts();
    SetAccessibleNames();
    m_bCreated = true;
}

VSelectRangeDialog::~VSelectRangeDialog()
{
    // The controls go after this part of the dialog, and emptying a list
    // on its way out still signals; none of that may reach the handlers.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    if (m_bFieldItemsLoaded)
        ClearItemList(m_fieldItems);
    ClearItemList(m_tabItems);
}

void VSelectRangeDialog::CreateTabStrip()
{
    m_tabStrip = new CSTabCtrl(this);
    m_tabStrip->setObjectName(QStringLiteral("id%1").arg(kTabStripId));
    m_tabStrip->SetNotificationSink(this);
    // Left 6, top 6, right = client width - 12, bottom 26; initialisation
    // then fits it to the buttons on the right.
    m_tabStrip->Create(0, QRect(6, 6, width() - 18, 20), this, kTabStripId);
    // The tabs are measured in the dialog's font from the first one on.
    m_tabStrip->SetTabFont(font(), true);
    m_tabStrip->AddTab(ResourceText(resources::StringId::kNewTab));
}

void VSelectRangeDialog::ConnectControls()
{
    connect(m_operatorList, &QComboBox::activated, this, [this](int) { OnOperatorPicked(); });
    connect(m_operatorList, &ui::ComboBox::dropDownClosed, this, &VSelectRangeDialog::OnOperatorDropDownClosed);
    connect(m_firstValueBox->lineEdit(), &QLineEdit::textEdited, this, &VSelectRangeDialog::OnFirstValueEdited);
    connect(m_firstValueBox, &QComboBox::activated, this, &VSelectRangeDialog::OnFirstValuePicked);
    for (ui::ComboBox* box : {m_firstValueBox, m_secondValueBox}) {
        connect(box, &ui::ComboBox::dropDownAboutToOpen, this, [this, box] { m_pBrowseData->FillComboBox(*box); });
    }
    const auto edited = [this] { m_bEdited = true; };
    connect(m_secondValueBox->lineEdit(), &QLineEdit::textEdited, this, edited);
    connect(m_secondValueBox, &QComboBox::activated, this, edited);
    connect(m_formulaBox, &QPlainTextEdit::textChanged, this, edited);
    connect(m_valueList, &ui::ListBox::selectionChanged, this, &VSelectRangeDialog::OnValueListSelectionChanged);
    connect(m_addValueButton, &QPushButton::clicked, this, &VSelectRangeDialog::OnAddValue);
    connect(m_deleteValueButton, &QPushButton::clicked, this, &VSelectRangeDialog::OnDeleteValue);
    connect(m_browseDataButton, &QPushButton::clicked, this, &VSelectRangeDialog::OnBrowseData);
    connect(m_newRangeButton, &QPushButton::clicked, this, &VSelectRangeDialog::OnNewRange);
    connect(m_deleteRangeButton, &QPushButton::clicked, this, &VSelectRangeDialog::OnDeleteRange);
    connect(m_okButton, &QPushButton::clicked, this, &VSelectRangeDialog::accept);
    connect(ui::ControlAs<QPushButton>(*this, ids::kCancel), &QPushButton::clicked, this, &VSelectRangeDialog::reject);
}

// Ctrl+Tab / Ctrl+PageDown and Ctrl+Shift+Tab / Ctrl+PageUp move between the
// condition tabs as in every tabbed dialog, through SetCurSel so that the
// strip's notifications run as for a click.
void VSelectRangeDialog::AddTabShortcuts()
{
    const struct {
        QKeySequence keys;
        int step;
    } shortcuts[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& shortcut : shortcuts) {
        auto* action = new QShortcut(shortcut.keys, this);
        action->setContext(Qt::WindowShortcut);
        const int step = shortcut.step;
        connect(action, &QShortcut::activated, this, [this, step] { MoveToTab(step); });
    }
}

void VSelectRangeDialog::SetAccessibleNames()
{
    namespace sid = resources::StringId;
    const struct {
        QWidget* widget;
        int text;
    } names[] = {
        {m_operatorList, sid::kOperatorListName},
        {m_firstValueBox, sid::kFirstValueName},
        {m_secondValueBox, sid::kSecondValueName},
        {m_valueList, sid::kValueListName},
        {m_formulaBox, sid::kFormulaBoxName},
        {m_periodList, sid::kPeriodListName},
        {m_tabStrip, sid::kTabStripName},
        {m_deleteValueButton, sid::kDeleteValueName},
        {m_deleteRangeButton, sid::kDeleteRangeName},
    };
    for (const auto& name : names)
        name.widget->setAccessibleName(ResourceText(name.text));
    // A screen reader reads and edits a value box's text in its edit.
    for (ui::ComboBox* box : {m_firstValueBox, m_secondValueBox})
        box->lineEdit()->setAccessibleName(box->accessibleName());
}

void VSelectRangeDialog::setVisible(bool visible)
{
    if (visible && m_bCreated && !m_bInitialized) {
        m_bInitialized = true;
        InitDialog();
    }
    QDialog::setVisible(visible);
}

void VSelectRangeDialog::InitDialog()
{
    m_bInitializing = kTrue16;
    if (!m_strTitle.empty())
        setWindowTitle(QString::fromStdU16String(m_strTitle));
    m_tabStrip->setGeometry(6, 6, m_newRangeButton->x() - 12, 20);
    RebuildTabs(kTrue16);
    LoadFieldItems();
    m_bInitializing = kFalse16;
}

void VSelectRangeDialog::accept()
{
    AddPendingValue();
    StoreCurrentRange();
    QDialog::accept();
}

void VSelectRangeDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_tabStrip)
        m_tabStrip->SetTabFont(font(), true);
}

void VSelectRangeDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!m_bCreated)
        return;
    QPainter painter(this);
    const PageEdges page = PageEdgesOf(*m_newRangeButton, *m_okButton, m_tabStrip);
    PaintPageFrame(painter, palette(), page.left, page.top, page.right, page.bottom);
}

// ---- ranges and fields -------------------------------------------------------------

FieldRange* VSelectRangeDialog::CurrentRange() const
{
    return m_pRanges.GetAt(m_nCurRange);
}

FieldRange* VSelectRangeDialog::EditedRange() const
{
    FieldRange* range = CurrentRange();
    return range != nullptr && range->Field() != nullptr ? range : nullptr;
}

OperationGroup VSelectRangeDialog::ShownGroup()
{
    // An expression is not in the list either, but has its formula box.
    if (m_nOperation != opcode::kExpression && ListIndexFromOperation(m_nOperation) < 0)
        return OperationGroup::None;
    return TraitsOf(m_nOperation).group;
}

bool VSelectRangeDialog::IsStringField() const
{
    const FieldRange* range = EditedRange();
    return range != nullptr && range->Field()->Type() == typecode::kString;
}

int VSelectRangeDialog::FirstRangeIndexOf(const FieldDefinition* field) const
{
    for (std::int32_t i = 0; i < m_pRanges.GetSize(); ++i) {
        if (m_pRanges.GetAt(i)->Field() == field)
            return i;
    }
    return -1;
}

void VSelectRangeDialog::LoadFieldItems()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_bFieldItemsLoaded)
        ClearItemList(m_fieldItems);
    m_bFieldItemsLoaded = FillFieldItems(m_fieldItems);
    QApplication::restoreOverrideCursor();
}

Bool16 VSelectRangeDialog::FillFieldItems(OrderedCltn& items)
{
    const FieldDefinitionList& fields = m_pControl.Fields();
    for (std::int32_t i = 0; i < fields.GetSize(); ++i) {
        auto item = std::make_unique<FieldListDialogItem>(fields.FieldAt(i));
        items.Add(item.get());
        item.release();
    }
    return kTrue16;
}

void VSelectRangeDialog::ClearItemList(OrderedCltn& items)
{
    items.DeleteAll();
}

void VSelectRangeDialog::InsertFieldTab(FieldDefinition* field, int index)
{
    // A range without a field still gets its tab, so that tab i always
    // stands for range i; its item has no field.
    auto item = std::make_unique<FieldListDialogItem>(field);
    if (field == nullptr)
        item->m_strItemText = ResourceText(resources::StringId::kNoFieldTab).toStdU16String();
    const QString label = QString::fromStdU16String(item->m_strItemText);
    m_tabItems.InsertAt(item.get(), index);
    item.release();
    m_tabStrip->InsertTab(index, label);
    m_tabStrip->SetCurSel(index);
}

void VSelectRangeDialog::RebuildTabs(Bool16 load)
{
    ClearItemList(m_tabItems);
    const int stale = m_tabStrip->GetTabCount() - 1;
    for (int i = 0; i < stale; ++i)
        m_tabStrip->DeleteTab(0);
    for (std::int32_t i = 0; i < m_pRanges.GetSize(); ++i)
        InsertFieldTab(m_pRanges.GetAt(i)->Field(), i);
    if (load) {
        if (m_pRanges.GetSize() > 0)
            m_tabStrip->SetCurSel(m_nCurRange);
        LoadCurrentRange();
    }
}

void VSelectRangeDialog::SelectOrAppendRange(FieldDefinition* field)
{
    if (field == nullptr)
        return;
    const int existing = FirstRangeIndexOf(field);
    if (existing >= 0) {
        m_nCurRange = existing;
        return;
    }
    FieldRange* range = m_pControl.AppendNewRange();
    range->SetField(field);
    range->SetOperation(opcode::kAnyChange);
    range->SetSelectWithinRange(kTrue16);
    range->SetInclusive(kTrue16);
    m_nCurRange = m_pRanges.GetSize() - 1;
}

void VSelectRangeDialog::AddRangeForField(FieldDefinition* field, int)
{
    StoreCurrentRange();
    SelectOrAppendRange(field);
    RebuildTabs(kTrue16);
}

void VSelectRangeDialog::AddRangeForItem(FieldListDialogItem* item, int index)
{
    if (item != nullptr && item->m_pField != nullptr)
        AddRangeForField(item->m_pField, index);
}

void VSelectRangeDialog::DeleteRangeTab(FieldListDialogItem* item)
{
    int p = m_tabItems.Find(item);
    if (p < 0)
        return;
    const int n = m_tabItems.GetSize();
    FieldRange* range = CurrentRange();
    if (p == 0)
        p = 1;
    if (p == n - 1 && m_nCurRange != 0)
        m_tabStrip->SetCurSel(p - 1);
    m_pControl.DestroyRange(range);
    m_bAddingRange = kTrue16;
    RebuildTabs(kTrue16);
    m_bAddingRange = kFalse16;
}

FieldListDialogItem* VSelectRangeDialog::RunFieldsPicker()
{
    VCFieldListDialog picker(m_fieldItems, this);
    const int result = picker.exec();
    TakeBackActivation();
    if (result != QDialog::Accepted)
        return nullptr;
    return dynamic_cast<FieldListDialogItem*>(picker.Selected());
}

// ---- operator list ------------------------------------------------------------------

void VSelectRangeDialog::FillOperatorList()
{
    m_operatorList->clear();
    const int first =
        IsStringField() ? resources::StringId::kStringOperatorListFirst : resources::StringId::kOperatorListFirst;
    const std::u16string marker = resources::LoadString(resources::StringId::kFormulaMarker).value_or(u"");
    QStringList labels;
    for (int id = first; auto text = resources::LoadString(id); ++id) {
        if (*text != marker)
            labels.append(QString::fromStdU16String(*text));
    }
    m_operatorList->addItems(labels);
}

OperationCode VSelectRangeDialog::OperationFromListIndex(int index)
{
    const int count = IsStringField() ? kStringOperatorCount : kCommonOperatorCount;
    if (index < 0 || index >= count)
        return opcode::kExpression;
    return kOperationAtIndex[index];
}

int VSelectRangeDialog::ListIndexFromOperation(OperationCode operation)
{
    const int count = IsStringField() ? kStringOperatorCount : kCommonOperatorCount;
    for (int i = 0; i < count; ++i) {
        if (kOperationAtIndex[i] == operation)
            return i;
    }
    return -1;
}

OperationCode VSelectRangeDialog::GetSelectedOperation()
{
    return OperationFromListIndex(m_operatorList->currentIndex());
}

void VSelectRangeDialog::SelectOperationItem()
{
    m_operatorList->setCurrentIndex(ListIndexFromOperation(m_nOperation));
}

// ---- load and store -------------------------------------------------------------------

void VSelectRangeDialog::LoadCurrentRange()
{
    for (ui::ComboBox* box : {m_firstValueBox, m_secondValueBox}) {
        box->clear();
        box->clearEditText();
    }
    m_pBrowseData->SetField(nullptr);
    if (FieldRange* range = EditedRange()) {
        m_pBrowseData->SetField(range->Field());
        // What the previous range left in the hidden list is never shown
        // again: emptied now, it need not be sorted by this field's values.
        m_valueList->ResetContent();
        m_valueList->SetSortValue(EntrySortValue(range->Field()->Type()));
        m_nOperation = range->Operation();
        FillOperatorList();
        SelectOperationItem();
    } else {
        m_nOperation = opcode::kAnyChange;
    }
    LayoutForOperation();
    ShowRangeValues();
    // Showing the values was no edit, whatever the controls reported.
    m_bEdited = false;
}

void VSelectRangeDialog::ShowRangeValues()
{
    m_firstValueBox->setEditText(QString());
    m_secondValueBox->setEditText(QString());
    const FieldRange* range = EditedRange();
    if (range == nullptr)
        return;
    auto text = [range](int index) { return QString::fromStdU16String(std::u16string(range->ValueTextAt(index))); };
    switch (ShownGroup()) {
    case OperationGroup::SingleValue:
        m_firstValueBox->setEditText(text(0));
        break;
    case OperationGroup::TwoValues:
        m_firstValueBox->setEditText(text(0));
        m_secondValueBox->setEditText(text(1));
        break;
    case OperationGroup::ValueList: {
        // Into the list the layout emptied, sorted once; of texts equal
        // ignoring case the first stays.
        QStringList texts;
        ui::CaseInsensitiveTextSet seen;  // views of the range's own texts
        seen.Reserve(static_cast<std::size_t>(range->ValueCount()));
        for (std::int32_t i = 0; i < range->ValueCount(); ++i) {
            const std::u16string_view value = range->ValueTextAt(i);
            if (seen.Insert(QStringView(value.data(), static_cast<qsizetype>(value.size()))))
                texts.append(text(i));
        }
        m_valueList->AddStrings(texts);
        break;
    }
    case OperationGroup::Expression:
        m_formulaBox->setPlainText(text(0));
        break;
    default:
        break;
    }
}

void VSelectRangeDialog::StoreCurrentRange()
{
    // Nothing to store without a range, for a range without a field (its
    // page is empty) and for a range the user did not edit on this visit:
    // that one stays exactly as it is, values longer than the boxes take and
    // an operation the list does not offer included.
    if (EditedRange() == nullptr || !m_bEdited)
        return;
    CollectRangeValues();
    // The operation the list shows, which may differ from the loaded one
    // when the list does not offer that.
    CurrentRange()->SetOperation(GetSelectedOperation());
}

void VSelectRangeDialog::CollectRangeValues()
{
    FieldRange* range = CurrentRange();
    range->DeleteAllValues();
    switch (TraitsOf(m_nOperation).group) {
    case OperationGroup::SingleValue:
        range->AddValue(Cut(m_firstValueBox->currentText()));
        break;
    case OperationGroup::TwoValues:
        range->AddValue(Cut(m_firstValueBox->currentText()));
        range->AddValue(Cut(m_secondValueBox->currentText()));
        break;
    case OperationGroup::ValueList:
        for (int i = 0; i < m_valueList->Count(); ++i)
            range->AddValue(m_valueList->TextAt(i).toStdU16String());
        break;
    case OperationGroup::Expression:
        range->AddValue(Cut(m_formulaBox->toPlainText()));
        break;
    default:
        break;
    }
}

// ---- layout -------------------------------------------------------------------------------

void VSelectRangeDialog::LayoutForOperation()
{
    if (EditedRange() == nullptr) {
        for (QWidget* control :
             std::initializer_list<QWidget*>{m_operatorList, m_firstValueBox, m_secondValueBox, m_andLabel, m_valueList,
                                             m_addValueButton, m_deleteValueButton, m_periodList, m_wildcardHint})
            control->hide();
        ShowFormulaControls(kFalse16);
        return;
    }
    m_wildcardHint->hide();
    m_operatorList->show();
    for (ui::ComboBox* box : {m_firstValueBox, m_secondValueBox}) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    const OperationGroup group = ShownGroup();
    if (group != OperationGroup::Unknown) {
        const bool list = group == OperationGroup::ValueList;
        const bool period = group == OperationGroup::Period;
        m_periodList->setVisible(period);
        if (period && m_periodList->count() > 0)
            m_periodList->setCurrentIndex(0);
        m_firstValueBox->setVisible(group == OperationGroup::SingleValue || group == OperationGroup::TwoValues || list);
        m_secondValueBox->setVisible(group == OperationGroup::TwoValues);
        m_andLabel->setVisible(group == OperationGroup::TwoValues);
        if (list)
            m_valueList->ResetContent();
        m_valueList->setVisible(list);
        m_addValueButton->setVisible(list);
        m_deleteValueButton->setVisible(list);
        if (list) {
            m_addValueButton->setEnabled(false);
            m_deleteValueButton->setEnabled(false);
        }
        m_wildcardHint->setVisible(list && TraitsOf(m_nOperation).pattern == OperationPattern::Like);
    }
    ShowFormulaControls(ToBool16(m_nOperation == opcode::kExpression));
}

void VSelectRangeDialog::ShowFormulaControls(Bool16 isFormula)
{
    m_formulaBox->setVisible(isFormula != 0);
    m_expressionNote->hide();
}

void VSelectRangeDialog::FocusValueControl()
{
    switch (ShownGroup()) {
    case OperationGroup::SingleValue:
    case OperationGroup::TwoValues:
    case OperationGroup::ValueList:
        m_firstValueBox->setFocus(Qt::OtherFocusReason);
        break;
    case OperationGroup::Period:
        m_periodList->setFocus(Qt::OtherFocusReason);
        break;
    case OperationGroup::Expression:
        m_formulaBox->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}

// ---- notifications of the controls ---------------------------------------------------

void VSelectRangeDialog::OnOperatorPicked()
{
    const OperationCode operation = GetSelectedOperation();
    if (operation == m_nOperation)
        return;
    m_bEdited = true;
    // From one list operation to another (say "is one of" to its negation,
    // one key press away) the entries stay: they have no undo.
    QStringList kept;
    if (ShownGroup() == OperationGroup::ValueList && TraitsOf(operation).group == OperationGroup::ValueList) {
        for (int i = 0; i < m_valueList->Count(); ++i)
            kept.append(m_valueList->TextAt(i));
    }
    m_nOperation = operation;
    LayoutForOperation();
    m_valueList->AddStrings(kept);
}

void VSelectRangeDialog::OnOperatorDropDownClosed()
{
    // Queued: the pick that closed the list is handled first, whichever order
    // the list reports the two in.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The dialog's focus child: while the list closes, the window
            // system may not have given the dialog its activation back.
            if (focusWidget() == m_operatorList)
                FocusValueControl();
        },
        Qt::QueuedConnection);
}

void VSelectRangeDialog::OnFirstValueEdited(const QString& text)
{
    m_bEdited = true;
    m_addValueButton->setEnabled(!text.isEmpty());
}

bool VSelectRangeDialog::IsValueListEntry(const QString& text) const
{
    return m_valueList->ContainsString(text);
}

// Empties the first value box once the current event is done. The picked
// text stands fully selected, as the list leaves it (the box's own handling
// of the pick may move the selection meanwhile, so it is selected again here).
void VSelectRangeDialog::PostDeleteSelectedText()
{
    QLineEdit* edit = m_firstValueBox->lineEdit();
    QMetaObject::invokeMethod(
        edit,
        [edit] {
            edit->selectAll();
            edit->del();
        },
        Qt::QueuedConnection);
}

// Adds text to the value list unless it is empty or an equal entry is there.
void VSelectRangeDialog::AddToValueList(const QString& text)
{
    if (text.isEmpty() || IsValueListEntry(text))
        return;
    ui::AnnounceEntryAdded(*m_valueList, m_valueList->AddString(text));
    m_bEdited = true;
}

void VSelectRangeDialog::OnFirstValuePicked(int index)
{
    if (index >= 0) {
        m_bEdited = true;
        if (TraitsOf(m_nOperation).group == OperationGroup::ValueList) {
            AddToValueList(m_firstValueBox->itemText(index));
            PostDeleteSelectedText();
        }
    }
}

void VSelectRangeDialog::OnValueListSelectionChanged()
{
    const int selected = m_valueList->CurSel();
    if (selected < 0)
        return;
    m_firstValueBox->setEditText(m_valueList->TextAt(selected));
    m_firstValueBox->lineEdit()->selectAll();
    m_addValueButton->setEnabled(false);
    m_deleteValueButton->setEnabled(true);
}

void VSelectRangeDialog::OnAddValue()
{
    if (TraitsOf(m_nOperation).group == OperationGroup::ValueList) {
        const QString text = m_firstValueBox->currentText();
        if (!text.isEmpty()) {
            AddToValueList(text);
            // The box keeps the text, selected, and takes the focus back from
            // the button, so that the next value typed replaces it.
            m_firstValueBox->setFocus(Qt::OtherFocusReason);
            m_firstValueBox->lineEdit()->selectAll();
        }
    }
}

// OK under a list operation takes the text still standing in the first value
// box as one more entry, by the rules of Add: Enter right after typing a
// value must not drop it.
void VSelectRangeDialog::AddPendingValue()
{
    if (EditedRange() != nullptr && ShownGroup() == OperationGroup::ValueList)
        AddToValueList(m_firstValueBox->currentText());
}

void VSelectRangeDialog::OnDeleteValue()
{
    if (TraitsOf(m_nOperation).group == OperationGroup::ValueList) {
        const int selected = m_valueList->CurSel();
        if (selected >= 0) {
            ui::AnnounceEntryRemoving(*m_valueList, selected);
            m_valueList->DeleteString(selected);
            m_bEdited = true;
        }
        m_firstValueBox->setEditText(QString());
    }
}

void VSelectRangeDialog::OnBrowseData()
{
    const FieldRange* range = CurrentRange();
    if (range == nullptr || range->Field() == nullptr)
        return;
    VCBrowseDataDialog browse(range->Field(), this);
    browse.exec();
    TakeBackActivation();
}

// After a window of ours closes, the dialog is the active window again, so
// that the keys and a screen reader's focus come back to its controls. A
// window manager does that on its own; a bare X server leaves the keyboard
// to the root window.
void VSelectRangeDialog::TakeBackActivation()
{
    if (isVisible())
        activateWindow();
}

// ---- tabs ------------------------------------------------------------------------------------

void VSelectRangeDialog::OnNewRange()
{
    FieldListDialogItem* item = RunFieldsPicker();
    if (item == nullptr)
        return;
    const int existing = FirstRangeIndexOf(item->m_pField);
    if (existing >= 0) {
        m_tabStrip->SetCurSel(existing);
        return;
    }
    m_bAddingRange = kTrue16;
    AddRangeForItem(item, m_tabStrip->GetCurSel() + 1);
    m_bAddingRange = kFalse16;
}

void VSelectRangeDialog::OnDeleteRange()
{
    const int current = m_tabStrip->GetCurSel();
    // The "<New>" tab has no item: only a range tab can be deleted.
    if (m_tabStrip->GetTabCount() > 1 && current >= 0 && current < m_tabItems.GetSize())
        DeleteRangeTab(static_cast<FieldListDialogItem*>(m_tabItems.GetAt(current)));
}

// The press on the lone "<New>" tab that added a range is used up: the strip
// handles it afterwards on the new tabs, where "<New>" may now lie under the
// mouse and would open the picker a second time.
void VSelectRangeDialog::IgnoreRestOfPress()
{
    m_bPressUsed = true;
    QMetaObject::invokeMethod(
        this, [this] { m_bPressUsed = false; }, Qt::QueuedConnection);
}

void VSelectRangeDialog::MoveToTab(int step)
{
    const int count = m_tabStrip->GetTabCount();
    if (count < 2)
        return;
    m_tabStrip->SetCurSel((m_tabStrip->GetCurSel() + step + count) % count);
}

std::intptr_t VSelectRangeDialog::OnTabStripNotify(CSTabControl&, std::uint32_t message, std::intptr_t wParam,
                                                   std::intptr_t)
{
    switch (message) {
    case WM_STAB_SELCHANGING: {
        if (m_bPressUsed)
            return 1;
        if (wParam != m_tabStrip->GetTabCount() - 1)
            return 0;
        FieldListDialogItem* item = RunFieldsPicker();
        if (item == nullptr)
            return 1;
        const int existing = FirstRangeIndexOf(item->m_pField);
        if (existing >= 0) {
            m_tabStrip->SetCurSel(existing);
            return 1;
        }
        m_bAddingRange = kTrue16;
        AddRangeForItem(item, m_tabStrip->GetCurSel() + 1);
        m_bAddingRange = kFalse16;
        return 0;
    }
    case WM_STAB_SELCHANGE: {
        const int i = m_tabStrip->GetCurSel();
        if (!m_bAddingRange && i != m_nCurRange && !m_bInitializing) {
            StoreCurrentRange();
            m_nCurRange = i;
            LoadCurrentRange();
        }
        return 0;
    }
    case WM_STAB_CLICK:
        if (wParam == 0 && m_tabStrip->GetTabCount() == 1) {
            if (FieldListDialogItem* item = RunFieldsPicker()) {
                AddRangeForItem(item, m_tabStrip->GetCurSel() + 1);
                IgnoreRestOfPress();
            }
        }
        return 0;
    default:
        return 0;
    }
}

}  // namespace movrel
