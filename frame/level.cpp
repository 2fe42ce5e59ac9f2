/*
 * Finds the price row for a level number, holding levels outside the table to its nearest end.
 */
#include "frame/level.h"

#include "platform/content/content_loader.h"

namespace Scripts {

const LevelPrice* LevelPriceList::RowForLevel(int level) const {
  if (levelPrices.empty()) {
    Engine::Debug::LogError("The price table is empty");
    return nullptr;
  }
  // Levels count from 1: with ten rows, level 10 reads row 9, while level 12 gives 11 and falls
  // back to row 9.
  int row = level - 1;
  if (row >= static_cast<int>(levelPrices.size())) {
    Engine::Debug::LogWarning("No price row for level " + std::to_string(level) + "; using the last row");
    return &levelPrices.back();
  }
  if (row < 0) return &levelPrices.front();
  return &levelPrices[static_cast<size_t>(row)];
}

}  // namespace Scripts

ENGINE_REGISTER_RECORD_ASSET(Scripts::LevelPriceList)
