#pragma once
// The older screen frame's promotion panels: the video on the menu, win and lose panels, the
// icon and the settings banner, read from the cross-promotion manager whenever they are shown; a
// tap opens the promoted app's store page.
#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/sdk/video.h"
#include "platform/ui/image.h"

namespace Mirel {

class CrossPromotionManager : public Engine::Component {
 public:
  static inline Engine::Ref<CrossPromotionManager> instance;

  Engine::Ref<Engine::Image> sprBannerSetting;
  // Each player's parent object is its visible panel.
  Engine::Ref<Engine::VideoPlayer> videoPlayer;
  Engine::Ref<Engine::VideoPlayer> videoPlayerWin;
  Engine::Ref<Engine::VideoPlayer> videoPlayerLose;
  Engine::Ref<Engine::MeshRenderer> meshVideo;
  Engine::Ref<Engine::MeshRenderer> meshVideoEndGame;

  void ShowVideoMenu();
  void ShowVideoWin();
  void ShowVideoLose();
  void ShowBannerInSettings();
  void ShowBanner(Engine::Image* banner);
  void ShowIcon(Engine::Image* icon);
  void clickCrossPromotionGame();
  void PressedCloseVideoMain();
  void PressedCloseVideoWin();
  void PressedCloseVideoLose();

  template <class D>
  static void Describe(D& d) {
    d.Field("sprBannerSetting", &CrossPromotionManager::sprBannerSetting);
    d.Field("videoPlayer", &CrossPromotionManager::videoPlayer);
    d.Field("videoPlayerWin", &CrossPromotionManager::videoPlayerWin);
    d.Field("videoPlayerLose", &CrossPromotionManager::videoPlayerLose);
    d.Field("meshVideo", &CrossPromotionManager::meshVideo);
    d.Field("meshVideoEndGame", &CrossPromotionManager::meshVideoEndGame);
    d.Method("ShowVideoMenu", &CrossPromotionManager::ShowVideoMenu);
    d.Method("ShowVideoWin", &CrossPromotionManager::ShowVideoWin);
    d.Method("ShowVideoLose", &CrossPromotionManager::ShowVideoLose);
    d.Method("ShowBannerInSettings", &CrossPromotionManager::ShowBannerInSettings);
    d.Method("clickCrossPromotionGame", &CrossPromotionManager::clickCrossPromotionGame);
    d.Method("PressedCloseVideoMain", &CrossPromotionManager::PressedCloseVideoMain);
    d.Method("PressedCloseVideoWin", &CrossPromotionManager::PressedCloseVideoWin);
    d.Method("PressedCloseVideoLose", &CrossPromotionManager::PressedCloseVideoLose);
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The visible panel of a player: its parent object (the player's own object without one).
  static Engine::GameObject* PanelOf(Engine::VideoPlayer* player);
  // `endGame`: the win and lose panels (which do nothing while already shown).
  void ShowVideo(Engine::VideoPlayer* player, bool endGame);
  static void SetPanel(Engine::VideoPlayer* player, bool shown);
};

}  // namespace Mirel
