#pragma once
// The driver of the decor phase: drops the room's decor boxes in one after another; the last
// box's hiding brings the complete button back, which finishes the room.
#include <vector>

#include "frame/singleton.h"

namespace Scripts::FreeRoom {
class DecorBoxForFreeStyle;
}

namespace Scripts::Decor {

class DecorBox;
class DecorBoxBase;

class NewDecoration : public Singleton<NewDecoration> {
 public:
  // Part of a room's content: never made by a read.
  static constexpr bool kCreateOnDemand = false;
  std::vector<Engine::Ref<DecorBox>> boxes;
  std::vector<Engine::Ref<FreeRoom::DecorBoxForFreeStyle>> boxForFreeStyles;
  Engine::Ref<FreeRoom::DecorBoxForFreeStyle> currentBoxForFreeStyle;
  int boxCount = 0;
  // A room-set grid item is being pressed: the room camera does not pan.
  bool dragging = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("boxes", &NewDecoration::boxes);
    d.Field("boxForFreeStyles", &NewDecoration::boxForFreeStyles);
  }

  std::vector<Engine::Ref<DecorBox>>& Boxes() { return boxes; }
  std::vector<Engine::Ref<FreeRoom::DecorBoxForFreeStyle>>& BoxForFreeStyles() { return boxForFreeStyles; }

  // One progress step per decor item of the room.
  void CalSliderStep();
  // Drops the next box in, guided boxes first; a phase without any box ends at once.
  void SpawnNewBoxDecoration();

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<NewDecoration>::Awake();
  }
  void Start() override;

 private:
  void DropIn(DecorBoxBase* box, bool freeStyle);
  void EndPhase();
};

}  // namespace Scripts::Decor
