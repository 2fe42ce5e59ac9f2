/*
 * Works out in screen pixels how much of the bottom edge the ads take, and moves a UI rect clear
 * of it. The height functions add up sizes in dp and multiply by the density at the end.
 * AdClearance checks the screen size and root canvas scale in LateUpdate and calls Apply when they
 * differ from the last placement. Apply measures from the stored authored placement, so repeated
 * runs do not add up.
 */
#include "platform/sdk/ad_space.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/sdk/ad_placeholder.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/second_network_sdk.h"
#include "platform/ui/canvas.h"

namespace Engine::Sdk {

namespace AdSpaces {

float BannerHeight() {
  float d = AdPlaceholder::Density();
  int adaptive = SecondNetwork::PortraitAnchoredAdaptiveBannerSize(SecondNetwork::FullWidthDp()).Height;
  return std::max(kMediationBannerHeightDp, static_cast<float>(adaptive)) * d;
}

float ExpandedBannerHeight() {
  int adaptive = SecondNetwork::PortraitAnchoredAdaptiveBannerSize(SecondNetwork::FullWidthDp()).Height;
  return static_cast<float>(SnBannerView::ExpandedHeightDp(adaptive)) * AdPlaceholder::Density();
}

float MediumRectangleTop() {
  // 300x250 dp resting on a banner of 50 dp at the width of a 320 dp banner (tablets are never
  // stood in for).
  float d = AdPlaceholder::Density();
  float widthDp = static_cast<float>(Screen::width()) / d;
  // At 360 dp wide the banner grows to 50 * 360 / 320 = 56.25 dp, so the top edge is at 306.25 dp,
  // or 918.75 pixels at density 3.
  return (250.0f + kMediationBannerHeightDp * widthDp / kMediationBannerWidthDp) * d;
}

float Height(AdSpace space) {
  switch (space) {
    case AdSpace::Banner: return BannerHeight();
    case AdSpace::ExpandedBanner: return std::max({BannerHeight(), ExpandedBannerHeight(), MediumRectangleTop()});
  }
  return 0;
}

}  // namespace AdSpaces

void AdClearance::LateUpdate() {
  Canvas* canvas = GetComponentInParent<Canvas>();
  Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  if (!root) return;
  if (applied_ && screenW_ == Screen::width() && screenH_ == Screen::height() && scale_ == root->scaleFactor()) return;
  Apply();
}

void AdClearance::Apply() {
  RectTransform* rt = gameObject()->rectTransform();
  Canvas* canvas = GetComponentInParent<Canvas>();
  Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  if (!rt || !root) return;
  float scale = root->scaleFactor();
  // A parent still scaling in or out has no final place yet.
  if (std::fabs(rt->lossyScale().y - scale) > 1e-3f * scale) return;
  // Taken once, before the first move; a later read would pick up an already raised position.
  if (!stored_) {
    authoredPosition_ = rt->anchoredPosition();
    authoredSize_ = rt->sizeDelta();
    stored_ = true;
  }
  rt->SetAnchoredPosition(authoredPosition_);
  rt->SetSizeDelta(authoredSize_);
  float bottom = RectTransformUtility::ScreenRect(rt).y;
  // Pixels divided by the scale give canvas units: 150 reserved, margin 16, scale 2 and bottom at
  // 100 need (150 + 32 - 100) / 2 = 41.
  float need = (AdSpaces::Height(space) + margin * scale - bottom) / scale;
  if (need > 0) {
    if (rt->anchorMin().y != rt->anchorMax().y) {
      // The shift by need * (1 - pivot) holds the top edge still: with pivot 0.5 and need 40 the
      // rect loses 40 and rises 20, so its bottom goes up by 40.
      rt->SetSizeDelta({authoredSize_.x, authoredSize_.y - need});
      rt->SetAnchoredPosition({authoredPosition_.x, authoredPosition_.y + need * (1 - rt->pivot().y)});
    } else {
      rt->SetAnchoredPosition({authoredPosition_.x, authoredPosition_.y + need});
    }
  }
  screenW_ = Screen::width();
  screenH_ = Screen::height();
  scale_ = scale;
  applied_ = true;
}

}  // namespace Engine::Sdk

ENGINE_REGISTER_COMPONENT(Engine::Sdk::AdClearance, "Engine.AdClearance")
