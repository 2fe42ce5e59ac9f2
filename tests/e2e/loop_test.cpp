// The whole loop from a first start, headless and through the real screens: the tutorial room to
// its end screen, on to room selection, a room bought and played to its end screen, its reward
// claimed, and on to the next room selection; the stored values checked at every step and again
// after a restart of the game.
//
// Room play itself (packing, choices, boxes, decor) is played by the room's own tests; here a
// room is finished the way its last complete press finishes it: the manager's counters hold the
// room's result and the end screen opens.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "frame/manager.h"
#include "platform/ui/selectable.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/runner/game_app.h"
#include "platform/runner/script_runner.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "room/room.h"
#include "screens/ui_controller.h"
#include "screens/ui_end.h"
#include "services/bridge_controller.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/no_network.h"

namespace {

using namespace Engine;
using Scripts::Manager;

const std::string kSkipAll = "Canvas/SelectRoom/ChatBox/BtnSkipAll";
const std::string kTapToPlay = "Canvas/InGame/PnlInGame/Sample/BtnTapToPlay";
const std::string kSelect = "Canvas/SelectRoom/PnlSelectRoom";
const std::string kBuy1 = "Canvas/SelectRoom/PnlSelectRoom/ButtonGroup/Btn1/ButtonSelect";
const std::string kCard = "Canvas/End/PnlEnd/Popup";
const std::string kNextFirst = kCard + "/BtnNextFirstLevel";
const std::string kEnough = kCard + "/BtnEnough";
const std::string kMore = kCard + "/BtnMore";
const std::string kGiftPercent = "Canvas/End/PnlEnd/PopupTicket/Reward/GiftSlider/TxtPercent";
const std::string kNext = "Canvas/End/PnlEnd/PopupTicket/BtnNext";
const std::string kHome = "Canvas/End/PnlEnd/PopupTicket/BtnHome";

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TestSupport::MakeTempDir("rr-loop"); }
  void TearDown() override {
    if (app_) app_->Shutdown();
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Starts the game on whatever is stored in the data folder.
  void Launch() {
    if (app_) app_->Shutdown();
    AppOptions o;
    o.headless = true;
    o.dataDir = dir_.string();
    o.seed = 5;
    o.width = 540;
    o.height = 960;
    app_ = std::make_unique<GameApp>(o);
    ASSERT_TRUE(app_->Start());
    TestSupport::WithoutNetwork();
    ASSERT_TRUE(RunUntil([] { return Scripts::UI::UIController::registered() != nullptr; }, 10));
    ASSERT_TRUE(RunUntil([] { return Scripts::UI::UIController::registered()->started(); }, 5));
    m_ = Manager::registered();
    ASSERT_NE(m_, nullptr);
    // Under the facade's test switch interstitials close at once and rewarded ones are granted.
    // The first scene's facade is the one of the run; a second one would remove itself.
    if (auto* existing = Zelvane::Bridge::BridgeController::instance.get())
      existing->testGame = true;
    else
      GameObject::Create("Bridge")->AddComponent<Zelvane::Bridge::BridgeController>()->testGame = true;
  }

  bool RunUntil(const std::function<bool()>& pred, double seconds) { return app_->context().RunUntil(pred, seconds); }
  void Run(double seconds) { app_->context().RunFor(seconds); }

  static bool Active(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    return g && g->activeInHierarchy();
  }
  // Shown at full size, with input on, and nothing covering its centre.
  bool Ready(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    if (!g || !g->activeInHierarchy()) return false;
    // The story bar's buttons take no taps for a moment after it opens.
    if (path == kSkipAll)
      if (auto* button = g->GetComponent<Selectable>(); button && !button->IsInteractable()) return false;
    for (Transform* t = g->transform(); t && !t->gameObject()->GetComponent<Canvas>(); t = t->parent())
      if (std::fabs(t->localScale().x) < 0.99f) return false;
    EventSystem* es = EventSystem::current();
    auto point = UIScript::ScreenPointOf(g);
    if (!es || !es->enabled() || !point) return false;
    PointerEventData data(es);
    data.position = *point;
    std::vector<RaycastResult> hits;
    es->RaycastAll(data, hits);
    return !hits.empty() && hits.front().gameObject && hits.front().gameObject->transform()->IsChildOf(g->transform());
  }
  ::testing::AssertionResult TapWhenReady(const std::string& path, double seconds = 12) {
    if (!RunUntil([&] { return Ready(path); }, seconds))
      return ::testing::AssertionFailure() << path << " was not ready within " << seconds << " s";
    ScriptRunner runner(app_->context());
    auto r = runner.RunText("tap " + path, "loop");
    if (!r.ok) return ::testing::AssertionFailure() << r.error;
    return ::testing::AssertionSuccess();
  }
  static std::string TextAt(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    auto* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text() : std::string();
  }

  // What the stored rooms-done list says about the design room at `index`.
  static bool StoredDone(size_t index) {
    std::string text = PlayerPrefs::GetString("PlayerData.Data", "0");
    if (text == "0") return false;
    auto j = Json::parse(text);
    return j["levels"][index]["done"].get<bool>();
  }

  struct Stored {
    int level, gold, restore;
  };
  void ExpectStored(const Stored& s, const char* step) {
    EXPECT_EQ(m_->CurrentLevel(), s.level) << step;
    EXPECT_EQ(m_->Gold(), s.gold) << step;
    EXPECT_EQ(m_->GoldBeforeBuyNewRoom(), s.restore) << step;
  }

  // The room's last complete press, with the result its play left in the counters.
  void FinishRoom(int reward, int spentOnOptions, float percent) {
    m_->goldReward = reward;
    m_->investment = spentOnOptions;
    m_->completePercent = percent;
    Scripts::UI::UIController::instance()->UIEnd()->DisplayPanelEnd(true);
  }

  std::filesystem::path dir_;
  std::unique_ptr<GameApp> app_;
  Manager* m_ = nullptr;
};

