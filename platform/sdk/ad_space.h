#pragma once
// The room the stand-in ads take at the bottom of the phone held in portrait, so the screens can
// keep their controls out of it the way a phone game reserves its ad slots, and a component that
// does so for one rect.
//   Banner            the bottom banner strip: the taller of the mediation banner (50 dp) and the
//                     second network's collapsed adaptive banner
//   ExpandedBanner    the collapsible banner while it is expanded, and the medium rectangle that
//                     shows (resting on the banner) while a collapsible banner loads
// Heights are screen pixels above the bottom edge of the screen.
#include "platform/engine/engine.h"
#include "platform/ui/enum_field.h"

namespace Engine::Sdk {

enum class AdSpace { Banner = 0, ExpandedBanner = 1 };

namespace AdSpaces {
float BannerHeight();          // the taller bottom banner
float ExpandedBannerHeight();  // the collapsible banner expanded
float MediumRectangleTop();    // the top edge of the medium rectangle resting on the mediation banner
// The height a screen keeps clear for `space`.
float Height(AdSpace space);
}  // namespace AdSpaces

// Keeps its rect's bottom edge `margin` canvas units above the reserved height of `space`. A rect
// that already clears it keeps its authored place; one that does not is raised (a rect stretched
// between its parent's edges gives up the bottom part instead). Applied when it is enabled and
// whenever the screen's size or the canvas scale changes, once no parent is scaling in or out.
class AdClearance : public Component {
 public:
  AdSpace space = AdSpace::Banner;
  float margin = 16;

  template <class D>
  static void Describe(D& d) {
    d.Field("space", &AdClearance::space);
    d.Field("margin", &AdClearance::margin);
  }

  // Applies it now (tests; the frame does it by itself).
  void Apply();
  bool applied() const { return applied_; }

 protected:
  void OnEnable() override { applied_ = false; }
  void LateUpdate() override;

 private:
  bool stored_ = false, applied_ = false;
  Vector2 authoredPosition_{0}, authoredSize_{0};
  int screenW_ = 0, screenH_ = 0;
  float scale_ = 0;
};

}  // namespace Engine::Sdk

ENGINE_ENUM_FIELD_NAMES(Engine::Sdk::AdSpace, "Banner", "ExpandedBanner")
