#pragma once
// A growable list with the storage rules of the .NET generic list, because the save file carries
// them: its backing array's length (the capacity: 0 for a list never filled, then 4, doubling),
// the count, and a change counter bumped by every change of the contents. A list read back from a
// file keeps the capacity and counter it was written with, so writing it again gives the same bytes.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Engine::Nrbf {

template <typename T>
class List {
 public:
  // The largest array the runtime allocates; growth stops there.
  static constexpr int kMaxCapacity = 0x7FEFFFFF;

  List() = default;

  // A list as a file describes it: its items (the count), the length of its backing array and its
  // change counter. nullopt when the items do not fit the capacity.
  static std::optional<List> FromStorage(std::vector<T> items, int capacity, int32_t version) {
    if (capacity < 0 || capacity > kMaxCapacity || items.size() > static_cast<size_t>(capacity)) return std::nullopt;
    List list;
    list.items_ = std::move(items);
    list.capacity_ = capacity;
    list.version_ = version;
    return list;
  }

  int Count() const { return static_cast<int>(items_.size()); }
  int Capacity() const { return capacity_; }
  int32_t Version() const { return version_; }

  const T& operator[](int index) const { return items_.at(CheckedIndex(index)); }
  void Set(int index, T item) {
    items_.at(CheckedIndex(index)) = std::move(item);
    Changed();
  }

  void Add(T item) {
    if (Count() == capacity_) EnsureCapacity(Count() + 1);
    items_.push_back(std::move(item));
    Changed();
  }

  void Insert(int index, T item) {
    if (index < 0 || index > Count()) throw std::out_of_range("List::Insert");
    if (Count() == capacity_) EnsureCapacity(Count() + 1);
    items_.insert(items_.begin() + index, std::move(item));
    Changed();
  }

  void RemoveAt(int index) {
    items_.erase(items_.begin() + CheckedIndex(index));
    Changed();
  }

  bool Remove(const T& item) {
    int index = IndexOf(item);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }

  // Keeps the capacity, as the runtime's list does.
  void Clear() {
    items_.clear();
    Changed();
  }

  int IndexOf(const T& item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  // Changes the backing array's length; not a change of the contents.
  void SetCapacity(int capacity) {
    if (capacity < Count() || capacity > kMaxCapacity) throw std::out_of_range("List::SetCapacity");
    capacity_ = capacity;
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<T>& Items() const { return items_; }

 private:
  size_t CheckedIndex(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("List index");
    return static_cast<size_t>(index);
  }

  void EnsureCapacity(int min) {
    int64_t grown = capacity_ == 0 ? 4 : static_cast<int64_t>(capacity_) * 2;
    if (grown > kMaxCapacity) grown = kMaxCapacity;
    if (grown < min) grown = min;
    capacity_ = static_cast<int>(grown);
  }

  // The counter wraps like the runtime's unchecked integer.
  void Changed() { version_ = static_cast<int32_t>(static_cast<uint32_t>(version_) + 1u); }

  std::vector<T> items_;
  int capacity_ = 0;
  int32_t version_ = 0;
};

}  // namespace Engine::Nrbf
