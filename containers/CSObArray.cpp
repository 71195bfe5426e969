/*
 * Keeps object pointers in one heap block, with a size for the slots in use and a capacity for the
 * slots allocated. Operations that lengthen the list go through ResizeOrThrow to SetSize, which
 * allocates the first block itself and leaves enlarging a full one to GrowTo. Removals close the
 * gap in place and keep the block, while setting the size to zero releases it. A null block
 * pointer stands for no storage and goes with size and capacity zero.
 */
#include "containers/CSObArray.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "containers/InvalidArgumentFailure.h"

namespace movrel {

namespace {

constexpr std::int32_t kKeepGrowStep = -1;
constexpr std::int32_t kMinAutoStep = 4;
constexpr std::int32_t kMaxAutoStep = 1024;

// A zero or negative count writes nothing.
void ZeroSlots(CSObject** first, std::int32_t count)
{
    if (count > 0)
        std::fill(first, first + count, nullptr);
}

}  // namespace

CSObArray::CSObArray(std::int32_t initialSize, std::int32_t growBy)
{
    SetSize(initialSize, growBy);
}

CSObArray::~CSObArray()
{
    ReleaseBlock();
}

// Leaves size and capacity alone; SetSize resets them right after the call. The pointer must
// become null because SetSize takes null to mean that a first block is needed.
void CSObArray::ReleaseBlock()
{
    delete[] m_pData;
    m_pData = nullptr;
}

void CSObArray::CheckIndex(std::int32_t index, const char* operation) const
{
    if (!HasIndex(index))
        throw InvalidArgumentFailure(std::string(operation) + ": index " + std::to_string(index) + " outside 0.." +
                                     std::to_string(m_nSize - 1));
}

// An automatic step is an eighth of the size, held between 4 and 1024: size 33 gives 4, size 41
// gives 5, size 16384 gives 1024.
std::int32_t CSObArray::GrowStep() const
{
    if (m_nGrowBy != 0)
        return m_nGrowBy;
    // Automatic growth follows the current size, not the capacity.
    return std::clamp(m_nSize / 8, kMinAutoStep, kMaxAutoStep);
}

// The new capacity is the larger of the requested size and the old capacity plus one step. With
// size 3 and capacity 5, asking for 7 gives 9, and asking for 10 gives 10. The sum is 64-bit so
// that it cannot overflow before the cap.
void CSObArray::GrowTo(std::int32_t newSize)
{
    const std::int64_t stepped = std::int64_t{m_nMaxSize} + GrowStep();
    std::int64_t newCapacity = newSize >= stepped ? newSize : stepped;
    newCapacity = std::min<std::int64_t>(newCapacity, std::numeric_limits<std::int32_t>::max());

    // Allocate before touching anything, so that a failure leaves the array intact.
    auto* block = new CSObject*[static_cast<std::size_t>(newCapacity)];
    if (m_nSize > 0)
        std::memcpy(block, m_pData, sizeof(CSObject*) * static_cast<std::size_t>(m_nSize));
    // Only slots inside the new size are zeroed; the spare ones stay uninitialised until SetSize
    // exposes them.
    ZeroSlots(block + m_nSize, newSize - m_nSize);
    delete[] m_pData;
    m_pData = block;
    m_nSize = newSize;
    m_nMaxSize = static_cast<std::int32_t>(newCapacity);
}

Bool16 CSObArray::SetSize(std::int32_t newSize, std::int32_t growBy)
{
    if (newSize < 0)
        throw InvalidArgumentFailure("SetSize: negative size " + std::to_string(newSize));
    if (growBy != kKeepGrowStep)
        m_nGrowBy = growBy;

    // The grow step survives the release, but the next block starts again at exactly the size
    // requested.
    if (newSize == 0) {
        ReleaseBlock();
        m_nSize = m_nMaxSize = 0;
        return kTrue16;
    }
    if (m_pData == nullptr) {
        // The first block reports failure by returning false, while GrowTo throws; ResizeOrThrow
        // turns the false into std::bad_alloc for its callers.
        auto* block = new (std::nothrow) CSObject*[static_cast<std::size_t>(newSize)];
        if (block == nullptr)
            return kFalse16;
        ZeroSlots(block, newSize);
        m_pData = block;
        m_nSize = m_nMaxSize = newSize;
        return kTrue16;
    }
    if (newSize > m_nMaxSize) {
        GrowTo(newSize);
        return kTrue16;
    }
    // Shrinking keeps the block; slots beyond the size are zeroed when exposed again.
    if (newSize > m_nSize)
        ZeroSlots(m_pData + m_nSize, newSize - m_nSize);
    m_nSize = newSize;
    return kTrue16;
}

CSObject* CSObArray::GetAt(std::int32_t index) const
{
    CheckIndex(index, "GetAt");
    return m_pData[index];
}

void CSObArray::SetAt(std::int32_t index, CSObject* element)
{
    CheckIndex(index, "SetAt");
    m_pData[index] = element;
}

// Takes 64 bits so that callers can add 1 to the largest index or size. The range test comes
// first, so the narrowing cast sees only values that fit.
void CSObArray::ResizeOrThrow(std::int64_t newSize)
{
    // A size past the 32-bit range is as impossible to hold as a block that
    // cannot be allocated.
    if (newSize > std::numeric_limits<std::int32_t>::max() || !SetSize(static_cast<std::int32_t>(newSize)))
        throw std::bad_alloc();
}

Bool16 CSObArray::Add(CSObject* element)
{
    ResizeOrThrow(std::int64_t{m_nSize} + 1);
    m_pData[m_nSize - 1] = element;
    return kTrue16;
}

// Skipped slots become null: storing at index 3 of an empty array gives size 4 with slots 0 to 2
// null.
void CSObArray::SetAtGrow(std::int32_t index, CSObject* element)
{
    if (index < 0)
        throw InvalidArgumentFailure("SetAtGrow: negative index " + std::to_string(index));
    if (index >= m_nSize)
        ResizeOrThrow(std::int64_t{index} + 1);
    m_pData[index] = element;
}

void CSObArray::InsertAt(CSObject* element, std::int32_t index)
{
    if (index < -1)
        throw InvalidArgumentFailure("InsertAt: index " + std::to_string(index) + " below -1");
    if (index == -1 || index >= m_nSize) {
        Add(element);
        return;
    }
    const std::int32_t oldSize = m_nSize;
    ResizeOrThrow(std::int64_t{oldSize} + 1);
    // The ranges overlap, hence memmove. Inserting at 0 into two elements moves both up by one.
    std::memmove(m_pData + index + 1, m_pData + index, sizeof(CSObject*) * static_cast<std::size_t>(oldSize - index));
    m_pData[index] = element;
}

void CSObArray::RemoveAt(std::int32_t index)
{
    CheckIndex(index, "RemoveAt");
    const std::int32_t after = m_nSize - index - 1;
    if (after > 0)
        std::memmove(m_pData + index, m_pData + index + 1, sizeof(CSObject*) * static_cast<std::size_t>(after));
    // The vacated last slot keeps its old pointer, which is out of reach until SetSize zeroes it
    // on growth.
    --m_nSize;
}

std::int32_t CSObArray::Find(const CSObject* element) const
{
    for (std::int32_t i = 0; i < m_nSize; ++i) {
        if (m_pData[i] == element)
            return i;
    }
    return -1;
}

void CSObArray::Remove(CSObject* element, Bool16 deleteIt)
{
    const std::int32_t index = Find(element);
    if (index < 0)
        return;
    if (deleteIt)
        DeleteAt(index);
    else
        RemoveAt(index);
}

void CSObArray::DeleteAt(std::int32_t index)
{
    CheckIndex(index, "DeleteAt");
    // A null slot is left in place, so the size drops only when an object is destroyed.
    CSObject* element = m_pData[index];
    if (element == nullptr)
        return;
    // Out of the list first, so that the element's destructor never sees itself listed.
    RemoveAt(index);
    delete element;
}

Bool16 CSObArray::RemoveAll()
{
    return SetSize(0);
}

Bool16 CSObArray::DeleteAll()
{
    for (std::int32_t i = m_nSize - 1; i >= 0; --i) {
        delete m_pData[i];
        m_pData[i] = nullptr;
    }
    return SetSize(0);
}

// Size 0 with spare capacity, as after removing the last element, ends with a null block.
// Otherwise the smaller block is allocated before the old one is freed.
void CSObArray::FreeExtra()
{
    if (m_nMaxSize == m_nSize)
        return;
    CSObject** block = nullptr;
    if (m_nSize > 0) {
        block = new CSObject*[static_cast<std::size_t>(m_nSize)];
        std::memcpy(block, m_pData, sizeof(CSObject*) * static_cast<std::size_t>(m_nSize));
    }
    delete[] m_pData;
    m_pData = block;
    m_nMaxSize = m_nSize;
}

// Copies pointers only, so both arrays then refer to the same objects. Pointers held before are
// dropped without deletion, and the grow step stays.
void CSObArray::Copy(const CSObArray& other)
{
    if (&other == this)
        return;
    ResizeOrThrow(other.m_nSize);
    if (other.m_nSize > 0)
        std::memcpy(m_pData, other.m_pData, sizeof(CSObject*) * static_cast<std::size_t>(other.m_nSize));
}

}  // namespace movrel
