#pragma once
// The control's list of field definitions, in the order the host added them.
// Like every container it holds plain pointers: the owner destroys the
// records with DeleteAll before the list goes.
#include <string_view>

#include "containers/CSObjectArray.h"
#include "model/FieldDefinition.h"

namespace movrel {

class FieldDefinitionList : public CSObjectArray {
public:
    FieldDefinitionList() : CSObjectArray(0, 0) {}

    // The record at index, or none outside the list (or for a slot that
    // holds something other than a record).
    FieldDefinition* FieldAt(std::int32_t index) const
    {
        if (!HasIndex(index))
            return nullptr;
        return dynamic_cast<FieldDefinition*>(GetAt(index));
    }

    // The first record in list order with exactly this name, or none.
    FieldDefinition* FindByName(std::u16string_view name) const
    {
        for (std::int32_t i = 0; i < GetSize(); ++i) {
            FieldDefinition* field = FieldAt(i);
            if (field != nullptr && field->Name() == name)
                return field;
        }
        return nullptr;
    }
};

}  // namespace movrel
