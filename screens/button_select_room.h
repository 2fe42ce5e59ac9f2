#pragma once
// One room offer on the room-selection screen: the room's name, its picture before renovation,
// its price (gold, or one ticket for an advertisement room) and the buy button.
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "room/button_selected.h"

namespace Engine {
class Text;
class Image;
}  // namespace Engine

namespace Scripts {
struct Level;
namespace Utils {
class MyButton;
}
}  // namespace Scripts

namespace Scripts::UI {

class ButtonSelectRoom : public Engine::Component {
 public:
  ButtonType bType = ButtonType::Selecting;
  std::vector<Engine::Ref<Engine::Transform>> internalIcons;
  Engine::Ref<Utils::MyButton> button;
  Engine::Ref<Utils::MyButton> buttonSelect;
  Engine::Ref<Engine::Image> preview;
  Engine::Ref<Engine::Text> price;
  Engine::Ref<Engine::Text> roomName;
  Engine::Ref<Engine::Image> bgPreview;
  Engine::Ref<Engine::Image> bgSelect;
  std::shared_ptr<Engine::Sprite> selectedSprite;
  std::shared_ptr<Engine::Sprite> specialUnSelectedSprite;
  std::shared_ptr<Engine::Sprite> unSelectedSprite;
  std::shared_ptr<Engine::Sprite> adsSprite;
  std::shared_ptr<Engine::Sprite> normalSprite;
  int currentGold = 0;
  // The offered entry of the player-data manager's room list.
  Level* _room = nullptr;
  Engine::Vector3 defaultScale{1};

  template <class D>
  static void Describe(D& d);

  void SetRoom(Level* room);
  // Buy: one ticket for an advertisement room, the price in gold otherwise; the not-enough popup
  // when either is missing.
  void OnSelectedButtonClick();
  void OnPreviewButtonClick();
  // Takes the room: marks the offer, and after `delay` seconds slides the screen away and loads it.
  void SelectedEvents(float delay);
  void Scale();
  void SelectButton(ButtonType mState);
  void SelectButtonAds(ButtonType mState);
  void UnSelectButton();
  void SetVisibleIcon(ButtonType mState);
  void SetVisibleBg(ButtonType mState);
  void ResetButton();
  void ResetButtonAds();

  // The offer has been paid for and is on its way into the room.
  bool taken() const { return taken_; }

 protected:
  void Awake() override;

 private:
  bool taken_ = false;
};

}  // namespace Scripts::UI
