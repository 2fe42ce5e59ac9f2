/*
 * Shows cross-promotion videos, a settings banner and an icon, using content and switches read
 * from the promotion manager at each call. The public ShowVideo methods and their close buttons
 * work on three players whose panels start hidden. Missing content, or a missing promotion
 * manager, hides the element instead of showing it empty. A click opens the store page and reports
 * it through the facade.
 */
#include "services/mirel_cross_promotion_manager.h"

#include "platform/web/link_opener.h"
#include "services/bridge_controller.h"
#include "services/cross_promotion_manager.h"

using Promoter = Zelvane::CrossPromotion::CrossPromotionManager;

namespace Mirel {

namespace {

// The promotion state, or none before the manager exists (everything reads as switched off).
Promoter* Promotion() { return Promoter::instance.get(); }

}  // namespace

// The first instance stays. A later one destroys its whole game object, not just this component.
void CrossPromotionManager::Awake() {
  if (instance && instance.get() != this) {
    Engine::Destroy(gameObject());
    return;
  }
  instance.Reset(this);
}

// A destroyed duplicate is not the registered instance, so it must leave the reference to the
// first one alone.
void CrossPromotionManager::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void CrossPromotionManager::Start() {
  for (Engine::VideoPlayer* p : {videoPlayer.get(), videoPlayerWin.get(), videoPlayerLose.get()})
    if (p) SetPanel(p, false);
}

// The panel is the player's parent object, so what sits beside the video is switched with it; a
// player without a parent is its own panel. The player must not be null.
Engine::GameObject* CrossPromotionManager::PanelOf(Engine::VideoPlayer* player) {
  Engine::Transform* parent = player->transform()->parent();
  return parent ? parent->gameObject() : player->gameObject();
}

void CrossPromotionManager::SetPanel(Engine::VideoPlayer* player, bool shown) {
  if (player) PanelOf(player)->SetActive(shown);
}

void CrossPromotionManager::ShowVideo(Engine::VideoPlayer* player, bool endGame) {
  if (!player) return;
  // An end-of-game video whose panel is already open is left running; a repeated call would
  // otherwise set the address and start it again.
  if (endGame && PanelOf(player)->activeSelf()) return;
  auto* promotion = Promotion();
  if (!promotion || !promotion->EnableCrossPromotion) {
    SetPanel(player, false);
    return;
  }
  bool wanted = endGame ? promotion->EnableVideoOnEndgame : promotion->EnableVideoOnStart;
  if (!wanted) return;
  std::string address = promotion->GetVideoURL();
  if (address.empty()) {
    Engine::Debug::Log("No Video");
    SetPanel(player, false);
    return;
  }
  Engine::Debug::Log("Video");
  // The panel is activated before Play, so the player is not started inside a hidden panel.
  SetPanel(player, true);
  player->url = address;
  player->Play();
}

void CrossPromotionManager::ShowVideoMenu() { ShowVideo(videoPlayer.get(), false); }
void CrossPromotionManager::ShowVideoWin() { ShowVideo(videoPlayerWin.get(), true); }
void CrossPromotionManager::ShowVideoLose() { ShowVideo(videoPlayerLose.get(), true); }

void CrossPromotionManager::ShowBannerInSettings() {
  Engine::Image* banner = sprBannerSetting.get();
  if (!banner) return;
  // A banner already on screen keeps its picture; a new one is picked up only after it has been
  // hidden.
  if (banner->gameObject()->activeSelf()) return;
  auto* promotion = Promotion();
  if (!promotion || !promotion->EnableCrossPromotion) {
    banner->gameObject()->SetActive(false);
    return;
  }
  if (promotion->EnableBannerOnSetting) ShowBanner(banner);
}

void CrossPromotionManager::ShowBanner(Engine::Image* banner) {
  Engine::Debug::Log("Show Banner Cross");
  if (!banner) return;
  auto* promotion = Promotion();
  std::shared_ptr<Engine::Texture2D> picture = promotion ? promotion->appBanner : nullptr;
  if (!picture) {
    Engine::Debug::Log("No Banner Cross");
    banner->gameObject()->SetActive(false);
    return;
  }
  // The sprite covers the whole picture, from (0, 0) to its full width and height.
  banner->SetSprite(Engine::Sprite::Create(
      picture, Engine::Rect{0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())},
      {0.5f, 0.5f}));
  banner->gameObject()->SetActive(true);
}

void CrossPromotionManager::ShowIcon(Engine::Image* icon) {
  Engine::Debug::Log("Show Icon");
  if (!icon) return;
  auto* promotion = Promotion();
  std::shared_ptr<Engine::Texture2D> picture = promotion ? promotion->appIcon : nullptr;
  Engine::Transform* parent = icon->transform()->parent();
  // Shows or hides the icon's parent, so a frame around it disappears too; the banner above
  // switches only its own object.
  Engine::GameObject* holder = parent ? parent->gameObject() : icon->gameObject();
  if (!picture) {
    Engine::Debug::Log("No Icon");
    holder->SetActive(false);
    return;
  }
  icon->SetSprite(Engine::Sprite::Create(
      picture, Engine::Rect{0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())}));
  holder->SetActive(true);
}

void CrossPromotionManager::clickCrossPromotionGame() {
  auto* promotion = Promotion();
  if (!promotion) {
    Engine::Debug::LogWarning("No cross-promotion manager: nothing to open");
    return;
  }
  // The page is asked for at the moment of the click. The event is logged only if a promotion
  // manager exists.
  Engine::Application::OpenURL(promotion->GetCurrentUrlStoreCrossAppByVideo());
  if (auto* facade = Zelvane::Bridge::BridgeController::instance.get()) facade->LogEvent("cross_promotion");
}

// Closing hides the panel, which also lets the end-of-game videos pass the already-open test next
// time.
void CrossPromotionManager::PressedCloseVideoMain() { SetPanel(videoPlayer.get(), false); }
void CrossPromotionManager::PressedCloseVideoWin() { SetPanel(videoPlayerWin.get(), false); }
void CrossPromotionManager::PressedCloseVideoLose() { SetPanel(videoPlayerLose.get(), false); }

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::CrossPromotionManager, "Mirel.CrossPromotionManager")
