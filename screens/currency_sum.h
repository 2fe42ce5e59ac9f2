#pragma once
// Currency sums (gold, tickets, cleans, hints) stop at the ends of int instead of wrapping: a
// reward on top of a huge stored amount keeps the amount, it never turns it negative (which
// the setters would store as 0).
#include <climits>

namespace Scripts {

constexpr int AddCurrency(int have, int amount) {
  long long sum = static_cast<long long>(have) + amount;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

}  // namespace Scripts
