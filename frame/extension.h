#pragma once
// Random entry and in-place shuffle of lists.
#include <utility>
#include <vector>

#include "platform/engine/context.h"

namespace Scripts::Utils::Extension {

// A uniformly drawn entry; the list must not be empty.
template <class T>
const T& GetRandom(const std::vector<T>& list) {
  return list[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
}

// Each pass swaps the first slot with a random later one.
template <class T>
void Shuffle(std::vector<T>& list, int shuffleAccuracy) {
  if (list.size() < 2) return;
  for (int i = 0; i < shuffleAccuracy; ++i) {
    int j = Engine::Random::Range(1, static_cast<int>(list.size()));
    std::swap(list[0], list[static_cast<size_t>(j)]);
  }
}

template <class T, size_t N>
void Shuffle(T (&array)[N], int shuffleAccuracy) {
  if (N < 2) return;
  for (int i = 0; i < shuffleAccuracy; ++i) {
    int j = Engine::Random::Range(1, static_cast<int>(N));
    std::swap(array[0], array[j]);
  }
}

}  // namespace Scripts::Utils::Extension
