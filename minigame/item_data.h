#pragma once
// The placement record of one item, shared by the minigame and the room's free placement. The live
// item keeps its record current; the minigame saves the records as they stand.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/engine/math.h"

namespace Nolu {

// How an item stands: the place type of the area it was dropped on.
enum class EPlace : int32_t {
  Lie = 0,
  Stand = 1,
  WallHang = 2,
  BarHang = 3,
  Stick = 4,
  Stack = 5,
};

class ItemData {
 public:
  explicit ItemData(std::string itemId) : itemId(std::move(itemId)) {}
  virtual ~ItemData() = default;

  std::string itemId;
  Engine::Vector2Int currentSize{0, 0};  // footprint in cells in the current orientation
  Engine::Vector3 worldPos{0.0f, 0.0f, 0.0f};
  Engine::Vector3 angles{0.0f, 0.0f, 0.0f};  // world euler angles in degrees
  bool selfRotated = false;                  // turned by a quarter turn
  EPlace placeStatus = EPlace::Lie;
};

}  // namespace Nolu
