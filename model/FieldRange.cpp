#include "model/FieldRange.h"

#include <memory>

namespace movrel {

FieldRange::FieldRange() : m_values(0, 0) {}

FieldRange::FieldRange(FieldDefinition* field, OperationCode operation, Bool16 selectWithinRange, Bool16 inclusive)
    : m_pField(field), m_nOperation(operation), m_bSelectWithinRange(selectWithinRange), m_bInclusive(inclusive),
      m_values(0, 0)
{
}

FieldRange::~FieldRange() { m_values.DeleteAll(); }

const FieldRangeValue* FieldRange::ValueAt(std::int32_t index) const
{
    if (index < 0 || index >= m_values.GetSize())
        return nullptr;
    // Only this class fills the list, and only with values.
    return static_cast<const FieldRangeValue*>(m_values.GetAt(index));
}

std::u16string_view FieldRange::ValueTextAt(std::int32_t index) const
{
    const FieldRangeValue* value = ValueAt(index);
    return value != nullptr ? std::u16string_view(value->Text()) : std::u16string_view();
}

std::int32_t FieldRange::AddValue(std::u16string_view text)
{
    auto value = std::make_unique<FieldRangeValue>(text);
    m_values.Add(value.get());
    value.release();
    return m_values.GetSize() - 1;
}

void FieldRange::DeleteValueAt(std::int32_t index)
{
    if (index < 0 || index >= m_values.GetSize())
        return;
    m_values.DeleteAt(index);
}

void FieldRange::DeleteAllValues() { m_values.DeleteAll(); }

} // namespace movrel
