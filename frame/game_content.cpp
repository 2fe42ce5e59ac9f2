#include "frame/game_content.h"

#include "frame/level.h"
#include "platform/engine/asset.h"

namespace Scripts {

std::vector<Engine::ContentProblem> CheckGameContent() {
  return Engine::CheckContent({
      [] {
        // Without it every room would cost more gold than there is.
        auto prices = Engine::Resources::Load<LevelPriceList>("Level/level_price2");
        if (!prices || prices->levelPrices.empty())
          return Engine::ContentProblem{"Resources/Level/level_price2.json", "the price table does not load"};
        return Engine::ContentProblem{};
      },
  });
}

}  // namespace Scripts
