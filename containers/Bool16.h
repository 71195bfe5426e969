#pragma once
// The 16-bit boolean of the model and the containers: zero is false, any
// other value is true. The component itself only ever produces 0 or 1.
#include <cstdint>

namespace movrel {

using Bool16 = std::int16_t;

inline constexpr Bool16 kFalse16 = 0;
inline constexpr Bool16 kTrue16 = 1;

constexpr Bool16 ToBool16(bool value)
{
    return value ? kTrue16 : kFalse16;
}

}  // namespace movrel
