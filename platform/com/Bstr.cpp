/*
 * Allocates, measures and frees length-prefixed UTF-16 strings. Every allocation ends in
 * AllocateBytes, which lays out the block and returns a pointer just past the prefix; the length
 * and free functions step back from that pointer to find the prefix or the start of the block. A
 * per-thread countdown, set by a test guard, can make allocations fail on demand.
 */
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/com/ComTesting.h"

namespace {

using LengthPrefix = std::uint32_t;

// -1: no injected failure; otherwise the allocations left before they fail.
thread_local long t_allocationsBeforeFailure = -1;

bool InjectedFailure()
{
    if (t_allocationsBeforeFailure < 0)
        return false;
    // Zero is sticky: with a count of 2, two allocations pass and all later ones fail. Testing it
    // before the decrement keeps the count from reaching -1, which would switch injection off.
    if (t_allocationsBeforeFailure == 0)
        return true;
    --t_allocationsBeforeFailure;
    return false;
}

LengthPrefix* PrefixOf(BSTR text)
{
    return reinterpret_cast<LengthPrefix*>(reinterpret_cast<char*>(text) - sizeof(LengthPrefix));
}

// One block: prefix, byteLength bytes of content, then two zero bytes (one
// more when byteLength is odd, so the terminator is a whole zero unit).
BSTR AllocateBytes(const void* content, std::uint64_t byteLength)
{
    // Keeps the prefix, content and terminator together within 32 bits. An oversized request is
    // refused before InjectedFailure runs, so it uses up none of the countdown.
    const std::uint64_t limit = std::numeric_limits<LengthPrefix>::max() - sizeof(LengthPrefix) - 4;
    if (byteLength > limit || InjectedFailure())
        return nullptr;
    // For "USA" this is 4 + 6 + 3 = 13 bytes, with 6 stored in the prefix.
    const std::size_t blockSize = sizeof(LengthPrefix) + static_cast<std::size_t>(byteLength) + 3;
    char* block = static_cast<char*>(std::malloc(blockSize));
    if (block == nullptr)
        return nullptr;
    const LengthPrefix prefix = static_cast<LengthPrefix>(byteLength);
    std::memcpy(block, &prefix, sizeof prefix);
    char* body = block + sizeof(LengthPrefix);
    if (content != nullptr) {
        std::memcpy(body, content, static_cast<std::size_t>(byteLength));
    } else {
        std::memset(body, 0, static_cast<std::size_t>(byteLength));
    }
    std::memset(body + byteLength, 0, 3);
    return reinterpret_cast<BSTR>(body);
}

std::size_t UnitsUpToZero(const OLECHAR* text)
{
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (text == nullptr)
        return nullptr;
    return AllocateBytes(text, UnitsUpToZero(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Multiplied in 64 bits: a length of 0x80000000 gives 0x100000000 bytes and is refused, where
    // 32 bits would wrap to 0.
    return AllocateBytes(text, static_cast<std::uint64_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength)
{
    return AllocateBytes(bytes, byteLength);
}

INT SysReAllocString(BSTR* target, const OLECHAR* text)
{
    if (target == nullptr)
        return 0;
    if (text == nullptr) {
        SysFreeString(*target);
        *target = nullptr;
        return 1;
    }
    return SysReAllocStringLen(target, text, static_cast<UINT>(UnitsUpToZero(text)));
}

INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length)
{
    if (target == nullptr)
        return 0;
    // Copy before freeing, since text may lie inside the old string.
    BSTR replacement = SysAllocStringLen(text, length);
    if (replacement == nullptr)
        return 0;
    SysFreeString(*target);
    *target = replacement;
    return 1;
}

void SysFreeString(BSTR text)
{
    if (text != nullptr)
        std::free(PrefixOf(text));
}

UINT SysStringByteLen(BSTR text)
{
    if (text == nullptr)
        return 0;
    LengthPrefix prefix;
    std::memcpy(&prefix, PrefixOf(text), sizeof prefix);
    return prefix;
}

UINT SysStringLen(BSTR text)
{
    // Rounds down: a string of 5 bytes has 2 units.
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace movrel::com::testing {

ScopedBstrAllocationFailure::ScopedBstrAllocationFailure(long successes) : previous_(t_allocationsBeforeFailure)
{
    // A negative count is taken as 0, because storing it would mean no injected failure.
    t_allocationsBeforeFailure = successes < 0 ? 0 : successes;
}

ScopedBstrAllocationFailure::~ScopedBstrAllocationFailure()
{
    // Restores the outer guard's count as it stood, so guards nest and must end in reverse order.
    t_allocationsBeforeFailure = previous_;
}

}  // namespace movrel::com::testing
