#pragma once
// The design list of rooms with their done flags, and the price table.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Scripts {

class Room;

struct Level {
  // Built when the room is first shown or entered, not when the list is read.
  Engine::TemplateRef<Room> room;
  bool done = false;
  void SetDone(bool isDone) { done = isDone; }
  template <class D>
  static void Describe(D& d) {
    d.Field("room", &Level::room);
    d.Field("done", &Level::done);
  }
};

struct LevelList {
  std::vector<Level> levels;
  template <class D>
  static void Describe(D& d) {
    d.Field("levels", &LevelList::levels);
  }
};

// One row of the price table (row = level - 1). A price text starting with "0" marks the
// advertisement offer.
struct LevelPrice {
  int level = 0;
  std::string room1, room2, room3;
  std::string furniture1, furniture2, furniture3;
  int loseMin = 0, loseMax = 0, winMin = 0, winMax = 0;
  template <class D>
  static void Describe(D& d) {
    d.Field("level", &LevelPrice::level);
    d.Field("room1", &LevelPrice::room1);
    d.Field("room2", &LevelPrice::room2);
    d.Field("room3", &LevelPrice::room3);
    d.Field("furniture1", &LevelPrice::furniture1);
    d.Field("furniture2", &LevelPrice::furniture2);
    d.Field("furniture3", &LevelPrice::furniture3);
    d.Field("loseMin", &LevelPrice::loseMin);
    d.Field("loseMax", &LevelPrice::loseMax);
    d.Field("winMin", &LevelPrice::winMin);
    d.Field("winMax", &LevelPrice::winMax);
  }
};

class LevelPriceList : public Engine::Asset {
 public:
  std::vector<LevelPrice> levelPrices;
  template <class D>
  static void Describe(D& d) {
    d.Field("levelPrices", &LevelPriceList::levelPrices);
  }
  // The row for a level (row = level - 1). Past the end of the table the last row stands,
  // with a warning; before the first row, the first. Null for an empty table.
  const LevelPrice* RowForLevel(int level) const;
};

}  // namespace Scripts
