#pragma once
// One finger on the screen, fed through the input service the way the desktop backend feeds the
// mouse: every press, move and release is followed by one frame.
#include <functional>
#include <optional>

#include "platform/engine/engine.h"

namespace Bot {

class Finger {
 public:
  using FrameFn = std::function<void()>;
  explicit Finger(FrameFn frame) : frame_(std::move(frame)) {}

  void Down(Engine::Vector2 p);
  void Move(Engine::Vector2 p);
  void Up(Engine::Vector2 p);
  bool down() const { return down_; }
  Engine::Vector2 at() const { return at_; }

  void Tap(Engine::Vector2 p);
  void LongPress(Engine::Vector2 p, int frames);
  // Press at `from`, move in `steps` frames to `to`, hold `holdFrames`, release.
  void Drag(Engine::Vector2 from, Engine::Vector2 to, int steps, int holdFrames = 1);
  // A drag steered by the eye: `seen` tells where the carried thing shows now (nothing once it
  // is gone); the finger moves so that it comes over `to`, at most `maxStep` pixels a frame, and
  // lets go once it has stayed there (or stopped following) for a few frames, or after
  // `maxFrames`. Returns whether it ended over `to`.
  bool Carry(Engine::Vector2 from, const std::function<std::optional<Engine::Vector2>()>& seen, Engine::Vector2 to,
             float maxStep, int maxFrames);
  // Lets go wherever the finger is (a press left down by an interrupted gesture).
  void Lift();

 private:
  FrameFn frame_;
  bool down_ = false;
  Engine::Vector2 at_{0};
};

}  // namespace Bot
