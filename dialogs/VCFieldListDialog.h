// The Fields picker: lists the names of the given items in their order and
// answers the one chosen with OK (or a double-click). "Browse..." shows the
// selected field's browse values. The component has no help content, so
// "Help" is shown disabled.
#pragma once

#include <QDialog>

#include "containers/OrderedCltn.h"

namespace movrel {

class ListDialogItem;
namespace ui {
class ListBox;
}

class VCFieldListDialog : public QDialog {
    Q_OBJECT

public:
    // items holds ListDialogItem objects (FieldListDialogItem for Browse);
    // neither they nor the collection are owned, and both must outlive the
    // dialog.
    VCFieldListDialog(const OrderedCltn& items, QWidget* parent);

    // The item chosen with OK; null unless the dialog closed with OK.
    ListDialogItem* Selected() const { return m_pSelected; }

    // OK: closes with the selected item; with none selected nothing happens.
    void accept() override;

private:
    void FillFieldList();
    void OnBrowse();

    const OrderedCltn* m_pItems;
    ListDialogItem* m_pSelected = nullptr;
    ui::ListBox* m_fieldList = nullptr;
};

}  // namespace movrel
