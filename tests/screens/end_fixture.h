#pragma once
// The end screen and the settings in the real game: a room bought on room selection and entered
// with the tap to play, then finished the way room play finishes it (its result in the manager's
// counters, then the end screen opened), and the game started again on the same data.
#include <string>

#include "frame/my_button.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "room/room.h"
#include "screens/ui_end.h"
#include "screens/ui_setting.h"
#include "tests/screens/screens_fixture.h"

namespace ScreensTesting {

namespace EndPath {
inline const std::string kPnlEnd = "Canvas/End/PnlEnd";
inline const std::string kDime = kPnlEnd + "/Dime";
inline const std::string kCard = kPnlEnd + "/Popup";
inline const std::string kPercent = kCard + "/Percent";
inline const std::string kTable = kCard + "/BlackPnl";
inline const std::string kInvestment = kTable + "/TInvestment/InvestmentCount";
inline const std::string kProfit = kTable + "/TProfit/ProfitCount";
inline const std::string kTotal = kTable + "/TTotal/Total";
inline const std::string kGauge = kCard + "/RewardGage";
inline const std::string kMore = kCard + "/BtnMore";
inline const std::string kTxtMore = kMore + "/TxtMore";
inline const std::string kEnough = kCard + "/BtnEnough";
inline const std::string kNextFirst = kCard + "/BtnNextFirstLevel";
inline const std::string kGift = kPnlEnd + "/PopupTicket";
inline const std::string kGiftBar = kGift + "/Reward/GiftSlider";
inline const std::string kGiftPercent = kGiftBar + "/TxtPercent";
inline const std::string kNext = kGift + "/BtnNext";
inline const std::string kHome = kGift + "/BtnHome";
}  // namespace EndPath

namespace SettingPath {
inline const std::string kPnl = "Canvas/Setting/PnlSetting";
inline const std::string kPopup = kPnl + "/Popup";
inline const std::string kClose = kPopup + "/BtnClose";
inline const std::string kBottom = kPopup + "/BottomButton";
inline const std::string kRestart = kBottom + "/BtnRestart";
inline const std::string kHome = kBottom + "/BtnHome";
inline const std::string kSubscribe = kPopup + "/BtnSubscribe";
inline const std::string kMusic = kPopup + "/ToggleMusicRow/ToggleMusic";
inline const std::string kSound = kPopup + "/ToggleSoundRow/ToggleSound";
inline const std::string kVibrate = kPopup + "/ToggleVibrateRow/ToggleVibrate";
}  // namespace SettingPath

// What room play leaves in the manager's counters for the end screen.
struct Finished {
  int price = 0;
  bool ads = false;
  int reward = 0;
  int investment = 0;
  float percent = 90;
};

class EndGame : public ScreensGame {
 protected:
  Scripts::UI::UIEnd* End() { return hub()->UIEnd(); }
  Scripts::UI::UISetting* Setting() { return hub()->UISetting(); }

  // The sample content's design list holds six rooms; later levels need more entries (the same
  // room templates again), as a longer list in the scene would give.
  void LongerDesignList(size_t rooms) {
    auto& levels = m()->levels;
    for (size_t i = 0; levels.size() < rooms; ++i) {
      Scripts::Level copy = levels[i];
      copy.done = false;
      levels.push_back(copy);
    }
    m()->maxLevel = static_cast<int>(levels.size());
  }

  // Room selection, the first offer bought, and the room entered.
  ::testing::AssertionResult BuyAndEnter(int slot = 1) {
    if (auto r = OpenRoomSelection(); !r) return r;
    if (auto r = TapWhenReady(Path::Buy(slot)); !r) return r;
    return EnterRoom();
  }

  // The room's last complete press: its result is in the counters and the end screen opens.
  void FinishRoom(const Finished& f) {
    Scripts::Room* room = m()->currentRoom ? m()->currentRoom->room.get() : nullptr;
    ASSERT_NE(room, nullptr);
    room->price = f.price;
    room->isAds = f.ads;
    m()->goldReward = f.reward;
    m()->investment = f.investment;
    m()->completePercent = f.percent;
    End()->DisplayPanelEnd(true);
  }

  // Runs until both claims are on the card and can be pressed.
  ::testing::AssertionResult ClaimsShown(double seconds = 16) {
    if (RunUntil([this] { return Ready(EndPath::kMore) && Ready(EndPath::kEnough); }, seconds))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the claim buttons did not come in within " << seconds << " s";
  }
  bool Ready(const std::string& path) { return Active(path) && !Moving(path) && Hittable(path); }

  // The gift bar's label once it has stopped filling.
  ::testing::AssertionResult GiftBarFilled(const std::string& percent, double seconds = 8) {
    if (RunUntil([&] { return Active(EndPath::kGiftBar) && TextAt(EndPath::kGiftPercent) == percent; }, seconds))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the gift bar did not reach " << percent << " (it shows "
                                         << TextAt(EndPath::kGiftPercent) << ")";
  }

  static Engine::Toggle* ToggleAt(const std::string& path) {
    Engine::GameObject* g = Find(path);
    return g ? g->GetComponent<Engine::Toggle>() : nullptr;
  }

  // Interstitial requests so far (the facade notes each one).
  int Interstitials() const {
    int n = 0;
    for (auto& e : Engine::LogCapture::Get().Since(logCursor_))
      if (e.text.find("=====Intersitial Show success!=====") != std::string::npos) ++n;
    return n;
  }
};

}  // namespace ScreensTesting
