#pragma once
// A simple particle effect: a burst (and optionally a steady rate) of small camera-facing
// squares that fly out, fall with gravity and fade over their lifetime.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/texture.h"

namespace Engine {

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position{0};
    Vector3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
  };

  float duration = 1;          // seconds of one emission cycle
  bool looping = false;
  bool playOnAwake = true;     // plays when the object becomes active
  float startDelay = 0;
  float startLifetime = 1;
  float startSpeed = 2;
  float startSize = 0.15f;
  float endSizeFactor = 1;     // size at the end of life, as a factor of the start size
  Color startColor = Color::white();
  Color endColor = Color(1, 1, 1, 0);  // colour at the end of life (fades out by default)
  float gravityModifier = 0;   // times 9.81 units per second squared, downwards
  int maxParticles = 200;
  int burstCount = 20;         // emitted at the start of each cycle
  float rateOverTime = 0;      // emitted per second during the cycle
  float shapeRadius = 0.1f;    // particles start inside this sphere around the object
  bool useUnscaledTime = false;
  bool simulateInWorldSpace = true;  // false: particles move with the object
  int sortingOrder = 0;
  std::shared_ptr<Texture2D> texture;  // null: a soft round dot

  template <class D>
  static void Describe(D& d) {
    d.Field("duration", &ParticleSystem::duration);
    d.Field("looping", &ParticleSystem::looping);
    d.Field("playOnAwake", &ParticleSystem::playOnAwake);
    d.Field("startDelay", &ParticleSystem::startDelay);
    d.Field("startLifetime", &ParticleSystem::startLifetime);
    d.Field("startSpeed", &ParticleSystem::startSpeed);
    d.Field("startSize", &ParticleSystem::startSize);
    d.Field("endSizeFactor", &ParticleSystem::endSizeFactor);
    d.Field("startColor", &ParticleSystem::startColor);
    d.Field("endColor", &ParticleSystem::endColor);
    d.Field("gravityModifier", &ParticleSystem::gravityModifier);
    d.Field("maxParticles", &ParticleSystem::maxParticles);
    d.Field("burstCount", &ParticleSystem::burstCount);
    d.Field("rateOverTime", &ParticleSystem::rateOverTime);
    d.Field("shapeRadius", &ParticleSystem::shapeRadius);
    d.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    d.Field("simulateInWorldSpace", &ParticleSystem::simulateInWorldSpace);
    d.Field("sortingOrder", &ParticleSystem::sortingOrder);
    d.Field("texture", &ParticleSystem::texture);
  }

  // Starts a cycle unless one is still emitting (resumes when paused); child systems too
  // unless told otherwise.
  void Play(bool withChildren = true);
  // Stops emitting; live particles finish their lives unless cleared.
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits now, whether playing or not.
  void Emit(int count);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return cycleTime_; }
  // Particles in world space (local to the object when not simulated in world space).
  const std::vector<Particle>& particles() const { return particles_; }
  Vector3 ParticleWorldPosition(const Particle& p) const;
  Color ParticleColor(const Particle& p) const;
  float ParticleSize(const Particle& p) const;

  // Advances the simulation (the frame calls it; tests may too).
  void Simulate(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<ParticleSystem*> Family(bool withChildren);
  void EmitOne();
  float Random01();

  std::vector<Particle> particles_;
  bool playing_ = false, paused_ = false, emitting_ = false;
  float cycleTime_ = 0;
  float delayLeft_ = 0;
  float rateCarry_ = 0;
  bool burstDone_ = false;
  std::mt19937 rng_{0};
  bool seeded_ = false;
};

}  // namespace Engine
