// The settings popup in the real game: the switches against the stored settings, the layouts,
// restart and the go-home flows with the gold they give back, and no restart of a finished room.
#include "frame/audio_manager.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"
#include "tests/screens/end_fixture.h"

namespace {

using namespace ScreensTesting;
using Engine::PlayerPrefs;

class SettingTest : public EndGame {
 protected:
  static bool Shown(const Engine::Ref<Engine::GameObject>& g) { return g && g->activeSelf(); }
  ::testing::AssertionResult OpenSettings() {
    if (auto r = TapWhenReady(Path::kSettingButton); !r) return r;
    if (RunUntil([] { return Active(SettingPath::kPopup) && !Moving(SettingPath::kClose); }, 2))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the settings did not open";
  }
};

TEST_F(SettingTest, switchesFollowTheStoredSettingsWithoutFlippingThem) {
  struct Case {
    int music, sound, vibration;  // stored: muted, muted, off
  } cases[] = {{1, 0, 1}, {0, 1, 0}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Start({3, 0, 0});
    PlayerPrefs::SetInt("IsMuteMusic", c.music);
    PlayerPrefs::SetInt("IsMuteSound", c.sound);
    PlayerPrefs::SetInt("IsOffVibration", c.vibration);
    Relaunch();
    Run(0.5);
    EXPECT_EQ(PlayerPrefs::GetInt("IsMuteMusic", -1), c.music);
    EXPECT_EQ(PlayerPrefs::GetInt("IsMuteSound", -1), c.sound);
    EXPECT_EQ(PlayerPrefs::GetInt("IsOffVibration", -1), c.vibration);
    auto* s = Setting();
    EXPECT_EQ(s->toggleMusic->isOn(), c.music == 0);
    EXPECT_EQ(s->toggleSound->isOn(), c.sound == 0);
    EXPECT_EQ(s->toggleVibrate->isOn(), c.vibration == 0);
    // Each switch's look follows its state.
    for (auto* t : {s->toggleMusic.get(), s->toggleSound.get(), s->toggleVibrate.get()}) {
      auto* look = t->GetComponent<Scripts::UI::UIToggle>();
      EXPECT_EQ(look->switchHandle->transform()->localPosition().x, t->isOn() ? 50 : -50) << t->gameObject()->name();
      EXPECT_EQ(look->switchBackground->sprite(), t->isOn() ? look->switchOn : look->switchOff);
    }
  }

  // One tap on the music switch mutes the music once and stores it; the next tap undoes it.
  ASSERT_TRUE(OpenSettings());
  ASSERT_TRUE(TapWhenReady(SettingPath::kMusic));
  EXPECT_EQ(PlayerPrefs::GetInt("IsMuteMusic", -1), 1);
  EXPECT_TRUE(Scripts::AudioManager::instance()->isMuteMusic);
  EXPECT_FALSE(Setting()->toggleMusic->isOn());
  Run(0.4);
  ASSERT_TRUE(TapWhenReady(SettingPath::kMusic));
  EXPECT_EQ(PlayerPrefs::GetInt("IsMuteMusic", -1), 0);
  EXPECT_FALSE(Scripts::AudioManager::instance()->isMuteMusic);
  ASSERT_TRUE(TapWhenReady(SettingPath::kSound));
  EXPECT_EQ(PlayerPrefs::GetInt("IsMuteSound", -1), 0) << "the second case stored sound muted";
  ASSERT_TRUE(TapWhenReady(SettingPath::kVibrate));
  EXPECT_EQ(PlayerPrefs::GetInt("IsOffVibration", -1), 1);
}

TEST_F(SettingTest, layoutsByScreenAndLevel) {
  Start({3, 0, 0});
  auto* s = Setting();
  // The tween library's capacity is set for the whole game when the settings are created.
  EXPECT_EQ(Engine::Tween::Manager().tweenersCapacity(), 500);
  EXPECT_EQ(Engine::Tween::Manager().sequencesCapacity(), 500);

  enum Layout { Home, InGame, SelectRoom };
  struct Step {
    Layout layout;
    int level;
    bool bottom, restart, home, subscribe;
  } steps[] = {
      // In order: a layout that leaves a button unchanged keeps the previous one's.
      {Home, 3, true, false, false, true},       {InGame, 2, false, false, false, false},
      {InGame, 3, true, true, true, false},      {SelectRoom, 2, false, true, true, true},
      {SelectRoom, 4, true, false, true, true},  {InGame, 1, false, false, true, false},
      {InGame, 7, true, true, true, false},      {Home, 7, true, false, false, true},
  };
  for (const auto& st : steps) {
    PlayerPrefs::SetInt("PlayerData.Level", st.level);
    if (st.layout == Home) s->SettingOnHome();
    else if (st.layout == InGame) s->SettingInGame();
    else s->SettingSelectRoom();
    std::string what = std::to_string(st.layout) + " at level " + std::to_string(st.level);
    EXPECT_EQ(s->bottomButton->gameObject()->activeSelf(), st.bottom) << what;
    EXPECT_EQ(Shown(s->btnRestart), st.restart) << what;
    EXPECT_EQ(Shown(s->btnHome), st.home) << what;
    EXPECT_EQ(Shown(s->btnSubscribe), st.subscribe) << what;
  }
  // No QA panel in the scene: no level selector.
  EXPECT_FALSE(s->selectLevel->gameObject()->activeSelf());
}

TEST_F(SettingTest, restartGivesBackTheGoldRightAfterTheRoomWasBought) {
  Start({4, 2000, 0});
  GrantingFacade();
  ASSERT_TRUE(BuyAndEnter());
  ASSERT_EQ(m()->Gold(), 1400);  // level 4's first offer costs 600
  const int firstCopy = m()->currentLevelObject->GetInstanceID();
  // Options bought in the room.
  m()->SetGold(1100);
  m()->investment = 300;
  m()->goldReward = 80;
  m()->completePercent = 40;

  ASSERT_TRUE(OpenSettings());
  EXPECT_TRUE(Active(SettingPath::kRestart));
  EXPECT_TRUE(Active(SettingPath::kHome));
  const int before = Interstitials();
  ASSERT_TRUE(Tap(SettingPath::kRestart));
  EXPECT_EQ(Interstitials(), before + 1) << "\"restart\"";
  EXPECT_EQ(m()->Gold(), 1400);
  EXPECT_EQ(m()->investment, 0);
  EXPECT_EQ(m()->goldReward, 0);
  EXPECT_EQ(m()->completePercent, 0);
  EXPECT_FALSE(m()->readyToPlay);
  // The same room again, fresh, from its target picture.
  ASSERT_TRUE(
      RunUntil([&] { return m()->currentLevelObject && m()->currentLevelObject->GetInstanceID() != firstCopy; }, 3));
  ASSERT_TRUE(EnterRoom());
  EXPECT_EQ(m()->CurrentLevel(), 4);
  EXPECT_FALSE(Active(SettingPath::kPnl));
}

TEST_F(SettingTest, goingHomeFromARoomGivesBackTheGoldBeforeBuying) {
  struct Case {
    int level;
    int price;
    int interstitials;  // "go_home" from level 4 on; none at level 3
  } cases[] = {{3, 500, 0}, {4, 600, 1}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Start({c.level, 2000, 0});
    GrantingFacade();
    ASSERT_TRUE(BuyAndEnter()) << c.level;
    ASSERT_EQ(m()->Gold(), 2000 - c.price);
    m()->SetGold(m()->Gold() - 300);
    m()->investment = 300;
    m()->completePercent = 55;
    ASSERT_TRUE(OpenSettings());
    const int before = Interstitials();
    ASSERT_TRUE(Tap(SettingPath::kHome));
    EXPECT_EQ(Interstitials(), before + c.interstitials) << c.level;
    ASSERT_TRUE(Until(Path::kPlay, 3)) << c.level;
    EXPECT_EQ(m()->Gold(), 2000) << c.level;
    EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), 2000);
    EXPECT_EQ(m()->investment, 0);
    EXPECT_EQ(m()->completePercent, 0);
    EXPECT_FALSE(m()->readyToPlay);
    EXPECT_FALSE(m()->currentLevelObject);
    EXPECT_FALSE(Active(Path::kPnlInGame));
    EXPECT_FALSE(Active(Path::kPnlSelectRoom));
    EXPECT_EQ(m()->CurrentLevel(), c.level);
    Run(1.5);
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(Active(Path::kHome + "/Pnl/BtnDailyReward"));
  }
}

