// Pictures of the main screens, drawn headless. Each is checked where a known button sits; with
// RR_SCREENS_DOCS set to a folder they are also written there (docs/screens in the repository).
#include <cstdlib>

#include "tests/screens/picture_check.h"
#include "platform/ui/ui_script.h"
#include "screens/ui_in_game.h"
#include "tests/screens/screens_fixture.h"

namespace {

using namespace ScreensTesting;
using namespace ScreensTesting::Pictures;
using Engine::Color;

class ScreenshotTest : public ScreensGame {
 protected:
  std::shared_ptr<Engine::Texture2D> Shot(const std::string& name) { return Pictures::Shot(dir_, name); }
};

TEST_F(ScreenshotTest, homeRoomSelectionHudAndPopup) {
  Start({6, 900, 2});
  Engine::PlayerPrefs::SetInt("PlayerData.HintCount", 2);
  Engine::PlayerPrefs::SetInt("PlayerData.CleanCount", 1);
  Run(1.5);
  auto home = Shot("home");
  EXPECT_TRUE(Greenish(At(home, Path::kPlay, {0, -50}))) << "the play button";

  ASSERT_TRUE(OpenRoomSelection());
  auto select = Shot("room_selection");
  EXPECT_TRUE(Creamy(At(select, Path::Offer(2), {0, 160}))) << "an offer's card";
  EXPECT_TRUE(Greenish(At(select, Path::Buy(2), {0, -45}))) << "its buy button";

  // Level 6's offers cost 800, 950 and a ticket: the second is out of reach.
  ASSERT_TRUE(Tap(Path::Buy(2)));
  ASSERT_TRUE(RunUntil([] { return Active(Path::kPopup) && !Moving(Path::kClaim); }, 2));
  auto popup = Shot("popup");
  EXPECT_TRUE(Pinkish(At(popup, Path::kClaim, {0, -55}))) << "the watch-advertisement button";
  ASSERT_TRUE(TapWhenReady(Path::kClose));
  Run(1);

  ASSERT_TRUE(TapWhenReady(Path::Buy(1)));
  ASSERT_TRUE(RunUntil([this] { return Active(Path::kTapToPlay) && !Moving(Path::kTapToPlay); }, 10));
  auto target = Shot("hud_target");
  EXPECT_TRUE(Greenish(At(target, Path::kTapToPlay, {0, -60}))) << "the tap-to-play button";

  ASSERT_TRUE(EnterRoom());
  // The hint button comes back once the old interior is gone; the room's phases ask for it.
  ASSERT_TRUE(RunUntil([] { return !Active(Path::kBtnHint); }, 3));
  hub()->UIInGame()->ButtonHintShow();
  Run(1);
  auto hud = Shot("hud");
  Color phase = At(hud, "Canvas/InGame/PnlInGame/Slider/IconContainer/Pack", {0, 40});
  EXPECT_GT(phase.r, phase.b) << "the brown phase icon of the progress bar";
  Color hint = At(hud, Path::kBtnHint, {0, -60});
  EXPECT_GT(hint.r, 0.8f) << "the orange hint button";
  EXPECT_LT(hint.b, 0.5f) << "the orange hint button";
}

}  // namespace
