#pragma once
// A furniture delivery box: taps knock off its planks, then play the knife cuts and the flap
// openings (queued when the taps outrun the animations), and one more tap lets the furniture pop
// out and settle at its place. Three quick taps skip to the last opening.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"

namespace Scripts::Decor {

class Furniture;

// The opening step that may play next (Knife1 while the first cut plays).
enum class FurnitureBoxState { Default = 0, Knife1 = 2, Knife2 = 3, Knife3 = 4, Open1 = 5, Open2 = 6, Open3 = 7, Open4 = 8, Opened = 9 };

// The animation states of a box, in tap order, and the state each one waits for.
struct FurnitureBoxStep {
  const char* trigger;
  const char* state;
  FurnitureBoxState waitFor;
  FurnitureBoxState after;
};
extern const FurnitureBoxStep kFurnitureBoxSteps[7];

// The opening flag of a box (furniture box or wooden crate) that a step's trigger sets.
template <class Box>
bool* OpeningFlag(Box& box, const std::string& trigger) {
  if (trigger == "Knife1") return &box.knife1Done;
  if (trigger == "Knife2") return &box.knife2Done;
  if (trigger == "Knife3") return &box.knife3Done;
  if (trigger == "Open1") return &box.open1Done;
  if (trigger == "Open2") return &box.open2Done;
  if (trigger == "Open3") return &box.open3Done;
  if (trigger == "Open4") return &box.open4Done;
  return nullptr;
}

// Plays the opening step of `trigger` on a box once the step before it has played: marks it
// requested, waits for its turn, plays its animation state to the end and moves the box on.
template <class Box>
Engine::Routine PlayOpeningStep(Box* box, std::string trigger) {
  const FurnitureBoxStep* step = nullptr;
  for (const auto& s : kFurnitureBoxSteps)
    if (trigger == s.trigger) step = &s;
  if (!step) co_return;
  *OpeningFlag(*box, trigger) = true;
  if (!box->mAnimator) co_return;
  if (step->waitFor == FurnitureBoxState::Knife1) box->boxState = FurnitureBoxState::Knife1;
  else co_await Engine::Until{[box, step] { return box->boxState == step->waitFor; }};
  std::string state = step->state;
  box->mAnimator->Play(state);
  co_await Engine::NextFrame{};
  while (box->mAnimator) {
    Engine::AnimatorStateInfo info = box->mAnimator->GetCurrentAnimatorStateInfo(0);
    if (!info.IsName(state) || info.normalizedTime >= 1) break;
    co_await Engine::NextFrame{};
  }
  box->boxState = step->after;
  if (box->boxState == FurnitureBoxState::Opened) box->animationDone = true;
}

class FurnitureBox : public Engine::Component {
 public:
  struct PlankAnimation {
    Engine::Ref<Engine::Transform> plank;
    Engine::Vector3 direction{0};
    template <class D>
    static void Describe(D& d) {
      d.Field("plank", &PlankAnimation::plank);
      d.Field("direction", &PlankAnimation::direction);
    }
  };
  struct PlankStep {
    std::vector<PlankAnimation> planksAnimations;
    bool Started = false;
    template <class D>
    static void Describe(D& d) {
      d.Field("planksAnimations", &PlankStep::planksAnimations);
    }
  };

  Engine::Ref<Engine::Camera> mainCamera;
  std::vector<PlankStep> planksSteps;
  Engine::Ref<Engine::BoxCollider> furBoxCollider;
  FurnitureBoxState boxState = FurnitureBoxState::Default;
  Engine::Ref<Engine::Transform> boxContent;
  Engine::Ref<Furniture> content;
  Engine::Ref<Engine::ParticleSystem> fxPackaging;
  Engine::Ref<Engine::Animator> mAnimator;
  int currentPlankStep = 0;
  Engine::Vector3 defaultScale{1};
  Engine::Vector3 oriPos{0};
  Engine::Vector3 boxTop{0};
  bool plackAnimationDone = false;
  bool knife1Done = false, knife2Done = false, knife3Done = false;
  bool open1Done = false, open2Done = false, open3Done = false, open4Done = false;
  bool animationDone = false;
  bool spawned = false;
  int clickCount = 0;
  float lastClickTime = 0;
  static constexpr float FastClickThreshold = 0.2f;

  template <class D>
  static void Describe(D& d) {
    d.Field("planksSteps", &FurnitureBox::planksSteps);
    d.Field("furBoxCollider", &FurnitureBox::furBoxCollider);
    d.Field("boxContent", &FurnitureBox::boxContent);
    d.Field("fxPackaging", &FurnitureBox::fxPackaging);
    d.Field("mAnimator", &FurnitureBox::mAnimator);
  }

  // The press pulse, also the landing pulse.
  void Scale();

 protected:
  void Awake() override;
  void Update() override;

 private:
  Engine::Routine OpenBox(std::string trigger);
  Engine::Routine SpawnWhenOpened();
  void HandleFastTap();
  void QuickSpawn();
  void SpawnContent();
  void ShowNextPlanksAnimation();
  void ShowAllPlanksAnimation();
  void ShowPlanksAnimation(PlankStep& step);
  bool PerformRaycast(Engine::RaycastHit& hit) const;
  static bool IsInteractableTag(const std::string& tag) { return tag == "box"; }
  Engine::Vector3 PlacedPos(Furniture* obj);
  bool* RequestFlag(const std::string& trigger);
  // Still dropping in: the furniture phase takes a box off its list when it has landed.
  bool Dropping() const;

  // The press pulse only: the drop moves the same transform and its end carries the phase on.
  Engine::SequenceHandle pulse_;
};

}  // namespace Scripts::Decor
