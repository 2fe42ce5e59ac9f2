#pragma once
// A fresh engine for each test: its own context, a temporary data folder and log helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace TestSupport {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Fixed 1/60 s frames.
  void Step(int frames = 1);
  void RunFor(double seconds);
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds);

  bool Logged(const std::string& text) const;
  size_t LoggedCount(const std::string& text) const;
  bool LoggedAt(Engine::LogLevel level, const std::string& text) const;
  std::string LogDump() const;

  Engine::Context& ctx() { return *ctx_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Options for the context made in SetUp; change them in a derived fixture's constructor.
  Engine::ContextOptions options_;
  std::unique_ptr<Engine::Context> ctx_;
  std::filesystem::path dataDir_;
  size_t logCursor_ = 0;
};

// A finger at the object's place on the screen would land on it: the user-interface input is on
// and nothing covers it.
bool FingerReaches(Engine::GameObject* g);

// A unique empty folder under the system's temporary folder.
std::filesystem::path MakeTempDir(const std::string& prefix);

}  // namespace TestSupport
