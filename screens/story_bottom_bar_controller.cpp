/*
 * Types a story into the bottom bar sentence by sentence and ends it when the player taps past the
 * last one or skips all. LoadMainStory picks the story and sets sentenceIndex to -1; enabling the
 * bar steps to sentence 0 after a delay and starts the typing coroutine, which goes on to later
 * sentences by itself. A tap changes `state` or sentenceIndex, which that coroutine reads again
 * after each wait. Every ending passes through EndStory, which hides the chat box and runs
 * AfterSkip once. A custom text uses the same coroutine: GetTextCustom stores it, then
 * TextTypeCustom types it.
 */
#include "screens/story_bottom_bar_controller.h"

#include <algorithm>
#include <cmath>

#include "frame/audio_manager.h"
#include "frame/my_button.h"
#include "platform/content/content_loader.h"
#include "platform/prefs/player_prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "screens/claim_coin.h"
#include "screens/currency_sum.h"
#include "screens/screen_util.h"
#include "screens/ui_controller.h"
#include "screens/ui_select_room.h"

namespace Scripts::UI {

using namespace Engine;
using ScreenUtil::CurrentLevel;
using ScreenUtil::Mgr;

template <class D>
void StoryBottomBarController::Describe(D& d) {
  d.Field("barText", &StoryBottomBarController::barText);
  d.Field("stories", &StoryBottomBarController::stories);
  d.Field("sampleTutorial", &StoryBottomBarController::sampleTutorial);
  d.Field("btnSkip", &StoryBottomBarController::btnSkip);
  d.Field("btnSkipAll", &StoryBottomBarController::btnSkipAll);
  d.Field("delayOnEnable", &StoryBottomBarController::delayOnEnable);
  d.Method("SkipText", &StoryBottomBarController::SkipText);
  d.Method("SkipAll", &StoryBottomBarController::SkipAll);
}

namespace {
// Bytes of the UTF-8 character that starts at `pos`, so that typing never splits one.
size_t CharLength(const std::string& s, size_t pos) {
  unsigned char c = static_cast<unsigned char>(s[pos]);
  // The lead byte gives the length: 0xC3 starts 2 bytes, 0xE2 starts 3 and 0xF0 starts 4. A stray
  // byte counts as 1, so typing always moves on, and a character cut off at the end is held to the
  // bytes left. `pos` must lie inside the string.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(n, s.size() - pos);
}

constexpr double kCharSeconds = 0.01;
}  // namespace

// Stories are counted from 1, both in the store and in LoadMainStory's index.
int StoryBottomBarController::storyIndex() const { return PlayerPrefs::GetInt("PlayerData.Story", 1); }
void StoryBottomBarController::SetStoryIndex(int value) { PlayerPrefs::SetInt("PlayerData.Story", std::max(value, 1)); }

int StoryBottomBarController::SentenceCount() const {
  return mainStory ? static_cast<int>(mainStory->sentences.size()) : 0;
}

// Returns null for any index outside the story, so callers may pass count - 1 or count - 2 without
// checking for an empty one. The pointer leads into mainStory and lasts only as long as that story
// does.
const std::string* StoryBottomBarController::SentenceText(int index) const {
  if (index < 0 || index >= SentenceCount()) return nullptr;
  return &mainStory->sentences[index].text;
}

void StoryBottomBarController::Awake() {
  KeepAlive(false);
  Singleton<StoryBottomBarController>::Awake();
  // Hidden until room selection shows its chat box.
  gameObject()->SetActive(false);
}

void StoryBottomBarController::Start() {
  if (CurrentLevel() <= 0) return;
  int index = storyIndex();
  // With 5 stories a stored 9 becomes 5 and a stored 0 becomes 1. An empty list is left out
  // because std::clamp needs an upper bound not below the lower one.
  if (!stories.empty() && (index < 1 || index > static_cast<int>(stories.size()))) {
    // An edited store: the story the player is at is one the bar has.
    int repaired = std::clamp(index, 1, static_cast<int>(stories.size()));
    Debug::LogError("StoryBottomBarController: the stored story " + std::to_string(index) + " is not one of the " +
                    std::to_string(stories.size()) + "; story " + std::to_string(repaired) + " is shown");
    index = repaired;
  }
  // This also stores the repaired number, as a main story saves its index. The null callback
  // leaves an AfterSkip set earlier in place.
  LoadMainStory(index, StoryState::MainStory, nullptr);
}

void StoryBottomBarController::OnEnable() {
  EnableButtons(false);
  Ref<StoryBottomBarController> self(this);
  Tween::DelayedCall(0.1f, [self] {
    if (!self) return;
    // Read only now, so a delay set within 0.1 s of enabling still counts.
    float wait = self->delayOnEnable;
    Tween::DelayedCall(wait, [self] {
      if (self) self->EnableButtons(true);
    });
    Tween::DelayedCall(wait, [self] {
      if (!self || !self->isActiveAndEnabled()) return;
      // After ResetStory the index is -1, so this begins at sentence 0.
      self->sentenceIndex++;
      self->TextType(self->sentenceIndex);
    });
  });
}

void StoryBottomBarController::EnableButtons(bool enable) {
  if (btnSkip) btnSkip->SetInteractable(enable);
  if (btnSkipAll) btnSkipAll->SetInteractable(enable);
}

void StoryBottomBarController::LoadMainStory(int index, StoryState mStoryState, std::function<void()> callback) {
  // Kept even when the level check below returns, so the callback still runs at the next EndStory.
  if (callback) AfterSkip = std::move(callback);
  if (CurrentLevel() > 4) return;
  sState = mStoryState;
  // The old typing has to stop before mainStory changes, because the coroutine looks up its next
  // sentence there.
  ResetStory();
  if (index >= 1 && index <= static_cast<int>(stories.size())) {
    mainStory = stories[index - 1];
  } else {
    mainStory.reset();
    Debug::LogError("StoryBottomBarController: there is no story " + std::to_string(index));
  }
  // Other story kinds leave the player's place in the main story alone.
  if (mStoryState == StoryState::MainStory) SetStoryIndex(index);
}

// Stops only the coroutine. The typing sound and `state` are left to the caller.
void StoryBottomBarController::StopTyping() {
  if (textType) StopCoroutine(textType);
  textType.reset();
}

void StoryBottomBarController::ResetStory() {
  sentenceIndex = -1;
  ScreenUtil::SetText(barText.get(), "");
  if (textType) {
    StopTyping();
    AudioManager::instance()->StopSound();
  }
  // Nothing is being typed any more: a tap must not bring back the sentence that was.
  typing_.clear();
  state = TextState::Complete;
}

void StoryBottomBarController::TextType(int sentence) {
  // Stopped before the checks, so two coroutines never write to the label, and an index past the
  // end still halts the old sentence.
  StopTyping();
  const std::string* text = SentenceText(sentence);
  if (!text || !isActiveAndEnabled()) return;
  textType = StartCoroutine(TextType(*text));
}

// Takes the text by value because the coroutine outlives the call, and textCustom is cleared while
// its copy is still in use.
Routine StoryBottomBarController::TextType(std::string text) {
  while (true) {
    typing_ = text;
    ScreenUtil::SetText(barText.get(), "");
    state = TextState::Playing;
    AudioManager::instance()->PlaySoundKeyPress();
    std::string shown;
    size_t pos = 0;
    double typed = 0;
    if (text.empty()) state = TextState::Complete;
    // One character now and one more every 0.01 s of game time, however long a frame lasts.
    const double start = Time::timeAsDouble();
    while (state == TextState::Playing) {
      // Counts the characters due since the start, so waits that run long add no drift: at 0 s one
      // is due, at 0.033 s four. The 1e-6 keeps a time just under a whole step from being rounded
      // down to the step before.
      const double due = 1 + std::floor((Time::timeAsDouble() - start) / kCharSeconds + 1e-6);
      for (; typed < due && pos < text.size(); ++typed) {
        size_t len = CharLength(text, pos);
        shown.append(text, pos, len);
        pos += len;
      }
      ScreenUtil::SetText(barText.get(), shown);
      co_await Seconds{kCharSeconds};
      // SkipText can set Complete during the wait above. The loop then ends without writing the
      // partial text over the full sentence.
      if (pos >= text.size()) state = TextState::Complete;
    }
    AudioManager::instance()->StopSound();
    // A custom text is used up once typed; typing another needs a new GetTextCustom.
    if (!textCustom.empty() && text == textCustom) textCustom.clear();
    co_await Seconds{1};
    // The last sentence stays until a tap.
    const std::string* next = sentenceIndex < SentenceCount() - 1 ? SentenceText(sentenceIndex + 1) : nullptr;
    if (!next) co_return;
    // Moved together with the text, so that a tap steps on from the sentence on screen.
    sentenceIndex++;
    text = *next;
  }
}

void StoryBottomBarController::SkipText() {
  // The first tap fills in the sentence being typed, and the next one moves on. The coroutine is
  // left running and still goes to the following sentence after its pause.
  if (state == TextState::Playing) {
    ScreenUtil::SetText(barText.get(), typing_);
    state = TextState::Complete;
    return;
  }
  sentenceIndex++;
  int count = SentenceCount();
  if (sentenceIndex < count) {
    TextType(sentenceIndex);
    return;
  }
  StopTyping();
  // With 3 sentences the tap that raises the index from 2 to 3 gives the gift, on level 1 and only
  // while it is unclaimed.
  if (sentenceIndex == count && CurrentLevel() == 1 && !Mgr()->FirstTimeGoldClaimed()) {
    Gift();
    // The 2.6 s let the coins be seen; Gift removes them 0.4 s after the story has ended.
    EndStoryAfter(2.6f);
    return;
  }
  EndStoryAfter(0);
}

void StoryBottomBarController::SkipAll() {
  AudioManager::instance()->StopSound();
  StopTyping();
  state = TextState::Complete;
  int count = SentenceCount();
  int level = CurrentLevel();
  if (level == 1 && !Mgr()->FirstTimeGoldClaimed()) {
    if (const std::string* last = SentenceText(count - 1)) ScreenUtil::SetText(barText.get(), *last);
    Gift();
    EndStoryAfter(2.6f);
    return;
  }
  // After the gift the last sentence (which speaks of it) is left out.
  const std::string* shown = SentenceText(level == 1 ? count - 2 : count - 1);
  // With 5 sentences level 1 shows index 3 and other levels index 4. A single sentence on level 1
  // gives -1, so the label keeps what it has.
  if (shown) ScreenUtil::SetText(barText.get(), *shown);
  EndStoryAfter(0);
}

void StoryBottomBarController::Gift() {
  Manager* m = Mgr();
  m->EnableEvenSystem(false);
  // The mark and the gold reach the store together: a kill keeps both or neither.
  PlayerPrefs::Batch together;
  m->SetFirstTimeGoldClaimed(true);
  Ref<GameObject> fly(ClaimCoin::instance()->Claim(barText ? barText->transform() : nullptr, ClaimType::Coin, nullptr,
                                                   Vector3(0), nullptr, nullptr, kGiftGold));
  AudioManager::instance()->PlayCashRegister();
  // Credited with the mark that it was given: a quit while the coins fly neither loses the gift
  // nor gives it twice.
  m->SetGold(AddCurrency(m->Gold(), kGiftGold));
  // Reads the gold after the gift was added, so the restore point includes it.
  m->SetGoldBeforeBuyNewRoom(m->Gold());
  Tween::DelayedCall(3.0f, [fly] {
    if (!fly) return;
    // The tweens go first, so that none is left moving a destroyed transform.
    Tween::Kill(fly->transform());
    Destroy(fly.get());
  });
}

void StoryBottomBarController::EndStoryAfter(float seconds) {
  Ref<StoryBottomBarController> self(this);
  Tween::DelayedCall(seconds, [self] {
    // If the bar is destroyed during the wait, neither EndStory nor AfterSkip runs.
    if (self) self->EndStory();
  });
}

void StoryBottomBarController::EndStory() {
  if (UISelectRoom* select = UIController::instance()->UISelectRoom()) {
    select->HideChatBox();
    if (sState == StoryState::MainStory) select->GetRandomRoom(Mgr()->RandomWithoutExit());
  }
  if (AfterSkip) {
    // Taken out and cleared before the call, because the callback may load another story and set a
    // new AfterSkip, which clearing afterwards would wipe out.
    auto after = std::move(AfterSkip);
    AfterSkip = nullptr;
    after();
  }
}

void StoryBottomBarController::GetTextCustom(const std::string& text, StoryState storyState) {
  sState = storyState;
  // Formatted with no arguments: doubled braces become single ones.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // "{{a}}" becomes "{a}", while a single brace stays as it is.
    if ((text[i] == '{' || text[i] == '}') && i + 1 < text.size() && text[i + 1] == text[i]) ++i;
  }
  textCustom = out;
}

void StoryBottomBarController::TextTypeCustom(std::function<void()> callback) {
  if (callback) AfterSkip = std::move(callback);
  ScreenUtil::SetText(barText.get(), "");
  StopTyping();
  // On an inactive bar the label is cleared and nothing is typed, but the callback stays set.
  if (isActiveAndEnabled()) textType = StartCoroutine(TextType(textCustom));
}

// Changes only the label; typing that is still running would write over it at its next step.
void StoryBottomBarController::FinishText(const std::string& text) { ScreenUtil::SetText(barText.get(), text); }

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::StoryBottomBarController, "_Scripts.UI.StoryBottomBarController")
ENGINE_REGISTER_RECORD_ASSET(Scripts::Story)
