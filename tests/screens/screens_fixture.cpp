/*
 * Holds the waiting and navigation half of the screens fixture. The predicates look at one object
 * by its path, and TapWhenReady in the header combines them so that a tap is sent only when it can
 * land. OpenRoomSelection and EnterRoom chain such taps, pass the first failure back unchanged,
 * and need Start to have run because they use the manager.
 */
#include "tests/screens/screens_fixture.h"

#include <cmath>

#include "frame/my_button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_script.h"
#include "screens/daily_dates.h"

namespace ScreensTesting {

using namespace Engine;

void ScreensGame::ClaimTodaysBonus() {
  Engine::PlayerPrefs::SetString("PlayerData.DailyBonus",
                                 "{\"currentId\": 0, \"dateClaim\": \"" + Scripts::UI::DailyDate::NowText() +
                                     "\", \"isClaimed\": true, \"canSkip\": true}");
}

bool ScreensGame::Moving(const std::string& path) {
  GameObject* g = Find(path);
  if (!g) return false;
  // The product of the scales up to the canvas: below 1 while something pops in.
  float scale = 1;
  // The walk stops below the canvas, leaving its own scale out. Width and height multiply, so a
  // uniform 0.9 gives 0.81 and counts as moving.
  for (Transform* t = g->transform(); t && !t->gameObject()->GetComponent<Canvas>(); t = t->parent())
    scale *= std::fabs(t->localScale().x) * std::fabs(t->localScale().y);
  return scale < 0.98f;
}

bool ScreensGame::Hittable(const std::string& path) { return TestSupport::FingerReaches(Find(path)); }

bool ScreensGame::Interactable(const std::string& path) {
  GameObject* g = Find(path);
  auto* button = g ? g->GetComponent<Selectable>() : nullptr;
  // An object without a button has nothing to lock it, so it counts as ready.
  if (!button) return true;
  // The game's buttons also lock themselves for a while after each press.
  auto* mine = dynamic_cast<Scripts::Utils::MyButton*>(button);
  return button->IsInteractable() && (!mine || mine->canClick);
}

::testing::AssertionResult ScreensGame::OpenRoomSelection() {
  if (auto r = TapWhenReady(Path::kPlay); !r) return r;
  int level = m()->CurrentLevel();
  // The skip button is awaited only at levels 1 to 4; elsewhere this wait would time out and fail.
  if (level >= 1 && level <= 4) {
    if (auto r = TapWhenReady(Path::kSkipAll, 10); !r) return r;
  }
  return OffersShown();
}

::testing::AssertionResult ScreensGame::OffersShown(double seconds) {
  bool ok = RunUntil(
      [this] {
        // Slot 2 is the one to test, since it is filled for one, two or three offers.
        if (!Active(Path::kPnlSelectRoom) || !Active(Path::Offer(2)) || !InputOn()) return false;
        // An offer has arrived when its local x is within half a unit of 0.
        for (int n = 1; n <= 3; ++n)
          if (GameObject* offer = Find(Path::Offer(n)); offer && std::fabs(offer->transform()->localPosition().x) > 0.5f)
            return false;
        return true;
      },
      seconds);
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the room offers did not slide in within " << seconds << " s";
}

::testing::AssertionResult ScreensGame::EnterRoom(double seconds) {
  if (auto r = TapWhenReady(Path::kTapToPlay, seconds); !r) return r;
  if (RunUntil([this] { return m()->readyToPlay; }, 5)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "room input did not come on after the tap to play";
}

}  // namespace ScreensTesting
