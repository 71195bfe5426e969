/*
 * The field constructors pass the text to the base and keep the field pointer as given, so users
 * of an item must allow for null and for the field's lifetime.
 */
#include "dialogs/ListDialogItem.h"

#include <utility>

#include "model/FieldDefinition.h"

namespace movrel {

ListDialogItem::ListDialogItem(std::u16string text) : m_strItemText(std::move(text)) {}

ListDialogItem::~ListDialogItem() = default;

FieldListDialogItem::FieldListDialogItem(FieldDefinition* field)
    : ListDialogItem(field != nullptr ? field->Name() : std::u16string()), m_pField(field)
{}

FieldListDialogItem::FieldListDialogItem(FieldDefinition* field, std::u16string text)
    : ListDialogItem(std::move(text)), m_pField(field)
{}

FieldListDialogItem::~FieldListDialogItem() = default;

}  // namespace movrel
