/*
 * Converts a content value to an enum index: a string yields its position in the name list, so
 * with names {A, B, C} "C" gives 2, and a number is range-checked against that list.
 */
#include "platform/ui/enum_field.h"

namespace Engine::detail {

int ReadNamedEnum(const Json& j, const std::vector<std::string>& names, ReadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == s) return static_cast<int>(i);
    std::string choices;
    for (const auto& n : names) choices += (choices.empty() ? "" : ", ") + n;
    ctx.Fail("\"" + s + "\" is not one of " + choices);
  }
  int v = JsonToInt(j, ctx);
  if (v < 0 || v >= static_cast<int>(names.size())) ctx.Fail("value " + std::to_string(v) + " is out of range");
  return v;
}

}  // namespace Engine::detail
