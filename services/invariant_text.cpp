/*
 * Turns floating-point values into text through std::to_chars, which ignores the locale. ToString
 * takes the shortest scientific form, splits it into digits and exponent, and lays these out again
 * in plain or exponent notation; Fixed keeps a set number of decimals. Nothing is shared between
 * calls, and NaN and infinities come back as words.
 */
#include "services/invariant_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace InvariantCulture {

namespace {

// Shortest round-trip digits and decimal exponent from to_chars' scientific form.
template <class F>
std::string Shortest(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  if (ec != std::errc()) return "0";
  std::string_view s(buf, static_cast<size_t>(end - buf));
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  size_t e = s.find('e');
  std::string digits;
  // Without the point only the digits remain: 12.5 arrives as 1.25e+01 and becomes "125" with
  // exponent 1, which the last branch cuts after two digits.
  for (char c : s.substr(0, e))
    if (c != '.') digits += c;
  int exp = std::atoi(std::string(s.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  if (digits == "0") return out + "0";
  if (exp < -4 || exp >= 15) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    int a = exp < 0 ? -exp : exp;
    out += exp < 0 ? "E-" : "E+";
    if (a < 10) out += '0';
    out += std::to_string(a);
    return out;
  }
  // 0.02f has the digit "2" and exponent -2, so one zero goes between the point and the 2.
  if (exp < 0) {
    out += "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  } else if (static_cast<int>(digits.size()) <= exp + 1) {
    out += digits + std::string(static_cast<size_t>(exp + 1) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
  }
  return out;
}

}  // namespace

std::string ToString(float value) { return Shortest(value); }
std::string ToString(double value) { return Shortest(value); }

// A negative count of decimals is taken as 0, and a result longer than the buffer gives "0". The
// largest double needs 309 digits before the point.
std::string Fixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
  if (ec != std::errc()) return "0";
  std::string out(buf, end);
  // "-0.00" is written without its sign.
  if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

}  // namespace InvariantCulture
