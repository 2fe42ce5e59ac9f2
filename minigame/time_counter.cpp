/*
 * Counts a play's time down on a label and tells the Minigame when it runs out. SetTime loads and
 * shows the time, Play starts the count, and Close hides the label and lets the next Play act
 * again.
 */
#include "minigame/time_counter.h"

#include <cmath>
#include <string>

#include "minigame/minigame.h"
#include "platform/ui/text.h"
#include "services/invariant_text.h"

Engine::GameObject* TimeCounter::labelObject() const {
  return timeText ? timeText->gameObject() : gameObject();
}

void TimeCounter::SetTime(float duration) {
  remain = duration;
  if (timeText) timeText->SetText(InvariantCulture::ToString(duration));
  playing = false;
  labelObject()->SetActive(true);
}

void TimeCounter::Play() {
  if (started) return;
  if (auto* game = Nolu::Minigame::instance()) game->TimeCounterShowInter(true);
  playing = true;
  started = true;
}

void TimeCounter::Close() {
  started = false;
  labelObject()->SetActive(false);
  if (auto* game = Nolu::Minigame::instance()) game->TimeCounterShowInter(false);
}

void TimeCounter::Update() {
  // A hidden countdown does not count, wherever the component sits.
  if (!labelObject()->activeInHierarchy()) return;
  if (!playing || !(remain > 0)) return;
  remain -= Engine::Time::deltaTime();
  // Adding one before the floor shows the second in progress: 9.4 left reads 10, and 0.5 left
  // still reads 1.
  if (timeText) timeText->SetText(std::to_string(static_cast<int>(std::floor(remain + 1.0f))));
  // The advertisement never interrupts the last ten seconds.
  if (static_cast<int>(std::floor(remain)) <= 9) {
    if (auto* game = Nolu::Minigame::instance()) game->TimeCounterShowInter(false);
  }
  if (remain <= 0) {
    if (auto* game = Nolu::Minigame::instance()) game->TimeOut();
    playing = false;
  }
}

ENGINE_REGISTER_COMPONENT(TimeCounter, "TimeCounter")
