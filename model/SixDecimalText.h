#pragma once
// A double written with exactly six decimals and "." as the point, in the C
// locale's "%f" form: "1234.500000", "-0.250000", "0.000000". The digits are
// those of the binary value correctly rounded, ties to even, as printf and
// std::to_chars write them.
#include <string>

namespace movrel {

// Appends the text of a finite value.
void AppendSixDecimals(std::u16string& out, double value);

}  // namespace movrel
