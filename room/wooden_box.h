/*
 * Holds what the tap handler must remember between taps: which plank step is next, which openings
 * have run and whether the content is out. Describe lists the fields that come from the template;
 * the other members start from their defaults, and Awake works out the camera, the scale and the
 * top.
 */
#pragma once
// The earlier delivery box: the same planks, knife cuts, flap openings and release as the
// furniture box, driven by taps whenever it is active; its content is set in the template.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "room/furniture_box.h"

namespace Scripts::Decor {
class Furniture;
}

namespace Nolu {

class WoodenBox : public Engine::Component {
 public:
  struct PlankAnimation {
    Engine::Ref<Engine::Transform> plank;
    // An offset added to the plank's local position, so its length is the distance travelled: (0,
    // 2, 0) moves it by 2.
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
  Scripts::Decor::FurnitureBoxState boxState = Scripts::Decor::FurnitureBoxState::Default;
  Engine::Ref<Engine::Transform> boxContent;
  // May be empty; the release then finishes at once.
  Engine::Ref<Scripts::Decor::Furniture> content;
  Engine::Ref<Engine::ParticleSystem> fxPackaging;
  Engine::Ref<Engine::Animator> mAnimator;
  // Index into planksSteps; it stays on the last step once all have run.
  int currentPlankStep = 0;
  Engine::Vector3 defaultScale{1};
  // Where the content comes to rest, as a local position.
  Engine::Vector3 oriPos{0};
  Engine::Vector3 boxTop{0};
  bool plackAnimationDone = false;
  bool knife1Done = false, knife2Done = false, knife3Done = false;
  bool open1Done = false, open2Done = false, open3Done = false, open4Done = false;
  // Needed on top of the step flags before a tap releases the content.
  bool animationDone = false;
  // Set by the release and not cleared afterwards.
  bool spawned = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("planksSteps", &WoodenBox::planksSteps);
    d.Field("furBoxCollider", &WoodenBox::furBoxCollider);
    d.Field("boxContent", &WoodenBox::boxContent);
    d.Field("content", &WoodenBox::content);
    d.Field("fxPackaging", &WoodenBox::fxPackaging);
    d.Field("mAnimator", &WoodenBox::mAnimator);
    d.Field("oriPos", &WoodenBox::oriPos);
  }

  void Scale();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ShowNextPlanksAnimation();
  void ShowPlanksAnimation(PlankStep& step);
  Engine::Routine OpenBox(std::string trigger);
  void SpawnContent();
  Engine::Vector3 PlacedPos(Scripts::Decor::Furniture* obj) const;
  bool* RequestFlag(const std::string& trigger);
};

}  // namespace Nolu
