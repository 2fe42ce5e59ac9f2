#pragma once
// The hands of the room tutorials: a tapping hand that presses on a spot, and a sliding hand that
// shows a drag from one point to another. Both loop until hidden.
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"

namespace Scripts::TutorialHand {

// Shows the hand at `pos` and starts the tapping loop; nothing while it shows.
void ShowTapping(Engine::SpriteRenderer* hand, Engine::Animator* animator, Engine::Vector3 pos,
                 Engine::SequenceHandle& sequence);
// Shows the hand sliding from `from` to `to`; nothing while it shows.
void ShowSliding(Engine::SpriteRenderer* hand, Engine::Vector3 from, Engine::Vector3 to, Engine::SequenceHandle& sequence);
// Hides the hand and completes and kills its loop; nothing while it is hidden.
void Hide(Engine::SpriteRenderer* hand, Engine::SequenceHandle& sequence);
// A copy of a hand or line template under `parent`.
Engine::GameObject* Copy(const Engine::GameObject* original, Engine::Transform* parent);

}  // namespace Scripts::TutorialHand
