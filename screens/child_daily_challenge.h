#pragma once
// One tile of the daily-challenge board: a site of a minigame room, or the room tile that stands
// for the room phase. Its state decides its overlay and what a tap does.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "screens/daily_challenge_data.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine
namespace Scripts::Utils {
class MyButton;
}

namespace Scripts::UI {

class ChildDailyChallenge : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> childChallenge;  // not used
  Engine::Ref<Engine::Image> preview;
  Engine::Ref<Engine::Text> nameSite;
  Engine::Ref<Engine::Text> requirement;  // room tiles only
  Engine::Ref<Utils::MyButton> btnSelect;
  Engine::Ref<Engine::GameObject> lockStat;
  Engine::Ref<Engine::GameObject> unlockedStat;
  Engine::Ref<Engine::GameObject> doneStat;
  SiteStat siteStat = SiteStat::Lock;

  template <class D>
  static void Describe(D& d);

  // The requirement text is set only when one is given.
  void Init(const std::string& siteName, std::shared_ptr<Engine::Sprite> sprite, SiteStat stat,
            const std::optional<std::string>& roomRequirement = std::nullopt);
  void ChangeStat(SiteStat stat);
  void OnButtonSelectClick();
};

}  // namespace Scripts::UI
