#include "model/SixDecimalText.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace movrel {

namespace {

constexpr int kDecimals = 6;
constexpr std::uint64_t kScale = 1000000;  // 10^kDecimals

char16_t Digit(std::uint32_t value)
{
    return static_cast<char16_t>(u'0' + value);
}

// Amounts in a selection text are nearly always below 2^31. For those the
// value is mantissa / 2^shift exactly, so the six-decimal figure is
// mantissa * 10^6 / 2^shift rounded, which 128-bit integers compute exactly
// and much faster than the general conversion. Gives false for every value
// outside that range (and for zero's subnormal neighbours), which then take
// the general path.
bool AppendBelowTwoToThe31(std::u16string& out, double value)
{
#if defined(__SIZEOF_INT128__)
    using Wide = unsigned __int128;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t units = 0;  // the value times 10^6, rounded
    if (biasedExponent != 0) {
        const int shift = 1075 - biasedExponent;  // value = mantissa / 2^shift
        if (shift < 22 || shift > 120)            // |value| >= 2^31, or below 2^-68
            return false;
        const Wide scaled = Wide{fraction | (std::uint64_t{1} << 52)} * kScale;
        units = static_cast<std::uint64_t>(scaled >> shift);
        const Wide rest = scaled - (Wide{units} << shift);
        const Wide half = Wide{1} << (shift - 1);
        if (rest > half || (rest == half && (units & 1) != 0))
            ++units;
    } else if (fraction != 0) {
        return false;
    }
    // Both parts fit 32 bits (rounding may reach 2^31 itself), and 32-bit
    // divisions by ten are cheap.
    std::uint32_t whole = static_cast<std::uint32_t>(units / kScale);
    const std::uint32_t decimals = static_cast<std::uint32_t>(units % kScale);
    char16_t text[24];  // sign, up to 10 digits, the point, 6 decimals
    char16_t* const end = text + sizeof text / sizeof text[0];
    char16_t* start = end;
    // Each decimal on its own, by constant divisors, so that the divisions
    // do not wait for each other.
    start -= kDecimals;
    start[0] = Digit(decimals / 100000);
    start[1] = Digit(decimals / 10000 % 10);
    start[2] = Digit(decimals / 1000 % 10);
    start[3] = Digit(decimals / 100 % 10);
    start[4] = Digit(decimals / 10 % 10);
    start[5] = Digit(decimals % 10);
    *--start = u'.';
    do {
        *--start = Digit(whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative)
        *--start = u'-';
    out.append(start, static_cast<std::size_t>(end - start));
    return true;
#else
    (void)out;
    (void)value;
    return false;
#endif
}

}  // namespace

void AppendSixDecimals(std::u16string& out, double value)
{
    if (AppendBelowTwoToThe31(out, value))
        return;
    char digits[400];  // the largest double has 309 digits before the point
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, kDecimals);
    if (written.ec == std::errc())
        out.append(digits, written.ptr);
}

}  // namespace movrel
