/*
 * Gives each test its own engine over a throwaway data folder. SetUp makes the folder, builds the
 * context on it and then marks the current end of the log; the stepping helpers drive that context
 * and the log helpers read from that mark, so they are of use only after SetUp. TearDown undoes
 * this in reverse.
 */
#include "tests/support/engine_fixture.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

#include "platform/device/application.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_script.h"

namespace TestSupport {

std::filesystem::path MakeTempDir(const std::string& prefix) {
  static std::atomic<int> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // The process id separates test programs running side by side, and the counter separates calls
  // within one program even if their time stamps are equal.
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  return dir;
}

bool FingerReaches(Engine::GameObject* g) { return Engine::UIScript::FingerReaches(g); }

void EngineTest::SetUp() {
  dataDir_ = MakeTempDir("rr-test");
  Engine::Application::SetPersistentDataPath(dataDir_.string());
  // Zero counts as unset and becomes a fixed seed, so runs repeat; a derived fixture's own
  // non-zero seed is kept.
  if (options_.seed == 0) options_.seed = 12345;
  options_.dataDir = dataDir_.string();
  ctx_ = std::make_unique<Engine::Context>(options_);
  // Taken after the context is built, so lines logged during its construction are not counted as
  // the test's.
  logCursor_ = Engine::LogCapture::Get().Count();
}

void EngineTest::TearDown() {
  // The engine has to go before the folder it was using is deleted.
  ctx_.reset();
  // With an error code, a folder that cannot be removed does not throw and fail the test.
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void EngineTest::Step(int frames) {
  // Step(60) advances the engine by one second in 60 equal frames.
  for (int i = 0; i < frames; ++i) ctx_->Step(1.0 / 60.0);
}

void EngineTest::RunFor(double seconds) { ctx_->RunFor(seconds); }

bool EngineTest::RunUntil(const std::function<bool()>& pred, double maxSeconds) { return ctx_->RunUntil(pred, maxSeconds); }

bool EngineTest::Logged(const std::string& text) const { return Engine::LogCapture::Get().Contains(text, logCursor_); }

size_t EngineTest::LoggedCount(const std::string& text) const {
  return Engine::LogCapture::Get().CountOf(text, logCursor_);
}

bool EngineTest::LoggedAt(Engine::LogLevel level, const std::string& text) const {
  return Engine::LogCapture::Get().ContainsAt(level, text, logCursor_);
}

std::string EngineTest::LogDump() const {
  std::string out;
  for (auto& e : Engine::LogCapture::Get().Since(logCursor_)) out += e.text + "\n";
  return out;
}

}  // namespace TestSupport
