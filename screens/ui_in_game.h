#pragma once
// The in-room heads-up display: the target picture and the tap to play, the hint button with its
// overlay, the quick-clean button, and the gold and ticket counters.
#include <functional>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace Engine {
class Text;
class Image;
}  // namespace Engine

namespace Scripts {
class Room;
namespace Utils {
class MyButton;
}
}  // namespace Scripts

namespace Scripts::UI {

enum class HintType { Free = 0, Ads = 1 };
enum class CleanType { Free = 0, Ads = 1, Ticket = 2 };

class UIInGame : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> pnlInGame;
  Engine::Ref<Engine::GameObject> pnlTicketPopup;
  Engine::Ref<Engine::GameObject> btnClean;
  Engine::Ref<Engine::GameObject> btnTicket;
  Engine::Ref<Engine::Text> ticketCount;
  Engine::Ref<Engine::Text> goldCount;
  Engine::Ref<Engine::Transform> dime;
  Engine::Ref<Engine::Transform> sample;
  Engine::Ref<Engine::Transform> title;
  Engine::Ref<Engine::RectTransform> frameSample;
  Engine::Ref<Engine::GameObject> btnTapToPlay;
  Engine::Ref<Engine::Image> spriteSample;
  Engine::Ref<Engine::Image> spriteHint;
  Engine::Ref<Engine::RectTransform> hint;
  Engine::Ref<Engine::RectTransform> tapToContinue;
  Engine::Ref<Engine::RectTransform> btnHint;
  Engine::Ref<Utils::MyButton> btnHintButton;
  Engine::Ref<Utils::MyButton> btnTapToContinue;
  Engine::Ref<Engine::Text> hintCounter;
  Engine::Ref<Engine::Text> cleanCounter;
  HintType hintType = HintType::Free;
  CleanType cleanType = CleanType::Free;
  Engine::Ref<Engine::GameObject> iconHintFree;
  Engine::Ref<Engine::GameObject> iconHintAds;
  Engine::Ref<Engine::GameObject> iconCleanFree;
  Engine::Ref<Engine::GameObject> iconCleanTicket;
  Engine::Ref<Engine::GameObject> iconCleanAds;
  Engine::Vector2 startPosition{0};
  Engine::Ref<Engine::Text> roomName;
  bool isShowing = false;

  template <class D>
  static void Describe(D& d);

  // Stored counts of free hints and free quick cleans ("PlayerData.HintCount", "PlayerData.CleanCount").
  int hintCount() const;
  void SetHintCount(int value);
  int cleanCount() const;
  void SetCleanCount(int value);

  void DisplayPanelInGame(bool enable);
  // The target picture of a freshly loaded room, then the tap-to-play button.
  void ShowSample(Room* room);
  void OnButtonOkClick();
  void PlayNow();

  void OnButtonShowHintClick();
  void OnButtonCloseHint();
  void ShowHint();
  void HideHint();
  void OnButtonCleanClick();
  void OnButtonSettingClick();

  void ButtonCleanShow();
  void ButtonCleanHide();
  void ButtonHintShow();
  void ButtonHintHide();
  void CheckHint();
  void CheckClean();
  void ChangeIconHint(bool isAds);
  void ChangeIconClean(bool isAds, bool isTicket);
  void SetHintCounter(int counter);
  void SetCleanCounter(int counter);

  void UpdateTicketCount();
  void UpdateGoldCount();
  void UpdateGoldCount(int target);

  void ResetInGame();
  void ResetSample();
  // The picture flies into the hint button; either action may be absent.
  void HideSample(std::function<void()> callback, std::function<void()> playSound);
  void ButtonTapToPlayShow(float delay);

 protected:
  void Start() override;

 private:
  Engine::TweenHandle goldTween_;
  // A quick clean has been paid for since the clean button was last shown.
  bool cleanUsed_ = false;
  // The tap to play has been taken since the picture was last shown.
  bool playTaken_ = false;
};

}  // namespace Scripts::UI
