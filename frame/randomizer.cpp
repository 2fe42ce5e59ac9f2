/*
 * Draws random integers in two ways: without repeats inside a cycle, by remembering the picks, or
 * evenly, by choosing among the indices picked least often so far. The two keep separate records
 * but share _lastSelected, so a pick of one kind can affect the next of the other. An amount of 1
 * skips both and records nothing.
 */
#include "frame/randomizer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/context.h"

namespace Orrin::Infrastructure::Utils {

using Engine::Random::Range;

Randomizer::Randomizer(int from, int to, int amount)
    : _amount(amount), _from(from), _to(to), _lastSelected(Range(from, to)),
      _occurances(static_cast<size_t>(std::max(0, amount)), 0) {}

Randomizer::Randomizer(int amount)
    : _amount(amount), _from(0), _to(0), _lastSelected(Range(0, amount - 1)),
      _occurances(static_cast<size_t>(std::max(0, amount)), 0) {}

bool Randomizer::InHistory(int v) const { return std::find(_number.begin(), _number.end(), v) != _number.end(); }

// Pick number _amount ends the cycle: with 3, the third pick empties the list, so the fourth may
// equal any of them.
void Randomizer::Record(int v) {
  _lastSelected = v;
  _number.push_back(v);
  if (static_cast<int>(_number.size()) >= _amount) _number.clear();
}

int Randomizer::SelectNoRepeat() {
  if (_amount == 1) return _from;
  int r = Range(_from, _to);
  for (int i = 0; i < 1000 && InHistory(r); ++i) r = Range(_from, _to);
  Record(r);
  return r;
}

int Randomizer::SelectNoRepeat(float v) {
  if (_amount == 1) return _from;
  const float step = static_cast<float>(_lastSelected) * v;
  // With a last pick of 0 there is no grid: take the draw itself rather than dividing by zero.
  const bool grid = step != 0.0f && std::isfinite(step);
  auto snap = [&](int d) {
    if (!grid) return d;
    // A last pick of 5 and v of 0.5 give a step of 2.5; a draw of 4 falls to 2.5 and rounds to the
    // even 2.
    float snapped = step * std::floor(static_cast<float>(d) / step);
    return static_cast<int>(std::nearbyint(snapped));
  };
  auto bad = [&](int r) { return InHistory(r) || r < _from || r > _to; };
  int r = snap(Range(_from, _to));
  for (int i = 0; i < 1000 && bad(r); ++i) r = snap(Range(_from, _to));
  Record(r);
  return r;
}

int Randomizer::GetMinimalOccurance() const {
  int m = INT_MAX;
  for (int o : _occurances) m = std::min(m, o);
  return m;
}

std::vector<int> Randomizer::GetListOfMinimalOccurances(int minOccurances) const {
  std::vector<int> out;
  for (size_t i = 0; i < _occurances.size(); ++i)
    if (_occurances[i] == minOccurances) out.push_back(static_cast<int>(i));
  return out;
}

int Randomizer::SelectFlatDistributed() {
  if (_amount == 1) return 0;
  auto candidates = GetListOfMinimalOccurances(GetMinimalOccurance());
  if (candidates.empty()) return _lastSelected;
  int pick = candidates[static_cast<size_t>(Range(0, static_cast<int>(candidates.size())))];
  // With counts 1, 1, 1 and a last pick of 2, a draw of 2 is repeated until 0 or 1 comes. The size
  // test keeps a lone candidate from looping forever.
  while (pick == _lastSelected && candidates.size() > 1)
    pick = candidates[static_cast<size_t>(Range(0, static_cast<int>(candidates.size())))];
  _lastSelected = pick;
  _occurances[static_cast<size_t>(pick)]++;
  return pick;
}

}  // namespace Orrin::Infrastructure::Utils
