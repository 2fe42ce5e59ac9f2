#pragma once
// Numbers as text the same way on every device, whatever its language: a '.' for decimals and no
// grouping. Revenue values, thresholds and event names are built with these.
#include <string>

namespace InvariantCulture {

// Shortest text that reads back as the same value: 0.02f gives "0.02", 20.0f gives "20",
// 1e-5f gives "1E-05", 1e15 gives "1E+15".
std::string ToString(float value);
std::string ToString(double value);
// Exactly `decimals` digits after the point ("0.0000" with 4 gives 0.0125 -> "0.0125").
std::string Fixed(double value, int decimals);
// "True" or "False".
inline std::string ToString(bool value) { return value ? "True" : "False"; }

}  // namespace InvariantCulture
