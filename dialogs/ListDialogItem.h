// The items of the dialogs' lists and tabs: a display text, and for the
// Fields picker and the selection dialog's tabs the field it stands for.
// The collection that holds the items owns them.
#pragma once

#include <string>

#include "containers/ObjectRoot.h"

namespace movrel {

class FieldDefinition;

class ListDialogItem : public CSObject {
public:
    ListDialogItem() = default;
    explicit ListDialogItem(std::u16string text);
    ~ListDialogItem() override;

    std::u16string m_strItemText;
};

class FieldListDialogItem : public ListDialogItem {
public:
    // The item shows the field's name (none for a null field); the field is
    // not owned.
    explicit FieldListDialogItem(FieldDefinition* field);
    // The item shows text, whatever the field: a tab of a range that has no
    // field stands for a null field under a placeholder.
    FieldListDialogItem(FieldDefinition* field, std::u16string text);
    ~FieldListDialogItem() override;

    FieldDefinition* m_pField;
};

}  // namespace movrel
