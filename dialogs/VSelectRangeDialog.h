// The selection dialog: one tab per range of the control, plus "<New>", an
// operator list that suits the field's type and the value controls that the
// chosen operation needs. It edits the control's range list in place: a
// condition is written into its range whenever the user leaves its tab, adds
// a range or presses OK. New ranges come only from the control's
// AppendNewRange and leave only through its DestroyRange; the dialog looks
// the current range up by index every time instead of keeping a pointer.
#pragma once

#include "containers/Bool16.h"
#include "containers/OrderedCltn.h"
#include "model/SelectionOperation.h"
#include "tabstrip/TabStripNotifications.h"

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace movrel {

class BrowseListBoxData;
class CSTabCtrl;
class CVQuarrinCtrl;
class FieldDefinition;
class FieldListDialogItem;
class FieldRange;
class RangeInfo;
enum class OperationGroup;

namespace ui {
class ComboBox;
class ListBox;
}  // namespace ui

class VSelectRangeDialog : public QDialog, public CSTabNotificationSink {
    Q_OBJECT

public:
    // The strip's child id (and object name "id8193").
    static constexpr int kTabStripId = 0x2001;

    VSelectRangeDialog(CVQuarrinCtrl& control, QWidget* parent = nullptr);
    ~VSelectRangeDialog() override;

    // False when the window or its tab strip could not be made; such a
    // dialog does not open.
    bool IsCreated() const { return m_bCreated; }

    // Caption override (search mode); empty keeps the template's caption.
    // Read when the dialog is first shown.
    std::u16string m_strTitle;

    void setVisible(bool visible) override;
    void accept() override;

    std::intptr_t OnTabStripNotify(CSTabControl& strip, std::uint32_t message, std::intptr_t wParam,
                                   std::intptr_t lParam) override;

    // State, for the host program and for tests.
    int CurrentRangeIndex() const { return m_nCurRange; }
    OperationCode CurrentOperation() const { return m_nOperation; }
    CSTabCtrl& TabStrip() const { return *m_tabStrip; }
    const OrderedCltn& TabItems() const { return m_tabItems; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LoadFieldItems();
    void InsertFieldTab(FieldDefinition* field, int index);
    void AddRangeForField(FieldDefinition* field, int index);
    void AddRangeForItem(FieldListDialogItem* item, int index);
    void DeleteRangeTab(FieldListDialogItem* item);
    OperationCode GetSelectedOperation();
    void SelectOperationItem();
    void RebuildTabs(Bool16 load);
    void LoadCurrentRange();
    // Writes the controls back into the current range when the user edited it.
    void StoreCurrentRange();
    void FillOperatorList();
    void LayoutForOperation();
    void ShowFormulaControls(Bool16 isFormula);
    void ShowRangeValues();
    void CollectRangeValues();
    OperationCode OperationFromListIndex(int index);
    int ListIndexFromOperation(OperationCode operation);
    void FocusValueControl();
    void SelectOrAppendRange(FieldDefinition* field);
    Bool16 FillFieldItems(OrderedCltn& items);
    void ClearItemList(OrderedCltn& items);

    void CreateTabStrip();
    void ConnectControls();
    void AddTabShortcuts();
    void SetAccessibleNames();
    void InitDialog();

    FieldRange* CurrentRange() const;
    // A range is edited only when it has a field; one without shows an empty
    // page, is never stored and can only be deleted.
    FieldRange* EditedRange() const;
    bool IsStringField() const;
    // The group whose controls the page shows: none for an operation that
    // the field's operator list does not offer, the operation's own else.
    OperationGroup ShownGroup();
    // The picker over m_fieldItems; the chosen field item, or null on Cancel.
    FieldListDialogItem* RunFieldsPicker();
    void TakeBackActivation();
    int FirstRangeIndexOf(const FieldDefinition* field) const;
    void MoveToTab(int step);
    void IgnoreRestOfPress();
    void PostDeleteSelectedText();
    bool IsValueListEntry(const QString& text) const;
    void AddToValueList(const QString& text);
    void AddPendingValue();

    void OnOperatorPicked();
    void OnOperatorDropDownClosed();
    void OnFirstValueEdited(const QString& text);
    void OnFirstValuePicked(int index);
    void OnValueListSelectionChanged();
    void OnAddValue();
    void OnDeleteValue();
    void OnBrowseData();
    void OnNewRange();
    void OnDeleteRange();

    // Template controls (owned by the dialog as its children).
    QLabel* m_expressionNote = nullptr;
    QPlainTextEdit* m_formulaBox = nullptr;
    QPushButton* m_deleteValueButton = nullptr;
    QPushButton* m_addValueButton = nullptr;
    ui::ListBox* m_valueList = nullptr;
    QLabel* m_andLabel = nullptr;
    ui::ComboBox* m_periodList = nullptr;
    ui::ComboBox* m_operatorList = nullptr;
    QLabel* m_wildcardHint = nullptr;
    ui::ComboBox* m_secondValueBox = nullptr;
    ui::ComboBox* m_firstValueBox = nullptr;
    QPushButton* m_newRangeButton = nullptr;
    QPushButton* m_deleteRangeButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_browseDataButton = nullptr;
    CSTabCtrl* m_tabStrip = nullptr;

    CVQuarrinCtrl& m_pControl;
    RangeInfo& m_pRanges;
    OrderedCltn m_fieldItems;
    Bool16 m_bFieldItemsLoaded = kFalse16;
    OrderedCltn m_tabItems;
    OperationCode m_nOperation = opcode::kAnyChange;
    // 32 bits: a host may hand over more ranges than a 16-bit index reaches.
    std::int32_t m_nCurRange = 0;
    std::unique_ptr<BrowseListBoxData> m_pBrowseData;
    Bool16 m_bAddingRange = kFalse16;
    Bool16 m_bInitializing = kTrue16;

    // The user edited the condition since its range was loaded; until then
    // the range stays exactly as it is.
    bool m_bEdited = false;
    // The strip's press that is being handled already added a range.
    bool m_bPressUsed = false;
    bool m_bCreated = false;
    bool m_bInitialized = false;
};

}  // namespace movrel
