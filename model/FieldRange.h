#pragma once
// One condition of a selection: a field (not owned), an internal operation
// code, two flags that the host stores and reads back (nothing interprets
// them), and the values, texts that the range owns. Nothing is validated: any
// operation code, any number of values and a missing field are stored.
#include <cstdint>
#include <string_view>

#include "containers/Bool16.h"
#include "containers/ObjectRoot.h"
#include "containers/OrderedCltn.h"
#include "model/FieldDefinition.h"
#include "model/FieldRangeValue.h"
#include "model/SelectionOperation.h"

namespace movrel {

class FieldRange : public CSObject {
public:
    // No field, operation 0 (any value), both flags false, no values.
    FieldRange();
    FieldRange(FieldDefinition* field, OperationCode operation, Bool16 selectWithinRange, Bool16 inclusive);
    // Destroys every value; the field is not touched.
    ~FieldRange() override;

    FieldRange(const FieldRange&) = delete;
    FieldRange& operator=(const FieldRange&) = delete;

    FieldDefinition* Field() const { return m_pField; }
    void SetField(FieldDefinition* field) { m_pField = field; }

    OperationCode Operation() const { return m_nOperation; }
    void SetOperation(OperationCode operation) { m_nOperation = operation; }

    Bool16 SelectWithinRange() const { return m_bSelectWithinRange; }
    void SetSelectWithinRange(Bool16 value) { m_bSelectWithinRange = value; }

    Bool16 Inclusive() const { return m_bInclusive; }
    void SetInclusive(Bool16 value) { m_bInclusive = value; }

    std::int32_t ValueCount() const { return m_values.GetSize(); }
    // The value at index, or none outside 0..count-1.
    const FieldRangeValue* ValueAt(std::int32_t index) const
    {
        if (!m_values.HasIndex(index))
            return nullptr;
        // Only this class fills the list, and only with values.
        return static_cast<const FieldRangeValue*>(m_values.GetData()[index]);
    }
    // The text of the value at index; the empty text outside 0..count-1.
    std::u16string_view ValueTextAt(std::int32_t index) const
    {
        const FieldRangeValue* value = ValueAt(index);
        return value != nullptr ? std::u16string_view(value->Text()) : std::u16string_view();
    }
    // Appends a new value holding text; returns its index.
    std::int32_t AddValue(std::u16string_view text);
    // Destroys the value at index; nothing happens outside 0..count-1.
    void DeleteValueAt(std::int32_t index);
    void DeleteAllValues();

    // The values in order, for readers that walk them (each is a FieldRangeValue).
    const OrderedCltn& Values() const { return m_values; }

private:
    FieldDefinition* m_pField = nullptr;
    OperationCode m_nOperation = opcode::kAnyChange;
    Bool16 m_bSelectWithinRange = kFalse16;
    Bool16 m_bInclusive = kFalse16;
    OrderedCltn m_values;
};

}  // namespace movrel
