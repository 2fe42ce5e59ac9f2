#include "screens/story_bottom_bar_controller.h"

#include <algorithm>

#include "platform/prefs/player_prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "screens/screen_util.h"
#include "screens/ui_controller.h"
#include "screens/ui_select_room.h"

namespace Scripts::UI {

using namespace Engine;

template <class D>
void StoryBottomBarController::Describe(D& d) {
  d.Field("barText", &StoryBottomBarController::barText);
  d.Field("btnSkipAll", &StoryBottomBarController::btnSkipAll);
  d.Field("delayOnEnable", &StoryBottomBarController::delayOnEnable);
  d.Method("SkipAll", &StoryBottomBarController::SkipAll);
}

int StoryBottomBarController::storyIndex() const { return PlayerPrefs::GetInt("PlayerData.Story", 1); }
void StoryBottomBarController::SetStoryIndex(int value) { PlayerPrefs::SetInt("PlayerData.Story", std::max(value, 1)); }

void StoryBottomBarController::Awake() {
  KeepAlive(false);
  Singleton<StoryBottomBarController>::Awake();
  // Hidden until room selection shows its chat box.
  gameObject()->SetActive(false);
}

void StoryBottomBarController::Start() {
  if (ScreenUtil::CurrentLevel() > 0) LoadMainStory(storyIndex(), StoryState::MainStory, nullptr);
}

void StoryBottomBarController::LoadMainStory(int index, StoryState mStoryState, std::function<void()> callback) {
  if (callback) AfterSkip = std::move(callback);
  if (ScreenUtil::CurrentLevel() > 4) return;
  sState = mStoryState;
  ResetStory();
  if (mStoryState == StoryState::MainStory) SetStoryIndex(index);
}

void StoryBottomBarController::ResetStory() { ScreenUtil::SetText(barText.get(), ""); }

void StoryBottomBarController::SkipAll() {
  state = TextState::Complete;
  Ref<StoryBottomBarController> self(this);
  Tween::DelayedCall(0, [self] {
    if (self) self->EndStory();
  });
}

void StoryBottomBarController::EndStory() {
  UISelectRoom* select = UIController::instance()->UISelectRoom();
  if (select) {
    select->HideChatBox();
    if (sState == StoryState::MainStory) select->GetRandomRoom(ScreenUtil::Mgr()->RandomWithoutExit());
  }
  if (AfterSkip) {
    auto after = std::move(AfterSkip);
    AfterSkip = nullptr;
    after();
  }
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::StoryBottomBarController, "_Scripts.UI.StoryBottomBarController")
