// BSTR: a UTF-16 string preceded by its length in bytes (a 32-bit count
// stored just before the first character) and followed by a zero unit. The
// string may hold zero units of its own; its length is the prefix, not the
// first zero. A null BSTR is a valid empty string for every reader.
//
// Strings handed across an interface are allocated with these functions and
// freed by the receiver with SysFreeString.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/RuntimeApi.h"

// A copy of the zero-terminated text, or null for a null text or when memory
// runs out.
MOVREL_RUNTIME_API BSTR SysAllocString(const OLECHAR* text);

// A string of length units: copied from text (which may hold zero units), or
// all zero units when text is null. Null when memory runs out or length is
// too large for the 32-bit byte count.
MOVREL_RUNTIME_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);

// A string of byteLength bytes copied from bytes (or zero bytes when bytes is
// null), followed by a zero unit.
MOVREL_RUNTIME_API BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength);

// Replace *target with a new copy of text; the old string is freed only once
// the new one exists (text may point into it). Returns 1 on success, 0 when
// target is null or memory runs out (*target is then unchanged).
MOVREL_RUNTIME_API INT SysReAllocString(BSTR* target, const OLECHAR* text);
MOVREL_RUNTIME_API INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);

// Frees a string made by the functions above; null is ignored.
MOVREL_RUNTIME_API void SysFreeString(BSTR text);

// Length in UTF-16 units / in bytes; 0 for null.
MOVREL_RUNTIME_API UINT SysStringLen(BSTR text);
MOVREL_RUNTIME_API UINT SysStringByteLen(BSTR text);
