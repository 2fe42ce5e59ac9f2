#pragma once
// The desktop backend: an SDL window in portrait (540x960 by default, resizable), drawn by the
// software painter into a frame of the window's pixel size and shown through the window's
// surface (no GL context: the picture is the one headless captures give), the mouse's
// left button as finger 0, the wheel as scroll (the room camera reads a notch as a pinch) and
// Ctrl+drag as a two-finger pinch (finger 1 a quarter of the width away, mirrored about the
// point between them), focus and minimise as the app's focus and pause, closing
// as the app's shutdown, frames paced to the target frame rate. F12 saves a screenshot into
// the data folder. It registers itself as the game's window loop; headless runs never open a
// window.
#include <memory>

#include <SDL.h>

#include "platform/engine/math.h"
#include "platform/render/texture.h"

namespace Engine {

class Context;
class GameApp;
class SoftwarePainter;

constexpr int kDefaultWindowWidth = 540;
constexpr int kDefaultWindowHeight = 960;

class DesktopWindow {
 public:
  explicit DesktopWindow(GameApp& app);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Opens the window and hooks it into the frame: drawn at the render phase, shown and its
  // events read at the frame's end.
  bool Open();
  void Close();
  // The script when one was given, otherwise frames until the window closes or the game
  // quits; the screenshot asked for at the end; then the app's shutdown.
  int Run();

  // One event as the window would get it (the frame's end reads the queue the same way).
  void Handle(const SDL_Event& e);
  void PumpEvents();
  bool closed() const { return closed_; }
  SDL_Window* window() const { return window_; }
  // Window points to screen pixels from the bottom left.
  Vector2 ToScreen(float x, float y) const;

 private:
  void Loop();
  void FollowWindowSize();
  void Present();
  bool ShowFrame();
  Vector2 Mirror(const Vector2& p) const { return pinchCentre_ * 2.0f - p; }

  GameApp& app_;
  Context& ctx_;
  SDL_Window* window_ = nullptr;
  Texture2D frame_;  // the frame as drawn, at the window's pixel size
  std::unique_ptr<SoftwarePainter> painter_;
  bool warned_ = false;
  int hook_ = 0;
  bool sdlStarted_ = false;
  bool closed_ = false;
  bool paused_ = false;
  bool held_ = false, pinch_ = false;
  Vector2 pinchCentre_{0};
  int shots_ = 0;
};

// The window loop the app runs (falls back to the headless run when no window opens).
int RunDesktopWindow(GameApp& app);

}  // namespace Engine
