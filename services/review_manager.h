#pragma once
// The store's in-app review flow behind the rating prompt: ask for the flow, then launch it; when
// the store cannot even start the flow, the app's store page opens instead.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/sdk/review.h"

namespace OstraMobileAds {

class InAppReviewManager : public Engine::Component {
 public:
  // The first one created.
  static inline Engine::Ref<InAppReviewManager> Instance;

  // Starts one review routine; two may run at once.
  void RequestReview();

  template <class D>
  static void Describe(D& d) {
    d.Method("RequestReview", &InAppReviewManager::RequestReview);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Routine RequestReviews();
};

}  // namespace OstraMobileAds