TEST_F(LoopTest, firstStartTutorialRoomThenABoughtRoomToItsRewardAndOn) {
  // ---- a first start: nothing stored; the tutorial room is entered without a tap on home.
  Launch();
  ExpectStored({0, 0, 0}, "first start");
  ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(m_->currentLevelObject); }, 5));
  EXPECT_EQ(m_->currentRoom, &m_->firstLevel);

  // ---- the tutorial room: its side story, the tap to play, the room to its end.
  ASSERT_TRUE(TapWhenReady(kSkipAll));
  ASSERT_TRUE(TapWhenReady(kTapToPlay));
  ASSERT_TRUE(RunUntil([this] { return m_->readyToPlay; }, 5));
  FinishRoom(150, 0, 100);
  ExpectStored({1, 0, 0}, "tutorial room's end screen: nothing paid, nothing kept");
  EXPECT_TRUE(m_->firstLevel.done);
  for (size_t i = 0; i < m_->levels.size(); ++i) EXPECT_FALSE(StoredDone(i)) << i;

  ASSERT_TRUE(TapWhenReady(kNextFirst));
  EXPECT_FALSE(Active(kEnough));
  EXPECT_FALSE(Active(kMore));

  // ---- room selection at level 1: the story and its one-time gift of 10000 gold, then the design
  // rooms 0, 1 and 2.
  ASSERT_TRUE(TapWhenReady(kSkipAll));
  ASSERT_TRUE(RunUntil([this] { return m_->Gold() == 10000; }, 4));
  ExpectStored({1, 10000, 10000}, "the story's gift");
  ASSERT_TRUE(TapWhenReady(kBuy1));
  Scripts::Level* bought = &m_->levels[0];
  // 300 of the gift buys the room; the gold before buying is the restore point.
  ExpectStored({1, 9700, 10000}, "room bought");
  EXPECT_EQ(m_->goldAfterBuyNewRoom, 9700);
  ASSERT_TRUE(RunUntil([&] { return m_->currentRoom == bought && m_->currentLevelObject; }, 5));
  ASSERT_EQ(bought->room->price, 300);
  EXPECT_FALSE(bought->room->isAds);

  // ---- the room played to its end: 90 gold earned by its choices, nothing spent on options.
  ASSERT_TRUE(TapWhenReady(kTapToPlay));
  ASSERT_TRUE(RunUntil([this] { return m_->readyToPlay; }, 5));
  FinishRoom(90, 0, 85);
  // 300 + 90 + 9 + 15 on top of what was left, kept as the restore point until the claim.
  ExpectStored({2, 9700, 10114}, "second end screen");
  EXPECT_TRUE(bought->done);
  EXPECT_TRUE(StoredDone(0));
  EXPECT_FALSE(StoredDone(1));

  // ---- the plain claim: "no_thanks", then the credit with the claim, while the coins fly.
  ASSERT_TRUE(TapWhenReady(kEnough, 16));
  ExpectStored({2, 10114, 10114}, "claim credited");
  Run(1.7);
  ExpectStored({2, 10114, 10114}, "coins landed");

  // ---- the gift bar: the first seventh; below level 3 next only.
  ASSERT_TRUE(RunUntil([] { return TextAt(kGiftPercent) == "14%"; }, 8));
  ASSERT_TRUE(TapWhenReady(kNext, 4));
  EXPECT_FALSE(Active(kHome));

  // ---- room selection at level 2: the story, then the design rooms 3, 2 and 4.
  ASSERT_TRUE(TapWhenReady(kSkipAll));
  ASSERT_TRUE(RunUntil([] { return Active(kBuy1); }, 5));
  EXPECT_FALSE(m_->currentLevelObject);
  EXPECT_EQ(m_->goldReward, 0);
  EXPECT_EQ(m_->investment, 0);
  ExpectStored({2, 10114, 10114}, "next room selection");

  // ---- the game quit and started again: the same stored state; level 2 goes to room selection.
  app_->Shutdown();
  app_.reset();
  Launch();
  ExpectStored({2, 10114, 10114}, "after a restart");
  EXPECT_TRUE(m_->levels[0].done);
  for (size_t i = 1; i < m_->levels.size(); ++i) EXPECT_FALSE(m_->levels[i].done) << i;
  EXPECT_TRUE(RunUntil([] { return Active(kSelect); }, 5));
}

}  // namespace
