// The facade's rating, channel and social wrappers. Each fires its callback before anything is
// opened, whether or not the player then rates, subscribes or shares.
#include "platform/sdk/android.h"
#include "services/bridge_controller.h"
#include "services/review_manager.h"
#include "services/social_community_controller.h"

namespace Zelvane::Bridge {

void BridgeController::RateGame(std::function<void()> onRateRewarded) {
  Engine::Debug::Log("=====Rate Success=====");
  // An empty std::function is skipped, since calling one would throw std::bad_function_call. The
  // callback runs before the review manager is looked up, so it fires even when there is none.
  if (onRateRewarded) onRateRewarded();
  if (auto* review = OstraMobileAds::InAppReviewManager::Instance.get()) review->RequestReview();
  else Engine::Debug::LogWarning("No in-app review manager to ask for a review");
}

void BridgeController::SubcribeYoutube(std::function<void()> onSubcribedYoutube) {
  Engine::Debug::Log("=====Subcribe Youtube Success=====");
  // Runs synchronously, so whatever the callback changes is already in place when the channel is
  // opened.
  if (onSubcribedYoutube) onSubcribedYoutube();
  if (Communnity) Communnity->OpenYoutube();
  else Engine::Debug::LogWarning("No community component to open the video channel");
}

void BridgeController::ShareGame(std::function<void()> onShareRewarded) {
  Engine::Debug::Log("=====Share Success=====");
  // No result is awaited: the callback has finished by the time this method returns.
  if (onShareRewarded) onShareRewarded();
}

void BridgeController::PublishHighScore(int score) {
  Engine::Debug::Log("=====Publish Score:" + std::to_string(score) + "Success=====");
}

void BridgeController::ShowLeaderBoard() { Engine::Debug::Log("=====Show Leaderboard success!====="); }

void BridgeController::ShowFacebook(std::function<void()> onOpenFBRewarded) {
  Engine::Debug::Log("=====Show Facebook Success=====");
  if (onOpenFBRewarded) onOpenFBRewarded();
}

void BridgeController::ShowInstagram(std::function<void()> onInstaRewarded) {
  Engine::Debug::Log("=====Show Instagram Success=====");
  if (onInstaRewarded) onInstaRewarded();
}

void BridgeController::Moregames() { Engine::Debug::Log("=====Show Moregames success!====="); }

void BridgeController::ShowWebsite() { Engine::Debug::Log("=====Show Website success!====="); }

void BridgeController::InstallGame() {}

// Goes from the player class to its current activity and asks that for a launch intent of
// `bundleId`. False therefore covers more than an absent app: it is also the answer when the class
// or activity can't be found, or when the package is installed but has nothing to launch.
bool BridgeController::CheckAppInstallation(const std::string& bundleId) const {
  Sdk::Android::PlayerClass* player = Sdk::Android::FindPlayerClass();
  if (!player) return false;
  Sdk::Android::Activity* activity = player->GetStaticActivity("currentActivity");
  if (!activity) return false;
  return activity->hasLaunchIntentForPackage(bundleId);
}

}  // namespace Zelvane::Bridge
