#pragma once
// One database field that the host offers for selection: its name as the
// selection text writes it, its internal type code, its declared size and the
// sample values the user can browse. The record owns its browse values; each
// was stored for the type in force when it was added and remembers that type.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "containers/ObjectRoot.h"
#include "model/BrowseValueBlock.h"
#include "model/ValueTypes.h"

namespace movrel {

class FieldDefinition : public CSObject {
public:
    FieldDefinition() = default;
    ~FieldDefinition() override;

    FieldDefinition(const FieldDefinition&) = delete;
    FieldDefinition& operator=(const FieldDefinition&) = delete;

    const std::u16string& Name() const { return m_strName; }
    void SetName(std::u16string name) { m_strName = std::move(name); }

    FieldTypeCode Type() const { return m_nType; }
    void SetType(FieldTypeCode type) { m_nType = type; }

    std::int32_t SizeInBytes() const { return m_nBytes; }
    void SetSizeInBytes(std::int32_t size) { m_nBytes = size; }

    // Appends a browse value; the record owns it. Returns its index.
    std::int32_t AddBrowseValue(BrowseValueBlock value);
    std::int32_t BrowseValueCount() const { return static_cast<std::int32_t>(m_browseValues.size()); }
    // The browse value at index, or none outside 0..count-1.
    const BrowseValueBlock* BrowseValueAt(std::int32_t index) const;

private:
    std::u16string m_strName;
    FieldTypeCode m_nType = typecode::kUnknown;
    std::int32_t m_nBytes = 0;
    std::vector<BrowseValueBlock> m_browseValues;
};

}  // namespace movrel
