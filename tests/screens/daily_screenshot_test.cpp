// Pictures of the daily bonus, the daily-challenge board and the treasure hunt, drawn headless and
// checked where a known element sits; with RR_SCREENS_DOCS set to a folder they are also written
// there (docs/screens in the repository).
#include <cstdlib>

#include "platform/json/json_utility.h"
#include "tests/screens/picture_check.h"
#include "platform/ui/ui_script.h"
#include "screens/child_daily_challenge.h"
#include "screens/child_treasure_hunt.h"
#include "screens/daily_dates.h"
#include "screens/daily_room.h"
#include "screens/ui_daily_bonus.h"
#include "screens/ui_daily_challenge.h"
#include "screens/ui_treasure_hunt.h"
#include "tests/screens/daily_fixture.h"

namespace {

using namespace ScreensTesting;
using namespace ScreensTesting::Pictures;
using namespace Scripts::UI;
using Engine::Color;
using Engine::DateTime;

class DailyScreenshotTest : public DailyGame {
 protected:
  std::shared_ptr<Engine::Texture2D> Shot(const std::string& name) { return Pictures::Shot(dir_, name); }
};

TEST_F(DailyScreenshotTest, dailyBonusBoardAndTreasureHunt) {
  const DateTime now = DateTime::At(2026, 8, 12, 20, 15, 0);
  beforeGame_ = [now] {
    UIDailyBonus::PlayerDataDailyBonus bonus{2, "", false, true};
    Engine::PlayerPrefs::SetString("PlayerData.DailyBonus", Engine::JsonUtility::ToJson(bonus, true));
    // The first room finished, the second room's first site played today.
    Nolu::MinigameData progress;
    progress.currentPlayRoomId = 1;
    auto site = std::make_shared<Nolu::SiteData>("site0");
    site->completed = true;
    progress.currentPlayRoomData->PlayNewSite(site);
    progress.Save();
    UIDailyChallenge::PlayerDataDailyChallenge played;
    played.datePlay = DailyDate::ToText(now.AddSeconds(-1800));
    played.isDone = true;
    Engine::PlayerPrefs::SetString("PlayerData.DailyChallenge", Engine::JsonUtility::ToJson(played, true));
  };
  StartAt({9, 2450, 3, true}, now);

  // Day 3 of the week, opened by itself a second after the start.
  const std::string bonus = "Canvas/DailyBonus/PnlDailyBonus";
  ASSERT_TRUE(RunUntil([&] { return Active(bonus + "/ButtonTap") && !Moving(bonus + "/ButtonTap"); }, 4));
  Run(0.3);
  auto daily = Shot("daily_bonus");
  EXPECT_TRUE(Greenish(At(daily, bonus + "/ButtonTap", {0, -50}))) << "the claim button";
  EXPECT_TRUE(Yellowish(At(daily, bonus + "/Body/Day3", {-120, 0}))) << "today's cell";
  ASSERT_TRUE(TapWhenReady(bonus + "/BtnClose"));
  Run(1);

  // The board after today's third site: the fourth waits for tomorrow.
  ASSERT_TRUE(TapWhenReady("Canvas/Home/Pnl/BtnDailyChallenge"));
  const std::string board = "Canvas/DailyChallenge/PnlDailyChallenge";
  ASSERT_TRUE(RunUntil([&] { return Active(board + "/CountDown") && !Moving(board + "/Title"); }, 3));
  Run(1.2);
  auto challenge = Shot("daily_challenge");
  EXPECT_TRUE(Dark(At(challenge, board + "/CountDown", {-290, 0}))) << "the countdown strip";
  UIDailyChallenge* b = hub()->UIDailyChallenge();
  ASSERT_FALSE(b->dailyRooms.empty());
  auto* done = b->dailyRooms[0]->childDailyChallenges[0]->doneStat.get();
  EXPECT_TRUE(Greenish(At(challenge, done->transform()->GetPath() + "/Tick", {0, 0}))) << "a done site's mark";
  ASSERT_TRUE(TapWhenReady(board + "/Title/BtnClose"));
  Run(1.5);

  // The treasure hunt after three picks.
  UITreaSureHunt* hunt = hub()->UITreaSureHunt();
  m()->EnableEvenSystem(false);  // as the end screen's full gift bar leaves it
  hunt->DisplayPanelTreasureHunt(true);
  const std::string body = "Canvas/TreasureHunt/PopupTreasureHunt/Body";
  for (int n : {1, 3, 5}) ASSERT_TRUE(TapWhenReady(body + "/Item" + std::to_string(n)));
  const std::string next = "Canvas/TreasureHunt/PopupTreasureHunt/BtnNext";
  ASSERT_TRUE(RunUntil([&] { return Active(next) && !Moving(next); }, 5));
  Run(0.3);
  auto treasure = Shot("treasure_hunt");
  EXPECT_TRUE(Greenish(At(treasure, next, {0, -50}))) << "the claim button";
  Color closed = At(treasure, body + "/Item2/GiftBox", {-60, -60});
  EXPECT_GT(closed.r, closed.b + 0.3f) << "a closed red gift box";
}

}  // namespace
