#include "model/RangeInfo.h"

namespace movrel {

RangeInfo::RangeInfo() : m_ranges(0, 0) {}

RangeInfo::~RangeInfo()
{
    m_ranges.DeleteAll();
}

FieldRange* RangeInfo::GetAt(std::int32_t index) const
{
    if (!m_ranges.HasIndex(index))
        return nullptr;
    // Only this class fills the list, and only with ranges. The index is
    // checked already, so the array's own check (and its call) is spared.
    return static_cast<FieldRange*>(m_ranges.GetData()[index]);
}

std::int32_t RangeInfo::GetSize() const
{
    return m_ranges.GetSize();
}

void RangeInfo::Add(FieldRange* range)
{
    if (range != nullptr)
        m_ranges.Add(range);
}

void RangeInfo::InsertAt(FieldRange* range, std::int32_t index)
{
    if (range != nullptr)
        m_ranges.InsertAt(range, index);
}

void RangeInfo::Remove(FieldRange* range)
{
    m_ranges.Remove(range, kFalse16);
}

void RangeInfo::RemoveAt(std::int32_t index)
{
    m_ranges.RemoveAt(index);
}

void RangeInfo::DeleteAll()
{
    m_ranges.DeleteAll();
}

void RangeInfo::ForgetField(const FieldDefinition* field)
{
    for (std::int32_t i = 0; i < m_ranges.GetSize(); ++i) {
        FieldRange* range = GetAt(i);
        if (range->Field() == field)
            range->SetField(nullptr);
    }
}

void RangeInfo::ForgetAllFields()
{
    for (std::int32_t i = 0; i < m_ranges.GetSize(); ++i)
        GetAt(i)->SetField(nullptr);
}

}  // namespace movrel
