/*
 * Keeps draw callbacks sorted by order and runs them over a painter; Add returns the id that
 * Remove needs.
 */
#pragma once
// Drawing that comes after the cameras (the user interface, debug overlays), in order.
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/engine/context.h"
#include "platform/render/painter.h"

namespace Engine {

class OverlayRegistry : public Service {
 public:
  explicit OverlayRegistry(Context&) {}
  static OverlayRegistry& Get() { return Context::Current().Get<OverlayRegistry>(); }
  // Lower orders draw first.
  int Add(int order, std::function<void(Painter&)> draw) {
    items_.push_back({next_, order, std::move(draw)});
    // A stable sort keeps callbacks of equal order in the order they were added.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    return next_++;
  }
  void Remove(int id) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->id == id) { items_.erase(it); return; }
  }
  void DrawAll(Painter& p) {
    // Looping over a copy lets a callback add or remove entries; the change shows from the next
    // DrawAll.
    auto copy = items_;
    for (auto& i : copy) i.draw(p);
  }

 private:
  struct Item {
    int id;
    int order;
    std::function<void(Painter&)> draw;
  };
  std::vector<Item> items_;
  int next_ = 1;
};

}  // namespace Engine
