#pragma once
// Stand-in for the store's in-app review interface: request the review flow (which yields a
// one-use review information), then launch the flow with it. The store, not the game, decides
// whether a review dialog appears: a launch that succeeds may show nothing once the quota of
// dialogs is used up, and the game cannot tell the difference.
//
// Answers come on the main thread at a later frame (see analytics_delivery.h); every call is
// recorded in the current engine world. Settings: the "review" section of sdk_settings.json
// ({"request_error": "PlayStoreNotFound", "launch_error": "", "latency": 0.2, "quota": 1}), then
//   RR_REVIEW_REQUEST_ERROR  error name the request fails with ("" or "NoError": it succeeds)
//   RR_REVIEW_LAUNCH_ERROR   error name the launch fails with
//   RR_REVIEW_LATENCY        seconds before an operation answers
//   RR_REVIEW_QUOTA          review dialogs the store shows in one run
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/context.h"
#include "platform/engine/routine.h"
#include "platform/sdk/analytics_delivery.h"

namespace Engine::Sdk::Review {

enum class ReviewErrorCode {
  NoError,
  PlayStoreNotFound,
  ErrorRequestingFlow,
  ErrorLaunchingFlow,
  InvalidReviewInfo,
};
const char* ReviewErrorCodeName(ReviewErrorCode c);
std::optional<ReviewErrorCode> ParseReviewErrorCode(std::string_view name);

// What a successful request hands out; good for one launch.
struct ReviewInfo {
  int id = 0;
};

// An operation of the review interface: done at a later frame, with an error code and, for the
// request, the review information.
template <class T>
class ReviewOperation : public AsyncOperation {
 public:
  bool isDone() const override { return done_; }
  ReviewErrorCode Error() const { return error_; }
  const T& GetResult() const { return result_; }

  void Complete(ReviewErrorCode error, T result = {}) {
    error_ = error;
    result_ = std::move(result);
    done_ = true;
  }

 private:
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  T result_{};
};

struct Nothing {};

struct ReviewSettings {
  ReviewErrorCode requestError = ReviewErrorCode::NoError;
  ReviewErrorCode launchError = ReviewErrorCode::NoError;
  double latency = 0.2;
  int quota = 1;
};

// The store's side, one per engine world.
class ReviewService : public Service {
 public:
  explicit ReviewService(Context& ctx);
  static ReviewService& Get() { return Context::Current().Get<ReviewService>(); }

  ReviewSettings& settings() { return settings_; }

  std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow();
  std::shared_ptr<ReviewOperation<Nothing>> LaunchReviewFlow(const ReviewInfo& info);

  // Records for tests: "RequestReviewFlow", "LaunchReviewFlow 1", ...; dialogs the store showed.
  const std::vector<std::string>& calls() const { return calls_; }
  int dialogsShown() const { return dialogsShown_; }

 private:
  ReviewSettings settings_;
  DelayedDelivery delivery_;
  std::vector<std::string> calls_;
  std::vector<int> unused_;  // review information handed out and not launched yet
  int nextInfo_ = 1;
  int dialogsShown_ = 0;
};

// The game's handle on the review interface.
class ReviewManager {
 public:
  std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow() { return ReviewService::Get().RequestReviewFlow(); }
  std::shared_ptr<ReviewOperation<Nothing>> LaunchReviewFlow(const ReviewInfo& info) {
    return ReviewService::Get().LaunchReviewFlow(info);
  }
};

}  // namespace Engine::Sdk::Review