TEST_F(SettingTest, goingHomeFromRoomSelectionPassesThroughTheClouds) {
  Start({6, 1500, 0});
  GrantingFacade();
  ASSERT_TRUE(OpenRoomSelection());
  ASSERT_TRUE(OpenSettings());
  EXPECT_FALSE(Active(SettingPath::kRestart));
  EXPECT_TRUE(Active(SettingPath::kHome));
  EXPECT_TRUE(Active(SettingPath::kSubscribe));
  const int before = Interstitials();
  ASSERT_TRUE(Tap(SettingPath::kHome));
  EXPECT_EQ(Interstitials(), before + 1) << "\"go_home\"";
  EXPECT_FALSE(InputOn());
  ASSERT_TRUE(Until(Path::kPlay, 5));
  EXPECT_FALSE(Active(Path::kPnlSelectRoom));
  EXPECT_EQ(m()->Gold(), 1500);
  ASSERT_TRUE(RunUntil([this] { return InputOn(); }, 4));
  // The home layout: the channel only.
  EXPECT_FALSE(Shown(Setting()->btnRestart));
  EXPECT_FALSE(Shown(Setting()->btnHome));
  EXPECT_TRUE(Shown(Setting()->btnSubscribe));
}

TEST_F(SettingTest, aFinishedRoomIsNotOfferedForRestart) {
  Start({4, 2000, 0});
  GrantingFacade();
  ASSERT_TRUE(BuyAndEnter());
  // Offered while the room is played.
  ASSERT_TRUE(OpenSettings());
  EXPECT_TRUE(Active(SettingPath::kRestart));
  ASSERT_TRUE(TapWhenReady(SettingPath::kClose));
  ASSERT_TRUE(RunUntil([] { return !Active(SettingPath::kPnl); }, 2));

  FinishRoom({600, false, 200, 100});  // total 848
  ASSERT_TRUE(ClaimsShown());
  ASSERT_TRUE(Tap(EndPath::kEnough));
  ASSERT_TRUE(RunUntil([this] { return Ready(EndPath::kNext) && InputOn(); }, 10));
  const int paid = m()->Gold();
  ASSERT_TRUE(Tap(EndPath::kNext));
  // Once the gift bar has gone the settings button can be reached before the next room.
  ASSERT_TRUE(OpenSettings());
  EXPECT_FALSE(Active(SettingPath::kRestart));
  EXPECT_TRUE(Active(SettingPath::kHome));
  // Nor does a restart asked for directly play the finished room again.
  ASSERT_TRUE(m()->currentLevelObject);
  const int room = m()->currentLevelObject->GetInstanceID();
  Setting()->Restart();
  Run(0.1);
  EXPECT_EQ(m()->Gold(), paid);
  EXPECT_EQ(m()->CurrentLevel(), 5);
  EXPECT_TRUE(Logged("the room is finished"));
  ASSERT_TRUE(m()->currentLevelObject);
  EXPECT_EQ(m()->currentLevelObject->GetInstanceID(), room);
}

}  // namespace
