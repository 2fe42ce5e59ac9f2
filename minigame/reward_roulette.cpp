/*
 * Swings an arrow across the slots and keeps the reward for the closest one ready until a click
 * stops it. SetBonus stores the amount before activating the object, whose OnEnable restarts the
 * swing. Update moves the arrow and recalculates the reward when the closest slot changes; the
 * click passes on that last value.
 */
#include "minigame/reward_roulette.h"

#include <cmath>
#include <string>

#include "minigame/level_complete_ui.h"
#include "platform/ui/text.h"

namespace Nolu {

void RewardMultipler::Awake() {
  contentText.Reset(GetComponent<Engine::Text>());
  rectTransform.Reset(contentText ? contentText->rectTransform() : nullptr);
}

float RewardMultipler::GetDistance(Engine::Vector2 to) const {
  float halfWidth = rectTransform ? rectTransform->rect().width * 0.5f : 0.0f;
  // Negative inside the slot: centre 100, width 80 and arrow at 120 give 20 - 40 = -20.
  return std::fabs(to.x - transform()->localPosition().x) - halfWidth;
}

void RewardMultipler::Show(bool value) {
  if (contentText) contentText->SetColor(value ? Engine::Color(0, 1, 0, 1) : Engine::Color(1, 1, 1, 1));
}

void RewardRoulette::Awake() {
  for (Engine::Transform* t = transform(); t && !levelCompleteUI; t = t->parent())
    levelCompleteUI.Reset(t->gameObject()->GetComponent<LevelCompleteUI>());
  if (arrow) arrowPos.y = arrow->localPosition().y;
  moveLength = 2 * moveRange;
}

void RewardRoulette::OnEnable() {
  startTime = Engine::Time::time();
  moving = true;
}

void RewardRoulette::SetBonus(int value) {
  bonus = value;
  gameObject()->SetActive(true);
}

void RewardRoulette::ShowMultiple(float ratio) {
  // The cast drops the fraction: 25 times 1.5 gives 37.
  reward = static_cast<int>(static_cast<float>(bonus) * ratio);
  if (rewardText) rewardText->SetText(std::to_string(reward));
}

void RewardRoulette::Update() {
  if (!moving || !arrow) return;
  float t = Engine::Time::time() - startTime;
  // Ping-pong over 0..1: one way in a second, back in the next.
  float r = t - 2.0f * std::floor(t / 2.0f);
  if (r < 0) r = 0;
  if (r > 2) r = 2;
  float u = 1.0f - std::fabs(r - 1.0f);
  float curve = arrowMoveCurve.empty() ? u : arrowMoveCurve.Evaluate(u);
  float x = curve * moveLength - moveRange;
  arrow->SetLocalPosition(Engine::Vector3(x, arrowPos.y, 0));

  Engine::Vector2 at(x, arrowPos.y);
  RewardMultipler* closest = nullptr;
  float best = 0;
  for (auto& m : multiplers) {
    if (!m) continue;
    float d = m->GetDistance(at);
    // On a tie the earlier slot in the list wins.
    if (!closest || d < best) {
      closest = m.get();
      best = d;
    }
  }
  if (!closest || closest == currentRM.get()) return;
  oldRM = currentRM;
  currentRM.Reset(closest);
  if (oldRM) oldRM->Show(false);
  currentRM->Show(true);
  ShowMultiple(currentRM->multiple);
}

void RewardRoulette::_clickReward() {
  // Further clicks do nothing until the object is enabled again.
  if (!moving) return;
  moving = false;
  if (levelCompleteUI) levelCompleteUI->OnButtonMoreClick(reward);
  Engine::Debug::LogWarning("show reward, add reward coin");
}

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::RewardMultipler, "Nolu.RewardMultipler")
ENGINE_REGISTER_COMPONENT(Nolu::RewardRoulette, "Nolu.RewardRoulette")
