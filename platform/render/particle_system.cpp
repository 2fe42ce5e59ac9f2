/*
 * Emits, moves and ages the particles of an effect. Play arms a cycle by setting flags and timers,
 * and Simulate, which Update calls with the frame time, does the work: it moves and removes old
 * particles, waits out the start delay, then emits. The renderer reads the result through the
 * particle accessors while the component is enabled.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_service.h"

namespace Engine {

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    // A paused system resumes where it stopped, with its cycle time, delay and burst state
    // untouched.
    if (p->paused_) {
      p->paused_ = false;
      continue;
    }
    // Asking again while it still emits changes nothing (handlers may ask every frame);
    // once the cycle's emission is over it starts a new one.
    if (p->playing_ && p->emitting_) continue;
    p->playing_ = true;
    p->emitting_ = true;
    p->cycleTime_ = 0;
    p->delayLeft_ = std::max(0.0f, p->startDelay);
    p->rateCarry_ = 0;
    p->burstDone_ = false;
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  for (ParticleSystem* p : Family(withChildren)) {
    p->playing_ = false;
    p->emitting_ = false;
    p->paused_ = false;
    if (clear) p->particles_.clear();
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren))
    if (p->playing_) p->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

float ParticleSystem::Random01() {
  if (!seeded_) {
    // Its own sequence, so effects never shift the game's random draws.
    rng_.seed(static_cast<uint32_t>(GetInstanceID()) * 2654435761u + 12345u);
    seeded_ = true;
  }
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

void ParticleSystem::EmitOne() {
  // At the limit the request is dropped, not queued; a negative limit counts as 0.
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  // A direction spread evenly over the sphere.
  float z = Random01() * 2 - 1, a = Random01() * 2 * Mathf::PI;
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  Vector3 dir(r * std::cos(a), r * std::sin(a), z);
  Particle p;
  // The cube root spreads the start points evenly through the volume: half the radius encloses an
  // eighth of the sphere, and cbrt(0.125) is 0.5.
  Vector3 offset = dir * shapeRadius * std::cbrt(Random01());
  p.position = simulateInWorldSpace ? transform()->position() + offset : offset;
  p.velocity = dir * startSpeed * (0.6f + 0.4f * Random01());
  p.lifetime = std::max(0.01f, startLifetime * (0.8f + 0.4f * Random01()));
  p.size = startSize * (0.7f + 0.6f * Random01());
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0) return;
  Vector3 g(0, -9.81f * gravityModifier, 0);
  // Existing particles move before new ones are emitted, so a new particle is first seen at its
  // start point.
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) return;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // The part of the step beyond the delay still counts: with 0.1 s left and a step of 0.25 s,
    // 0.15 s goes to emission.
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  if (emitting_) {
    if (!burstDone_) {
      Emit(burstCount);
      burstDone_ = true;
    }
    float span = std::min(dt, std::max(0.0f, duration - cycleTime_));
    // Fractions carry over between steps, or a low rate would emit nothing. At 10 per second and
    // 0.016 s steps each adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
    rateCarry_ += rateOverTime * span;
    int n = static_cast<int>(rateCarry_);
    rateCarry_ -= n;
    Emit(n);
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
      if (looping) {
        // The overshoot starts the next cycle, so 1.25 s into a 1 s cycle becomes 0.25. The lower
        // limit keeps fmod from dividing by a zero duration and giving NaN.
        cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
        burstDone_ = false;
      } else {
        emitting_ = false;
      }
    }
  }
  // A finished cycle stops the system once its last particle is gone.
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::OnEnable() {
  RenderService::Get().Add(this);
  if (playOnAwake && !playing_) Play(false);
}

void ParticleSystem::OnDisable() { RenderService::Get().Remove(this); }

Vector3 ParticleSystem::ParticleWorldPosition(const Particle& p) const {
  return simulateInWorldSpace ? p.position : transform()->TransformPoint(p.position);
}

Color ParticleSystem::ParticleColor(const Particle& p) const {
  return Color::Lerp(startColor, endColor, p.lifetime > 0 ? p.age / p.lifetime : 1.0f);
}

float ParticleSystem::ParticleSize(const Particle& p) const {
  float t = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
  return p.size * Mathf::LerpUnclamped(1.0f, endSizeFactor, t);
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::ParticleSystem, "Engine.ParticleSystem")
