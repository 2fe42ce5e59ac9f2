/*
 * Simulates the two steps of asking for a store review: a request hands out a numbered info, and a
 * launch uses it up. Both return an operation at once and complete it after the set latency, with
 * an error chosen from the settings or the environment. The list of unused ids links the steps, so
 * a request must have completed before its info can be launched.
 */
#include "platform/sdk/review.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/log.h"

namespace Engine::Sdk::Review {

namespace {

// Indexed by the numeric value of ReviewErrorCode in both directions, so the order must match the
// enum.
constexpr const char* kNames[] = {"NoError", "PlayStoreNotFound", "ErrorRequestingFlow", "ErrorLaunchingFlow",
                                  "InvalidReviewInfo"};

// Empty text clears the error, while an unknown name is logged and leaves `out` as it was.
void ReadError(const std::string& text, const char* where, ReviewErrorCode& out) {
  if (text.empty()) {
    out = ReviewErrorCode::NoError;
    return;
  }
  if (auto c = ParseReviewErrorCode(text)) out = *c;
  else Debug::LogWarning(std::string(where) + ": unknown review error \"" + text + "\"");
}

}  // namespace

const char* ReviewErrorCodeName(ReviewErrorCode c) {
  // A negative value turns into a huge size_t, so the one comparison catches both ends of the
  // range.
  auto i = static_cast<size_t>(c);
  return i < std::size(kNames) ? kNames[i] : "NoError";
}

std::optional<ReviewErrorCode> ParseReviewErrorCode(std::string_view name) {
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (name == kNames[i]) return static_cast<ReviewErrorCode>(i);
  return std::nullopt;
}

ReviewService::ReviewService(Context& ctx) : delivery_(ctx) {
  nlohmann::json s = ReadSettingsSection("review");
  if (auto it = s.find("request_error"); it != s.end() && it->is_string())
    ReadError(it->get<std::string>(), "sdk_settings review.request_error", settings_.requestError);
  if (auto it = s.find("launch_error"); it != s.end() && it->is_string())
    ReadError(it->get<std::string>(), "sdk_settings review.launch_error", settings_.launchError);
  ReadSetting(s, "review", "latency", 0.0, kMaxSettingSeconds, settings_.latency);
  ReadSetting(s, "review", "quota", 0, 1000, settings_.quota);
  // Uses getenv directly because a variable set to empty has a meaning here: it clears an error
  // from the settings.
  if (const char* v = std::getenv("RR_REVIEW_REQUEST_ERROR"))
    ReadError(v, "RR_REVIEW_REQUEST_ERROR", settings_.requestError);
  if (const char* v = std::getenv("RR_REVIEW_LAUNCH_ERROR")) ReadError(v, "RR_REVIEW_LAUNCH_ERROR", settings_.launchError);
  EnvSeconds("RR_REVIEW_LATENCY", settings_.latency);
  if (std::string v = Env("RR_REVIEW_QUOTA"); !v.empty()) settings_.quota = std::clamp(std::atoi(v.c_str()), 0, 1000);
}

std::shared_ptr<ReviewOperation<ReviewInfo>> ReviewService::RequestReviewFlow() {
  calls_.push_back("RequestReviewFlow");
  auto op = std::make_shared<ReviewOperation<ReviewInfo>>();
  // Copied now, so a later change of the settings does not affect a request already under way.
  ReviewErrorCode error = settings_.requestError;
  delivery_.Schedule(settings_.latency, [this, op, error] {
    if (error != ReviewErrorCode::NoError) {
      op->Complete(error);
      return;
    }
    ReviewInfo info{nextInfo_++};
    // Recorded before Complete, so the id is already known if completion leads straight to a
    // launch.
    unused_.push_back(info.id);
    op->Complete(ReviewErrorCode::NoError, info);
  });
  return op;
}

std::shared_ptr<ReviewOperation<Nothing>> ReviewService::LaunchReviewFlow(const ReviewInfo& info) {
  calls_.push_back("LaunchReviewFlow " + std::to_string(info.id));
  auto op = std::make_shared<ReviewOperation<Nothing>>();
  ReviewErrorCode error = settings_.launchError;
  auto it = std::find(unused_.begin(), unused_.end(), info.id);
  // An unknown or used id overrides the configured launch error. The id is removed during the
  // call, so a second launch with it fails even while the first is waiting.
  if (it == unused_.end()) error = ReviewErrorCode::InvalidReviewInfo;
  else unused_.erase(it);
  delivery_.Schedule(settings_.latency, [this, op, error] {
    // Within the quota the store shows its dialog; past it the launch still succeeds.
    if (error == ReviewErrorCode::NoError && dialogsShown_ < settings_.quota) ++dialogsShown_;
    op->Complete(error);
  });
  return op;
}

}  // namespace Engine::Sdk::Review
