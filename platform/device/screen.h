#pragma once
// The device screen as the game sees it: size in pixels, frame rate, sleep timeout.
namespace Engine::Screen {

int width();
int height();
// Set by the backend (window size) or by tests; headless runs default to 1080x1920.
void SetSize(int width, int height);
float dpi();

int sleepTimeout();
void SetSleepTimeout(int value);  // -1: never sleep
constexpr int NeverSleep = -1;

}  // namespace Engine::Screen

namespace Engine::Application {
int targetFrameRate();
void SetTargetFrameRate(int fps);
// Quit asked by the game; the desktop loop or the runner ends the run after the frame.
void Quit();
// The hook the quit goes through (tests observe it instead of the process ending).
void SetQuitHook(void (*hook)());
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
NetworkReachability internetReachability();
void SetInternetReachability(NetworkReachability r);
}  // namespace Engine::Application
