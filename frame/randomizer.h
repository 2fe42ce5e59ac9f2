#pragma once
// Whole numbers from a range without repeats within a cycle of picks.
#include <climits>
#include <vector>

namespace Orrin::Infrastructure::Utils {

class Randomizer {
 public:
  Randomizer(int from, int to, int amount);
  explicit Randomizer(int amount);

  int Amount() const { return _amount; }
  int From() const { return _from; }
  int To() const { return _to; }

  int SelectNoRepeat();
  // A value on a grid of steps of (last pick x v) within [from, to].
  int SelectNoRepeat(float v);
  int SelectFlatDistributed();
  int GetMinimalOccurance() const;
  std::vector<int> GetListOfMinimalOccurances(int minOccurances) const;

  // For tests: the picks of the current cycle and the last pick.
  const std::vector<int>& history() const { return _number; }
  int lastSelected() const { return _lastSelected; }
  void SetLastSelected(int v) { _lastSelected = v; }

 private:
  bool InHistory(int v) const;
  void Record(int v);

  int _amount;
  int _from;
  int _to;
  int _lastSelected;
  std::vector<int> _occurances;
  std::vector<int> _number;
};

}  // namespace Orrin::Infrastructure::Utils
