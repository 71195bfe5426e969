#pragma once
// A double written as the shortest text that reads back as the same value,
// with "." as the point and no grouping: "1234.5", "-0.25", "100000". Values
// from 1e-6 up to below 1e21 in magnitude are written without exponent,
// others with one ("1e+21", "1.5e-07"); zero is "0", whatever its sign.
#include <string>

namespace movrel {

// Appends the text of a finite value.
void AppendShortestNumber(std::u16string& out, double value);

}  // namespace movrel
