/*
 * Turns a tile's state into what it shows and what a tap on it does. Init fills in the label and
 * picture and then hands the state to ChangeStat, which sets the overlays and stores the state
 * that OnButtonSelectClick later acts on. ChangeStat can also be called alone to move a tile on
 * without touching its texts. Taps that need the board find it through UIController at the moment
 * of the tap.
 */
#include "screens/child_daily_challenge.h"

#include "frame/my_button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/screen_util.h"
#include "screens/text_notice.h"
#include "screens/ui_controller.h"
#include "screens/ui_daily_challenge.h"

namespace Scripts::UI {

using namespace Engine;
using ScreenUtil::SetActive;

template <class D>
void ChildDailyChallenge::Describe(D& d) {
  d.Field("childChallenge", &ChildDailyChallenge::childChallenge);
  d.Field("preview", &ChildDailyChallenge::preview);
  d.Field("nameSite", &ChildDailyChallenge::nameSite);
  d.Field("requirement", &ChildDailyChallenge::requirement);
  d.Field("btnSelect", &ChildDailyChallenge::btnSelect);
  d.Field("lockStat", &ChildDailyChallenge::lockStat);
  d.Field("unlockedStat", &ChildDailyChallenge::unlockedStat);
  d.Field("doneStat", &ChildDailyChallenge::doneStat);
  d.Method("OnButtonSelectClick", &ChildDailyChallenge::OnButtonSelectClick);
}

void ChildDailyChallenge::Init(const std::string& siteName, std::shared_ptr<Sprite> sprite, SiteStat stat,
                               const std::optional<std::string>& roomRequirement) {
  ScreenUtil::SetText(nameSite.get(), siteName);
  if (preview) preview->SetSprite(std::move(sprite));
  if (roomRequirement) ScreenUtil::SetText(requirement.get(), *roomRequirement);
  ChangeStat(stat);
}

void ChildDailyChallenge::ChangeStat(SiteStat stat) {
  bool lock = false, unlocked = false, done = false;
  switch (stat) {
    case SiteStat::Lock: lock = true; break;
    case SiteStat::Unlocked: unlocked = true; break;
    case SiteStat::Available: break;
    case SiteStat::Done: done = true; break;
    // Replay ends up here too. Returning before the SetActive calls keeps the overlays and
    // siteStat in agreement: both stay as the last accepted state left them.
    default:
      Debug::LogError("ChildDailyChallenge::ChangeStat: stat " + std::to_string(static_cast<int>(stat)) +
                      " is out of range");
      return;
  }
  SetActive(lockStat.get(), lock);
  SetActive(unlockedStat.get(), unlocked);
  SetActive(doneStat.get(), done);
  siteStat = stat;
}

void ChildDailyChallenge::OnButtonSelectClick() {
  UIDailyChallenge* board = UIController::instance()->UIDailyChallenge();
  switch (siteStat) {
    case SiteStat::Lock:
      TextNotice::instance()->ActiveNotice("Not Available Yet!");
      break;
    case SiteStat::Unlocked:
      // An Unlocked tile answers only while the board reports done: it offers the popup if a skip
      // is possible and otherwise tells the player to wait. Before that the tap does nothing.
      if (!board || !board->IsDone()) break;
      if (board->CanSkip()) board->ShowPopup();
      else TextNotice::instance()->ActiveNotice("Wait Until The Next Day!");
      break;
    case SiteStat::Available:
      if (board) board->OnClickButtonTap();
      break;
    case SiteStat::Done:
      TextNotice::instance()->ActiveNotice("You Have Complete This Level!");
      break;
    case SiteStat::Replay:
      break;
  }
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::ChildDailyChallenge, "_Scripts.UI.ChildDailyChallenge")
