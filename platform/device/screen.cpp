#include "platform/device/screen.h"

#include <atomic>

#include "platform/engine/context.h"

namespace Engine::Screen {
namespace {
int g_width = 1080, g_height = 1920, g_sleep = -2;
}
int width() { return g_width; }
int height() { return g_height; }
void SetSize(int w, int h) {
  g_width = w > 0 ? w : 1;
  g_height = h > 0 ? h : 1;
}
float dpi() { return 160.0f; }
int sleepTimeout() { return g_sleep; }
void SetSleepTimeout(int value) { g_sleep = value; }
}  // namespace Engine::Screen

namespace Engine::Application {
namespace {
int g_fps = -1;
void (*g_quitHook)() = nullptr;
std::atomic<int> g_reach{static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork)};
}  // namespace
int targetFrameRate() { return g_fps; }
void SetTargetFrameRate(int fps) { g_fps = fps; }
void Quit() {
  if (g_quitHook) {
    g_quitHook();
    return;
  }
  if (Context* ctx = Context::CurrentOrNull()) ctx->RequestQuit();
}
void SetQuitHook(void (*hook)()) { g_quitHook = hook; }
NetworkReachability internetReachability() { return static_cast<NetworkReachability>(g_reach.load()); }
void SetInternetReachability(NetworkReachability r) { g_reach = static_cast<int>(r); }
}  // namespace Engine::Application
