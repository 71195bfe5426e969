#pragma once
// Field value types: the public enumeration that hosts use and the internal
// type code that every field record carries, with the mappings between them.
#include <cstdint>

// Public field value types, as hosts see them through the automation interfaces.
enum VQFieldValueType : std::int32_t {
    vqInt8sField = 1,
    vqInt8uField = 2,
    vqInt16sField = 3,
    vqInt16uField = 4,
    vqInt32sField = 5,
    vqInt32uField = 6,
    vqNumberField = 7,
    vqCurrencyField = 8,
    vqBooleanField = 9,
    vqDateField = 10,
    vqTimeField = 11,
    vqStringField = 12,
    vqTransientMemoField = 13,
    vqPersistentMemoField = 14,
    vqBlobField = 15,
    vqDateTimeField = 16,
    vqBitmapField = 17,
    vqIconField = 18,
    vqPictureField = 19,
    vqOleField = 20,
    vqChartField = 21,
    vqUnknownField = 22,
};

namespace movrel {

// The internal type code: any 32-bit value can be stored in a record; the
// named codes below are the ones the system gives a meaning.
using FieldTypeCode = std::int32_t;

namespace typecode {
inline constexpr FieldTypeCode kInt8s = 0;
inline constexpr FieldTypeCode kInt8u = 1;
inline constexpr FieldTypeCode kInt16s = 2;
inline constexpr FieldTypeCode kInt16u = 3;
inline constexpr FieldTypeCode kInt32s = 4;
inline constexpr FieldTypeCode kInt32u = 5;
inline constexpr FieldTypeCode kNumber = 6;
inline constexpr FieldTypeCode kCurrency = 7;
inline constexpr FieldTypeCode kBoolean = 8;
inline constexpr FieldTypeCode kDate = 9;
inline constexpr FieldTypeCode kTime = 10;
inline constexpr FieldTypeCode kString = 11;
inline constexpr FieldTypeCode kTransientMemo = 12;
inline constexpr FieldTypeCode kPersistentMemo = 13;
inline constexpr FieldTypeCode kBlob = 14;
inline constexpr FieldTypeCode kDateTime = 15;
inline constexpr FieldTypeCode kBitmap = 20;
inline constexpr FieldTypeCode kIcon = 21;
inline constexpr FieldTypeCode kPicture = 22;
inline constexpr FieldTypeCode kOle = 23;
inline constexpr FieldTypeCode kChart = 24;
inline constexpr FieldTypeCode kUnknown = 255;
}  // namespace typecode

// Public to internal: 1..16 -> 0..15, 17..21 -> 20..24, anything else -> 255.
constexpr FieldTypeCode InternalTypeFromPublic(std::int32_t publicValue)
{
    if (publicValue >= vqInt8sField && publicValue <= vqDateTimeField)
        return publicValue - 1;
    if (publicValue >= vqBitmapField && publicValue <= vqChartField)
        return publicValue + 3;
    return typecode::kUnknown;
}

// Internal to public: 0..15 -> 1..16, 20..24 -> 17..21, anything else -> 22.
constexpr VQFieldValueType PublicTypeFromInternal(FieldTypeCode code)
{
    if (code >= typecode::kInt8s && code <= typecode::kDateTime)
        return static_cast<VQFieldValueType>(code + 1);
    if (code >= typecode::kBitmap && code <= typecode::kChart)
        return static_cast<VQFieldValueType>(code - 3);
    return vqUnknownField;
}

}  // namespace movrel
