#pragma once
// A free-style decor box: opened like a guided box, but its items are grid items that go anywhere
// on the room's areas where they fit; the next one pops once the last one stands on an area.
#include <vector>

#include "room/decor_box.h"
#include "room/free_room.h"

namespace Scripts::FreeRoom {

class DecorBoxForFreeStyle : public Decor::DecorBoxBase {
 public:
  std::vector<Engine::Ref<Draggable>> decorations;
  Engine::Ref<Draggable> decor;

  template <class D>
  static void Describe(D& d) {
    d.Field("boxContent", &DecorBoxForFreeStyle::boxContent);
    d.Field("fxPackaging", &DecorBoxForFreeStyle::fxPackaging);
    d.Method("PlayBoxClickSound", &DecorBoxForFreeStyle::PlayBoxClickSound);
    d.Method("PlayKnifeSound", &DecorBoxForFreeStyle::PlayKnifeSound);
    d.Method("ZoomToDefault", &DecorBoxForFreeStyle::ZoomToDefault);
  }

  Draggable* Decor() const { return decor.get(); }
  void SpawnDecoration() override;
  Engine::Vector3 PlacedPos(Draggable* obj);

 protected:
  void CollectItems() override;
  int ItemCount() const override { return static_cast<int>(decorations.size()); }
  bool HasPopped() const override { return static_cast<bool>(decor); }
  void ClearPopped() override { decor.Reset(); }
  bool PoppedItemInPlace() const override;
  bool NextBoxOfMyKind() const override;
};

}  // namespace Scripts::FreeRoom
