#pragma once
// Pictures of the screens drawn headless, and colour checks at known elements. With
// RR_SCREENS_DOCS set to a folder each picture is also written there (docs/screens in the
// repository).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "platform/runner/game_app.h"
#include "platform/ui/ui_script.h"

namespace ScreensTesting::Pictures {

using Engine::Color;

// Writes the current frame into `dir` and reads it back.
inline std::shared_ptr<Engine::Texture2D> Shot(const std::filesystem::path& dir, const std::string& name) {
  std::string file = (dir / (name + ".png")).string();
  EXPECT_TRUE(Engine::GameApp::Screenshot(file)) << name;
  if (const char* docs = std::getenv("RR_SCREENS_DOCS")) {
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(file, std::filesystem::path(docs) / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  auto png = std::make_shared<Engine::Texture2D>();
  EXPECT_TRUE(png->LoadPng(file)) << name;
  return png;
}

// The colour a little off the centre of the element at `path` (clear of its label); the offset
// is in units of the 1080x1920 reference canvas.
inline Color At(const std::shared_ptr<Engine::Texture2D>& png, const std::string& path, Engine::Vector2 offset) {
  auto p = Engine::UIScript::ScreenPointOf(Engine::GameObject::Find(path));
  if (!p) return Color::clear();
  offset *= static_cast<float>(png->width()) / 1080.0f;
  return png->GetPixel(static_cast<int>(p->x + offset.x), static_cast<int>(p->y + offset.y));
}

inline bool Greenish(const Color& c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; }
inline bool Pinkish(const Color& c) { return c.r > 0.8f && c.g < c.r - 0.2f && c.b > c.g; }
inline bool Creamy(const Color& c) { return c.r > 0.9f && c.g > 0.85f && c.b > 0.75f; }
inline bool Bluish(const Color& c) { return c.b > c.r + 0.2f; }
inline bool Brownish(const Color& c) { return c.r > c.b + 0.1f && c.r < 0.6f; }
inline bool Yellowish(const Color& c) { return c.r > 0.9f && c.g > 0.75f && c.b < 0.6f; }
inline bool Dark(const Color& c) { return c.r < 0.5f && c.g < 0.4f && c.b < 0.35f; }

}  // namespace ScreensTesting::Pictures
