#pragma once
// The game clock (scaled) and the real clock (unscaled), read by game code.
#include <cstdint>

namespace Engine {

struct Clock {
  int64_t frameCount = 0;
  double time = 0;              // game time since start, seconds
  double unscaledTime = 0;      // unscaled time since start
  double deltaTime = 0;         // game time of this frame
  double unscaledDeltaTime = 0; // real time of this frame
  double timeScale = 1;
  double realtimeSinceStartup = 0;
  double maximumDeltaTime = 1.0 / 3.0;  // longest game-time step of one frame
};

namespace Time {
float time();
float unscaledTime();
float deltaTime();
float unscaledDeltaTime();
float timeScale();
void SetTimeScale(float scale);
int frameCount();
float realtimeSinceStartup();
// Double-precision reads for code that must stay exact over long sessions.
double timeAsDouble();
double unscaledTimeAsDouble();
double realtimeAsDouble();
}  // namespace Time

}  // namespace Engine
