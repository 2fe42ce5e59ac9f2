/*
 * Runs the store's review as a coroutine with two awaited steps, where the launch consumes what
 * the request returned. An error in the request ends the routine early, with the bridge's
 * community component opening the rating page or, without one, a warning. The shared Instance is
 * held from Awake to OnDestroy.
 */
#include "services/review_manager.h"

#include "services/bridge_controller.h"
#include "services/social_community_controller.h"

using Engine::Sdk::Review::ReviewErrorCode;
using Engine::Sdk::Review::ReviewManager;

namespace OstraMobileAds {

void InAppReviewManager::Awake() {
  if (!Instance) Instance.Reset(this);
}

void InAppReviewManager::OnDestroy() {
  // A later duplicate must not clear the reference that the first component set.
  if (Instance.get() == this) Instance.Reset();
}

void InAppReviewManager::RequestReview() { StartCoroutine(RequestReviews()); }

Engine::Routine InAppReviewManager::RequestReviews() {
  ReviewManager reviewManager;
  auto requestFlowOperation = reviewManager.RequestReviewFlow();
  co_await std::shared_ptr<Engine::AsyncOperation>(requestFlowOperation);
  if (requestFlowOperation->Error() != ReviewErrorCode::NoError) {
    // No review flow on this device: the store page instead.
    auto* facade = Zelvane::Bridge::BridgeController::instance.get();
    if (facade && facade->Communnity) facade->Communnity->RateGame();
    else Engine::Debug::LogWarning("No store page to open: the facade has no community component");
    co_return;
  }
  // Reached after NoError, so the result comes from a request that succeeded.
  auto launchFlowOperation = reviewManager.LaunchReviewFlow(requestFlowOperation->GetResult());
  co_await std::shared_ptr<Engine::AsyncOperation>(launchFlowOperation);
  // The store decides whether a dialog was shown; the result tells nothing more.
}

}  // namespace OstraMobileAds

ENGINE_REGISTER_COMPONENT(OstraMobileAds::InAppReviewManager, "OstraMobileAds.InAppReviewManager")
