// Whole-process start-up: the CPU time a repeat start spends from exec to the first frame at which
// the home screen's Play button takes a tap, and the peak memory of headless runs of the game.
//
// Each measured start is a fresh process (this binary run again with --cold-start-child), so the
// figure holds the dynamic loading, the static set-up and the first touch of every page, as a
// player's start does. CPU time (user + system, from the kernel's account of the child) is
// reported because the machine is shared: wall time is printed beside it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/my_button.h"
#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/software_painter.h"
#include "platform/runner/game_app.h"
#include "platform/sdl/desktop_window.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_script.h"
#include "screens/daily_dates.h"
#include "screens/ui_controller.h"

extern char** environ;

namespace {

constexpr double kStartTargetMs = 100;
constexpr double kHeadlessPeakTargetMiB = 32;
constexpr double kWindowedPeakTargetMiB = 100;
constexpr double kLoadingFrameTargetMs = 50;
constexpr const char* kPlay = "Canvas/Home/Pnl/BtnPlay";

std::string g_self;
std::string g_prepared;

// ---- the child: the game itself, stopped at its first interactive frame -------------------

// Whether a tap on Play would be taken now: shown, on top where the finger lands, and enabled.
bool PlayTakesATap() {
  auto* hub = Scripts::UI::UIController::registered();
  if (!hub || !hub->started()) return false;
  std::string error;
  Engine::GameObject* play = Engine::UIScript::FindActive(kPlay, error);
  if (!play) return false;
  auto* button = play->GetComponent<Engine::Selectable>();
  if (!button || !button->IsInteractable()) return false;
  if (auto* mine = dynamic_cast<Scripts::Utils::MyButton*>(button); mine && !mine->canClick) return false;
  return Engine::UIScript::FingerReaches(play);
}

// CPU time of this thread (ms): a frame's own work, whatever else the machine runs meanwhile.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

Engine::AppOptions ChildOptions(const std::string& dataDir) {
  Engine::AppOptions o;
  o.headless = true;
  o.dataDir = dataDir;
  o.seed = 7;
  return o;
}

// A first start played to the game scene, then left as a returning player's data: past the
// tutorial room, today's bonus taken, the daily challenge once played.
int PrepareChild(const std::string& dataDir) {
  Engine::GameApp app(ChildOptions(dataDir));
  if (!app.Start()) return 2;
  if (!app.context().RunUntil([] { return Scripts::UI::UIController::registered() != nullptr; }, 20)) return 3;
  Engine::PlayerPrefs::SetInt("PlayerData.Level", 5);
  Engine::PlayerPrefs::SetInt("PlayerData.Gold", 500);
  Engine::PlayerPrefs::SetInt("PlayerData.GoldBeforeBuyNewRoom", 500);
  Engine::PlayerPrefs::SetString("PlayerData.DailyBonus", "{\"currentId\": 0, \"dateClaim\": \"" +
                                                               Scripts::UI::DailyDate::NowText() +
                                                               "\", \"isClaimed\": true, \"canSkip\": true}");
  Nolu::SaveLoadSystem::Save(Nolu::MinigameData{}, "MinigameData");
  app.Shutdown();
  return 0;
}

// Runs frames until Play takes a tap and leaves at once, printing the frames run and the longest
// frame's CPU time (ms) before that one.
int StartChild(const std::string& dataDir) {
  Engine::GameApp app(ChildOptions(dataDir));
  if (!app.Start()) return 2;
  Engine::Context& ctx = app.context();
  double longest = 0;
  for (int frame = 1; frame <= 60 * 30; ++frame) {
    double t0 = ThreadCpuMs();
    ctx.Step(1.0 / 60.0);
    double ms = ThreadCpuMs() - t0;
    if (PlayTakesATap()) {
      std::printf("%d %.3f\n", frame, longest);
      std::fflush(stdout);
      std::_Exit(0);
    }
    longest = std::max(longest, ms);
  }
  std::_Exit(4);
}

// In a window: frames until Play takes a tap (each of them shows the loading screen until it is
// presented), then `after` more seconds of frames; prints the frames to Play and the longest CPU
// time and the longest wall time (ms) of those frames. The painter draws on this thread alone,
// so that all of its work counts in the frame's CPU time.
int WindowedChild(const std::string& dataDir, double after) {
  Engine::AppOptions o = ChildOptions(dataDir);
  o.headless = false;
  Engine::SoftwarePainter::SetThreads(1);
  // A returning player's start shows the app-open ad; headless runs close it by themselves, and
  // so must this one, or Play stays covered until a click.
  setenv("RR_ADS_CLOSE", "auto", 0);
  Engine::GameApp app(o);
  if (!app.Start()) return 2;
  Engine::DesktopWindow window(app);
  if (!window.Open()) return 5;
  Engine::Context& ctx = app.context();
  double longest = 0, longestWall = 0;
  int interactiveAt = 0;
  for (int frame = 1; frame <= 60 * 40; ++frame) {
    double t0 = ThreadCpuMs();
    auto w0 = std::chrono::steady_clock::now();
    ctx.Step(1.0 / 60.0);
    double ms = ThreadCpuMs() - t0;
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
    // The frame that brings the home screen in is the last the loading screen stands still for.
    if (!interactiveAt) {
      longest = std::max(longest, ms);
      longestWall = std::max(longestWall, wall);
    }
    if (!interactiveAt && PlayTakesATap()) interactiveAt = frame;
    if (interactiveAt && frame - interactiveAt >= after * 60) break;
  }
  if (!interactiveAt) std::_Exit(4);
  std::printf("%d %.3f %.3f\n", interactiveAt, longest, longestWall);
  std::fflush(stdout);
  std::_Exit(0);
}

// ---- the parent: runs the children and reads their accounts ---------------------------------

struct Run {
  bool ok = false;
  double cpuMs = 0, wallMs = 0, peakMiB = 0;
  std::string out;
};

Run Spawn(const std::vector<std::string>& args) {
  Run r;
  int pipefd[2];
  if (pipe(pipefd) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    return r;
  }
  char buf[256];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  r.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  r.peakMiB = usage.ru_maxrss / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

std::string TempDir(const char* tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string("rr-") + tag + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// A data folder left by a first start, shared by the repeat-start measurements.
const std::string& PreparedData() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::string d = TempDir("cold-start");
    if (!d.empty() && Spawn({g_self, "--prepare-child", d}).ok) g_prepared = d;
    else if (!d.empty()) std::filesystem::remove_all(d);
  }
  return g_prepared;
}

void Report(benchmark::State& state, const std::vector<double>& values, const char* name, double target) {
  std::vector<double> v = values;
  std::sort(v.begin(), v.end());
  double median = v[v.size() / 2];
  state.counters[std::string(name) + "_median"] = median;
  state.counters[std::string(name) + "_min"] = v.front();
  state.counters[std::string(name) + "_max"] = v.back();
  if (target > 0) state.counters["vs_target"] = median / target;
}

// One repeat start by a child in `mode` on the prepared data, with the frame at which Play took a
// tap and the longest frame before; not ok (and the benchmark stopped with the reason) otherwise.
Run StartToPlay(benchmark::State& state, const char* mode, int& frame, double& slow) {
  const std::string& data = PreparedData();
  if (data.empty()) {
    state.SkipWithError("the first start that prepares the data folder failed");
    return {};
  }
  Run r = Spawn({g_self, mode, data});
  if (!r.ok || std::sscanf(r.out.c_str(), "%d %lf", &frame, &slow) != 2) {
    state.SkipWithError("the start did not reach a home screen that takes a tap");
    r.ok = false;
  }
  return r;
}

// A repeat start to the first frame where Play takes a tap (target: 100 ms of own work).
void BM_ColdStartToFirstInteractiveFrame(benchmark::State& state) {
  std::vector<double> cpu, wall, frames, longest;
  for (auto _ : state) {
    int frame = 0;
    double slow = 0;
    Run r = StartToPlay(state, "--cold-start-child", frame, slow);
    if (!r.ok) return;
    state.SetIterationTime(r.cpuMs / 1000.0);
    cpu.push_back(r.cpuMs);
    wall.push_back(r.wallMs);
    frames.push_back(frame);
    longest.push_back(slow);
  }
  Report(state, wall, "wall_ms", 0);
  Report(state, longest, "longest_frame_cpu_ms", 0);
  Report(state, cpu, "cpu_ms", kStartTargetMs);
  state.counters["frames"] = frames[frames.size() / 2];
}

// Peak resident memory of the game's own executable, headless (target: 32 MiB).
void PeakOfGame(benchmark::State& state, const std::vector<std::string>& extra, bool fresh) {
  std::vector<double> peaks;
  for (auto _ : state) {
    std::string data = fresh ? TempDir("memory") : PreparedData();
    if (data.empty()) {
      state.SkipWithError("no data folder");
      return;
    }
    std::vector<std::string> args = {RR_GAME_EXE, "--headless", "--data-dir", data};
    args.insert(args.end(), extra.begin(), extra.end());
    Run r = Spawn(args);
    if (fresh) std::filesystem::remove_all(data);
    if (!r.ok) {
      state.SkipWithError("the game did not run to its end");
      return;
    }
    state.SetIterationTime(r.wallMs / 1000.0);
    peaks.push_back(r.peakMiB);
  }
  Report(state, peaks, "peak_MiB", kHeadlessPeakTargetMiB);
}

// A repeat start in a window (a display is needed: Xvfb will do): the longest frame before the
// home screen takes a tap (target 50 ms, so the loading bar never stalls), and the peak memory
// with the home screen shown for three seconds more (target 100 MiB).
void BM_WindowedStart(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  std::vector<double> longest, longestWall, peaks;
  for (auto _ : state) {
    int frame = 0;
    double slow = 0;
    Run r = StartToPlay(state, "--windowed-child", frame, slow);
    if (!r.ok) return;
    double wall = 0;
    std::sscanf(r.out.c_str(), "%*d %*f %lf", &wall);
    state.SetIterationTime(r.wallMs / 1000.0);
    longest.push_back(slow);
    longestWall.push_back(wall);
    peaks.push_back(r.peakMiB);
  }
  Report(state, peaks, "peak_MiB", 0);
  state.counters["peak_vs_target"] = state.counters["peak_MiB_median"] / kWindowedPeakTargetMiB;
  Report(state, longestWall, "longest_loading_frame_wall_ms", 0);
  Report(state, longest, "longest_loading_frame_cpu_ms", kLoadingFrameTargetMs);
}

// `--headless --seconds 1` on a returning player's data: the home screen.
void BM_HeadlessPeakMemoryOneSecond(benchmark::State& state) { PeakOfGame(state, {"--seconds", "1"}, false); }

// A first start run until the tutorial room has been entered and its target picture shown.
void BM_HeadlessPeakMemoryFirstRoom(benchmark::State& state) { PeakOfGame(state, {"--seconds", "8"}, true); }

}  // namespace

BENCHMARK(BM_ColdStartToFirstInteractiveFrame)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessPeakMemoryOneSecond)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessPeakMemoryFirstRoom)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  g_self = std::filesystem::canonical("/proc/self/exe").string();
  // The starts are those of an online phone, run faster than real time: the loader waits for the
  // first connectivity answer, which a real look-up gives in wall time (or never, without a name
  // server), so look-ups answer on the game's clock unless the caller chose otherwise.
  setenv("RR_HOST_LOOKUP", "found", 0);
  if (argc == 3 && std::strcmp(argv[1], "--cold-start-child") == 0) return StartChild(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--prepare-child") == 0) return PrepareChild(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--windowed-child") == 0) return WindowedChild(argv[2], 3);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_prepared.empty()) std::filesystem::remove_all(g_prepared);
  return 0;
}
