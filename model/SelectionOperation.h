#pragma once
// Selection operations: the public enumeration that hosts use and the
// internal operation code that a range stores (public value - 1). Neither
// direction is range-checked: any 32-bit code can be stored.
#include <cstdint>

// Public selection operations, as hosts see them through the automation interfaces.
enum VQSelectionOperation : std::int32_t {
    vqSelectAnyChange = 1,
    vqSelectEqual = 2,
    vqSelectNotEqual = 3,
    vqSelectLessThan = 4,
    vqSelectNotLessThan = 5,
    vqSelectGreaterThan = 6,
    vqSelectNotGreaterThan = 7,
    vqSelectInRange = 8,
    vqSelectNotInRange = 9,
    vqSelectOneOf = 10,
    vqSelectNotOneOf = 11,
    vqSelectInPeriod = 12,
    vqSelectNotInPeriod = 13,
    vqSelectStartWith = 14,
    vqSelectNotStartWith = 15,
    vqSelectLike = 16,
    vqSelectNotLike = 17,
    vqSelectExpression = 18,
};

namespace movrel {

using OperationCode = std::int32_t;

namespace opcode {
inline constexpr OperationCode kAnyChange = 0;
inline constexpr OperationCode kEqual = 1;
inline constexpr OperationCode kNotEqual = 2;
inline constexpr OperationCode kLessThan = 3;
inline constexpr OperationCode kNotLessThan = 4;
inline constexpr OperationCode kGreaterThan = 5;
inline constexpr OperationCode kNotGreaterThan = 6;
inline constexpr OperationCode kInRange = 7;
inline constexpr OperationCode kNotInRange = 8;
inline constexpr OperationCode kOneOf = 9;
inline constexpr OperationCode kNotOneOf = 10;
inline constexpr OperationCode kInPeriod = 11;
inline constexpr OperationCode kNotInPeriod = 12;
inline constexpr OperationCode kStartWith = 13;
inline constexpr OperationCode kNotStartWith = 14;
inline constexpr OperationCode kLike = 15;
inline constexpr OperationCode kNotLike = 16;
inline constexpr OperationCode kExpression = 17;
}  // namespace opcode

// Public value - 1 and internal code + 1, wrapping at the ends of the 32-bit
// range instead of overflowing.
constexpr OperationCode OperationFromPublic(std::int32_t publicValue)
{
    return static_cast<OperationCode>(static_cast<std::uint32_t>(publicValue) - 1u);
}

constexpr std::int32_t PublicFromOperation(OperationCode code)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(code) + 1u);
}

}  // namespace movrel
