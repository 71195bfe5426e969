/*
 * Keeps a field's browse values in the order they were added and hands them out by index.
 */
#include "model/FieldDefinition.h"

#include <limits>
#include <new>

namespace movrel {

FieldDefinition::~FieldDefinition() = default;

std::int32_t FieldDefinition::AddBrowseValue(BrowseValueBlock value)
{
    // Indexes and counts are 32-bit signed, so growth stops before they could overflow.
    if (m_browseValues.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::bad_alloc();
    m_browseValues.push_back(std::move(value));
    return static_cast<std::int32_t>(m_browseValues.size() - 1);
}

const BrowseValueBlock* FieldDefinition::BrowseValueAt(std::int32_t index) const
{
    if (index < 0 || index >= BrowseValueCount())
        return nullptr;
    // The pointer refers into the vector, so a later AddBrowseValue may invalidate it.
    return &m_browseValues[static_cast<std::size_t>(index)];
}

}  // namespace movrel
