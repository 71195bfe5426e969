// The display texts of one field's browse values, produced once and handed
// to the value boxes' drop-down lists each time one opens.
#pragma once

#include <QStringList>

#include "containers/ObjectRoot.h"
#include "containers/OrderedCltn.h"

class QComboBox;

namespace movrel {

class FieldDefinition;

class BrowseListBoxData : public CSObject {
public:
    BrowseListBoxData() = default;
    ~BrowseListBoxData() override;

    BrowseListBoxData(const BrowseListBoxData&) = delete;
    BrowseListBoxData& operator=(const BrowseListBoxData&) = delete;

    // The field whose values are shown (none allowed); drops the texts made
    // for the previous one.
    void SetField(const FieldDefinition* field);
    const FieldDefinition* Field() const { return m_pField; }

    // Makes one ListDialogItem per browse value, in the field's order, unless
    // they are made already. A field without values is looked at again the
    // next time.
    void LoadItems();
    // Empties box (its list and its text) and fills its list with the texts
    // in the field's order, leaving out empty texts and texts that equal an
    // earlier one ignoring case.
    void FillComboBox(QComboBox& box);

    // The items made by LoadItems (ListDialogItem), owned.
    const OrderedCltn& Items() const { return m_items; }

private:
    void DropItems();
    const QStringList& DropDownTexts();

    const FieldDefinition* m_pField = nullptr;
    OrderedCltn m_items;
    // What FillComboBox puts into a list, worked out once per set of items.
    QStringList m_dropDownTexts;
    bool m_dropDownTextsReady = false;
};

}  // namespace movrel
