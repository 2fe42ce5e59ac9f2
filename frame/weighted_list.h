/*
 * Keeps items and their weights in two parallel vectors and picks an item with a chance
 * proportional to its weight. Entry i of one vector belongs to entry i of the other, so operations
 * that add or remove do so in both. Weights need not sum to 1, because the pick and the normalized
 * reads compute the total afresh on each call.
 */
#pragma once
// Items with float weights and a weighted random pick.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Orrin::Infrastructure::Utils {

// Lets code normalize a list without knowing its item type.
class WeightedListBase {
 public:
  virtual ~WeightedListBase() = default;
  virtual void Normalize() = 0;
};

// The view for callers that pick and read weights but do not change the list.
template <class T>
class IReadOnlyWeightedList {
 public:
  virtual ~IReadOnlyWeightedList() = default;
  virtual T GetRandomByWeight() = 0;
  virtual float GetWeightAtIndex(int index) const = 0;
  virtual float GetTotalWeight() const = 0;
  virtual float GetNormalizedWeightAtIndex(int index) const = 0;
};

template <class T>
class WeightedList : public WeightedListBase, public IReadOnlyWeightedList<T> {
 public:
  WeightedList() = default;
  // Both vectors must have the same length; nothing here checks it, and the pick reads a weight
  // for every item.
  WeightedList(std::vector<T> objects, std::vector<float> weights)
      : _objects(std::move(objects)), _weights(std::move(weights)) {}

  // Rescales the stored weights to sum to 1: 2 and 6 become 0.25 and 0.75. The total must not be
  // zero, since each weight is divided by it.
  void Normalize() override {
    std::vector<float> normalized;
    float total = GetTotalWeight();
    for (float w : _weights) normalized.push_back(w / total);
    _weights = std::move(normalized);
  }

  // Draws a point between 0 and the total and returns the first item whose running sum passes it.
  // With weights 1 and 3, a draw of 0.4 gives the first item, while 2.5 passes 1 but not 4 and
  // gives the second. Weights are expected to be non-negative; an item of weight 0 then never
  // wins.
  T GetRandomByWeight() override {
    float total = GetTotalWeight();
    float r = Engine::Random::Range(0.0f, total);
    float running = 0;
    for (size_t i = 0; i < _objects.size(); ++i) {
      running += _weights[i];
      if (r < running) return _objects[i];
    }
    // Reached when no running sum passes the draw, as with an empty list or weights that are all
    // zero.
    Engine::Debug::LogError("Can not find proper item, return null or default");
    return T{};
  }

  // A bad index throws std::out_of_range; a negative one turns into a huge unsigned value and is
  // caught the same way.
  float GetWeightAtIndex(int index) const override { return _weights.at(static_cast<size_t>(index)); }
  void SetWeightAtIndex(int index, float weight) { _weights.at(static_cast<size_t>(index)) = weight; }
  float GetTotalWeight() const override {
    float total = 0;
    for (float w : _weights) total += w;
    return total;
  }
  float GetNormalizedWeightAtIndex(int index) const override { return GetWeightAtIndex(index) / GetTotalWeight(); }
  // Changes only the first item equal to the given one and does nothing when there is none.
  void SetWeightOf(const T& item, float weight) {
    int i = IndexOf(item);
    if (i >= 0) _weights[static_cast<size_t>(i)] = weight;
  }

  // List operations; the weights follow their items.
  int Count() const { return static_cast<int>(_objects.size()); }
  bool IsReadOnly() const { return false; }
  const T& operator[](int index) const { return _objects.at(static_cast<size_t>(index)); }
  // Replaces the item but leaves the weight of that place as it was.
  void Set(int index, const T& item) { _objects.at(static_cast<size_t>(index)) = item; }
  // The item starts with weight 0, so it is not picked until it is given a weight.
  void Add(const T& item) { Add(item, 0.0f); }
  void Add(const T& item, float weight) {
    _objects.push_back(item);
    _weights.push_back(weight);
  }
  void Insert(int index, const T& item) { Insert(index, item, 0.0f); }
  // The index is not checked and must lie between 0 and Count(); Count() itself appends.
  void Insert(int index, const T& item, float weight) {
    _objects.insert(_objects.begin() + index, item);
    _weights.insert(_weights.begin() + index, weight);
  }
  // The index must name an existing item, as erase does not check it. Later items move down by
  // one.
  void RemoveAt(int index) {
    _objects.erase(_objects.begin() + index);
    _weights.erase(_weights.begin() + index);
  }
  bool Remove(const T& item) {
    int i = IndexOf(item);
    if (i < 0) return false;
    RemoveAt(i);
    return true;
  }
  void Clear() {
    _objects.clear();
    _weights.clear();
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  int IndexOf(const T& item) const {
    for (size_t i = 0; i < _objects.size(); ++i)
      if (_objects[i] == item) return static_cast<int>(i);
    return -1;
  }
  // Finds a place by exact weight, not by item. In a list of ints the argument's type decides:
  // IndexOf(2) looks for the item, IndexOf(2.0f) for the weight.
  int IndexOf(float weight) const {
    for (size_t i = 0; i < _weights.size(); ++i)
      if (_weights[i] == weight) return static_cast<int>(i);
    return -1;
  }
  // The caller's array must have room for arrayIndex + Count() elements.
  void CopyTo(T* array, int arrayIndex) const {
    for (size_t i = 0; i < _objects.size(); ++i) array[static_cast<size_t>(arrayIndex) + i] = _objects[i];
  }
  typename std::vector<T>::const_iterator begin() const { return _objects.begin(); }
  typename std::vector<T>::const_iterator end() const { return _objects.end(); }

  const std::vector<float>& weights() const { return _weights; }

 private:
  std::vector<T> _objects;
  std::vector<float> _weights;
};

// These named types do not inherit the two-vector constructor, so they start empty and are filled
// through Add or Insert.
class WeightedListOfInts : public WeightedList<int> {};
class WeightedListOfStrings : public WeightedList<std::string> {};
class WeightedListOfVector3 : public WeightedList<Engine::Vector3> {};
class WeightedListOfGameObjects : public WeightedList<Engine::Ref<Engine::GameObject>> {};
class WeightedListOfMonoBehaviours : public WeightedList<Engine::Ref<Engine::Component>> {};
class WeightedListOfScriptableObjects : public WeightedList<std::shared_ptr<Engine::Asset>> {};

}  // namespace Orrin::Infrastructure::Utils
