#pragma once
// A growable array of pointers to objects of the common root. The array never
// owns its elements by itself: it destroys them only when asked (DeleteAt,
// DeleteAll, Remove with deletion). Destroying the array releases only its
// slot block, so an owner empties it with DeleteAll first.
//
// Index rules:
//  - GetAt, SetAt, RemoveAt and DeleteAt need 0 <= index < size;
//  - InsertAt needs index >= -1 (-1 or any index >= size appends);
//  - SetAtGrow needs index >= 0; SetSize needs newSize >= 0.
// Any other index raises InvalidArgumentFailure and leaves the array as it was.
// Running out of memory raises std::bad_alloc, also leaving the array as it was.
#include <cstdint>

#include "containers/Bool16.h"
#include "containers/ObjectRoot.h"

namespace movrel {

class CSObArray : public CSObject {
public:
    explicit CSObArray(std::int32_t initialSize = 0, std::int32_t growBy = 0);
    ~CSObArray() override;

    CSObArray(const CSObArray&) = delete;
    CSObArray& operator=(const CSObArray&) = delete;

    // growBy -1 keeps the current grow step; 0 means automatic growth.
    // Returns false (array unchanged) when the first block cannot be allocated.
    Bool16 SetSize(std::int32_t newSize, std::int32_t growBy = -1);

    std::int32_t GetSize() const { return m_nSize; }
    std::int32_t GetCapacity() const { return m_nMaxSize; }
    std::int32_t GetGrowBy() const { return m_nGrowBy; }
    // Whether index lies in 0..size-1, for callers that answer "none" rather
    // than fail outside the array.
    bool HasIndex(std::int32_t index) const { return index >= 0 && index < m_nSize; }

    CSObject* GetAt(std::int32_t index) const;
    // The slot block (size slots), for readers that walk every element; null
    // when the array has no storage. Valid until the array changes.
    CSObject* const* GetData() const { return m_pData; }
    void SetAt(std::int32_t index, CSObject* element);
    Bool16 Add(CSObject* element);
    void SetAtGrow(std::int32_t index, CSObject* element);
    void InsertAt(CSObject* element, std::int32_t index);
    void RemoveAt(std::int32_t index);

    // First index holding this very pointer, or -1.
    std::int32_t Find(const CSObject* element) const;
    void Remove(CSObject* element, Bool16 deleteIt);
    void DeleteAt(std::int32_t index);

    Bool16 RemoveAll();
    Bool16 DeleteAll();
    void FreeExtra();
    void Copy(const CSObArray& other);

private:
    void CheckIndex(std::int32_t index, const char* operation) const;
    void GrowTo(std::int32_t newSize);
    // SetSize for the operations that must grow: raises std::bad_alloc when
    // the size cannot be had.
    void ResizeOrThrow(std::int64_t newSize);
    std::int32_t GrowStep() const;
    void ReleaseBlock();

    CSObject** m_pData = nullptr;
    std::int32_t m_nSize = 0;
    std::int32_t m_nMaxSize = 0;
    std::int32_t m_nGrowBy = 0;
};

}  // namespace movrel
