/*
 * Checks random background picks on a live camera; the component sits on the camera's own object,
 * and each test draws twenty times because a single draw could pass by luck.
 */
#include <gtest/gtest.h>

#include "frame/main_background.h"
#include "platform/render/camera.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using Scripts::MainBackground;

class MainBackgroundTest : public TestSupport::EngineTest {
 protected:
  MainBackground* Make(std::vector<Color> colors) {
    GameObject* g = GameObject::Create("Main Camera");
    camera = g->AddComponent<Camera>();
    camera->backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
    auto* bg = g->AddComponent<MainBackground>();
    bg->colors = std::move(colors);
    return bg;
  }
  Camera* camera = nullptr;
};

TEST_F(MainBackgroundTest, blackInTheListKeepsTheBackground) {
  // Black as the sole entry means that every draw must leave the camera as Make set it.
  auto* bg = Make({Color::black()});
  for (int i = 0; i < 20; ++i) bg->RandomColor();
  EXPECT_TRUE(camera->backgroundColor == Color(0.1f, 0.2f, 0.3f, 1));
}

TEST_F(MainBackgroundTest, picksComeFromTheListAndAnEmptyListChangesNothing) {
  auto* bg = Make({Color(1, 0, 0, 1), Color(0, 1, 0, 1)});
  for (int i = 0; i < 20; ++i) {
    bg->RandomColor();
    EXPECT_TRUE(camera->backgroundColor == Color(1, 0, 0, 1) || camera->backgroundColor == Color(0, 1, 0, 1));
  }
  bg->colors.clear();
  // Blue was not in the list, so reading it back shows that the empty list drew nothing.
  bg->SetColor(Color(0, 0, 1, 1));
  bg->RandomColor();
  EXPECT_TRUE(bg->GetColor() == Color(0, 0, 1, 1));
}
