#pragma once
// The story bar that types short story texts, sentence by sentence, in room selection's chat box
// in the first rooms. Main stories (1 to 4) follow the first rooms and their number is stored;
// side stories (5 and 6) go with the first decor box of level 1 and the tutorial room. A tap shows
// the sentence at once or goes on; skip-all ends the story. The end of the level-1 main story
// gives a one-time gift of 10000 gold.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/singleton.h"
#include "platform/engine/asset.h"

namespace Engine {
class Text;
}
namespace Scripts::Utils {
class MyButton;
}

namespace Scripts {

struct Sentence {
  std::string text;
  template <class D>
  static void Describe(D& d) {
    d.Field("text", &Sentence::text);
  }
};

// A story: its sentences in telling order, each at least one character long.
class Story : public Engine::Asset {
 public:
  std::vector<Sentence> sentences;
  template <class D>
  static void Describe(D& d) {
    d.Field("sentences", &Story::sentences);
  }
};

}  // namespace Scripts

namespace Scripts::UI {

enum class TextState { Playing = 0, Complete = 1 };
enum class StoryState { MainStory = 0, SideStory = 1 };

class StoryBottomBarController : public Singleton<StoryBottomBarController> {
 public:
  static constexpr int kGiftGold = 10000;

  Engine::Ref<Engine::Text> barText;
  // Story n is entry n - 1: 1 to 4 the main stories, 5 and 6 the side stories.
  std::vector<std::shared_ptr<Story>> stories;
  std::shared_ptr<Story> mainStory;
  std::shared_ptr<Story> sampleTutorial;  // not used
  Engine::Ref<Utils::MyButton> btnSkip;
  Engine::Ref<Utils::MyButton> btnSkipAll;
  Engine::RoutineHandle textType;
  // Extra wait before typing starts after the bar is enabled.
  float delayOnEnable = 0;
  std::string textCustom;
  // The caller's end action, run once when the story ends.
  std::function<void()> AfterSkip;
  int sentenceIndex = -1;
  TextState state = TextState::Complete;
  StoryState sState = StoryState::MainStory;

  template <class D>
  static void Describe(D& d);

  // The main-story number ("PlayerData.Story", never below 1).
  int storyIndex() const;
  void SetStoryIndex(int value);

  void LoadMainStory(int index, StoryState mStoryState, std::function<void()> callback);
  void ResetStory();
  void SkipText();
  void SkipAll();
  // Types sentence `sentence` of the story on show.
  void TextType(int sentence);
  // The typing routine.
  Engine::Routine TextType(std::string text);
  void GetTextCustom(const std::string& text, StoryState storyState);
  void TextTypeCustom(std::function<void()> callback);
  void FinishText(const std::string& text);

  // The story's sentences (none when no story is loaded).
  int SentenceCount() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;

 private:
  const std::string* SentenceText(int index) const;
  void StopTyping();
  void EnableButtons(bool enable);
  // The end of the story: the chat box away (and the offers in, after a main story), then AfterSkip.
  void EndStory();
  void EndStoryAfter(float seconds);
  void Gift();
  // The text being typed, whole: shown at once by a tap.
  std::string typing_;
};

}  // namespace Scripts::UI
