#pragma once
// The story bar that tells short stories in room selection's chat box in the first rooms. The
// typed stories, the taps and the one-time gift come with the story bar itself; what is here is
// what the other screens call, and the skip-all button, which ends the story the way its end
// always does (main story: chat box away and the room offers in; side story: chat box away).
#include <functional>

#include "frame/singleton.h"

namespace Engine {
class Text;
}

namespace Scripts::UI {

enum class TextState { Playing = 0, Complete = 1 };
enum class StoryState { MainStory = 0, SideStory = 1 };

class StoryBottomBarController : public Singleton<StoryBottomBarController> {
 public:
  Engine::Ref<Engine::Text> barText;
  Engine::Ref<Engine::GameObject> btnSkipAll;
  // Extra wait before typing starts after the bar is switched on.
  float delayOnEnable = 0;
  // The caller's end action, run once when the story ends.
  std::function<void()> AfterSkip;
  TextState state = TextState::Complete;
  StoryState sState = StoryState::MainStory;

  template <class D>
  static void Describe(D& d);

  // The main-story number ("PlayerData.Story", never below 1).
  int storyIndex() const;
  void SetStoryIndex(int value);

  void LoadMainStory(int index, StoryState mStoryState, std::function<void()> callback);
  void ResetStory();
  void SkipAll();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void EndStory();
};

}  // namespace Scripts::UI
