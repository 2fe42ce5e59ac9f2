#pragma once
// Room selection: one to three offers priced from the price table for the current level, the
// story chat box of the first rooms, and the rating prompt at its levels.
#include <functional>
#include <string>
#include <vector>

#include "frame/level.h"
#include "platform/engine/engine.h"

namespace Engine {
class Image;
}

namespace Scripts::UI {

class ButtonSelectRoom;
class StoryBottomBarController;

class UISelectRoom : public Engine::Component {
 public:
  // Animation-parameter hash of "Movement"; nothing reads it.
  static const int Movement;

  Engine::Ref<Engine::Transform> pnlSelectRoom;
  Engine::Ref<Engine::Transform> bg;
  Engine::Ref<Engine::Transform> buttonGroup;
  Engine::Ref<Engine::Transform> sample;
  Engine::Ref<Engine::Transform> shine;
  Engine::Ref<Engine::Transform> btnTapToPlay;
  Engine::Ref<Engine::Image> spriteSample;
  Engine::Ref<Engine::Transform> title;
  Engine::Ref<ButtonSelectRoom> btn1;
  Engine::Ref<ButtonSelectRoom> btn2;
  Engine::Ref<ButtonSelectRoom> btn3;
  Engine::Ref<StoryBottomBarController> chatBox;
  Engine::Ref<Engine::Image> chat;
  Engine::Ref<Engine::Image> dime;
  Engine::Ref<Engine::GameObject> btnChat;
  Engine::Ref<Engine::GameObject> btnSkipAll;
  Engine::Ref<Engine::Image> character;
  Level room;

  template <class D>
  static void Describe(D& d);

  void DisplayPanelSelectRoom(bool enable);
  // Prices and fills the offers for one to three rooms, then slides them in.
  void GetRandomRoom(const std::vector<Level*>& rooms);
  void Show(const std::vector<Level*>& rooms);
  void Hide(std::function<void()> hiding);
  void SelectedButton(ButtonSelectRoom* btn);
  void UnSelectedButton();
  // True for a price text that marks an advertisement room (it starts with "0").
  static bool CheckIsAds(const std::string& price);
  // One of the offers has been paid for and the room is on its way.
  bool RoomTaken() const;
  void ShowChatBox(bool dimeShow);
  void HideChatBox();
  void HideAll();

 protected:
  void Awake() override;

 private:
  std::vector<ButtonSelectRoom*> Offers() const;
  float dimeAlpha_ = 0.6f;
};

}  // namespace Scripts::UI
