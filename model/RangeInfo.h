#pragma once
// The ranges of a selection, in selection order. The list owns its ranges:
// DeleteAll (and the destructor) destroys them; Remove and RemoveAt hand a
// range back to the caller without destroying it. Each range is in the list
// at most once.
#include <cstdint>

#include "containers/ObjectRoot.h"
#include "containers/OrderedCltn.h"
#include "model/FieldRange.h"

namespace movrel {

class RangeInfo : public CSObject {
public:
    RangeInfo();
    ~RangeInfo() override;

    RangeInfo(const RangeInfo&) = delete;
    RangeInfo& operator=(const RangeInfo&) = delete;

    // The range at index, or none outside 0..size-1 (no failure).
    virtual FieldRange* GetAt(std::int32_t index) const;
    virtual std::int32_t GetSize() const;
    // Appends range and takes it over. A null range is not added.
    virtual void Add(FieldRange* range);
    // Index -1 or index >= size appends; otherwise range goes before index.
    // A null range is not added; an index below -1 raises InvalidArgumentFailure.
    virtual void InsertAt(FieldRange* range, std::int32_t index);
    // Takes the first occurrence of this very range out without destroying it;
    // nothing happens when it is not listed.
    virtual void Remove(FieldRange* range);
    // Takes the range at index out without destroying it; an index outside
    // 0..size-1 raises InvalidArgumentFailure and changes nothing.
    virtual void RemoveAt(std::int32_t index);
    // Destroys every range, from the last to the first, and empties the list.
    virtual void DeleteAll();

    // Every range that refers to field loses its field (none). Owners call
    // this before destroying a field record, so that no range is left
    // pointing at freed memory.
    void ForgetField(const FieldDefinition* field);
    // Every range loses its field: for when all field records go at once.
    void ForgetAllFields();

private:
    OrderedCltn m_ranges;
};

}  // namespace movrel
