/*
 * Manages the values a range owns: AddValue creates them on the heap, and the delete functions and
 * the destructor destroy them.
 */
#include "model/FieldRange.h"

#include <memory>

namespace movrel {

FieldRange::FieldRange() : m_values(0, 0) {}

FieldRange::FieldRange(FieldDefinition* field, OperationCode operation, Bool16 selectWithinRange, Bool16 inclusive)
    : m_pField(field), m_nOperation(operation), m_bSelectWithinRange(selectWithinRange), m_bInclusive(inclusive),
      m_values(0, 0)
{}

FieldRange::~FieldRange()
{
    // The list holds plain pointers, so the values must be destroyed explicitly.
    m_values.DeleteAll();
}

std::int32_t FieldRange::AddValue(std::u16string_view text)
{
    auto value = std::make_unique<FieldRangeValue>(text);
    m_values.Add(value.get());
    // Ownership is given up only once the list holds the pointer; if Add throws, the value is
    // still freed.
    value.release();
    return m_values.GetSize() - 1;
}

void FieldRange::DeleteValueAt(std::int32_t index)
{
    if (m_values.HasIndex(index))
        m_values.DeleteAt(index);
}

void FieldRange::DeleteAllValues()
{
    m_values.DeleteAll();
}

}  // namespace movrel
