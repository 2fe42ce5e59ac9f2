/*
 * Gives render tests a known screen of 64 by 64 pixels and puts the earlier size back after each
 * test. A test builds its scene with MakeCamera and MakeMesh, usually with a material from Flat,
 * then draws it with Render and checks pixels with Near. The screen size is saved once the base
 * fixture is up and restored before it goes down, so a derived fixture must call both SetUp and
 * TearDown.
 */
#pragma once
// Helpers for the render suites: a small screen, cameras and coloured boxes made in code.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/device/screen.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_service.h"
#include "platform/render/renderer.h"
#include "tests/support/engine_fixture.h"

namespace RenderTesting {

using namespace Engine;

class RenderTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedW_ = Screen::width();
    savedH_ = Screen::height();
    Screen::SetSize(64, 64);
  }
  void TearDown() override {
    Screen::SetSize(savedW_, savedH_);
    EngineTest::TearDown();
  }

  // A camera at `pos` looking along +z turned by `euler` degrees.
  Camera* MakeCamera(const std::string& name, Vector3 pos, Vector3 euler, bool ortho, float sizeOrFov,
                     Color background = Color(0, 0, 0, 1)) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetEulerAngles(euler);
    auto* c = g->AddComponent<Camera>();
    c->orthographic = ortho;
    // One of the two fields is set; the other keeps its default.
    if (ortho) c->orthographicSize = sizeOrFov;
    else c->fieldOfView = sizeOrFov;
    // A plain clear gives pixels that no mesh covers a known colour to compare with.
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = background;
    return c;
  }

  // Each call makes a new material, so changing one leaves the others as they were.
  static std::shared_ptr<Material> Flat(const Color& c, const std::string& shader = "Unlit/Color") {
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->SetColor(c);
    return m;
  }

  GameObject* MakeMesh(const std::string& name, const std::string& shape, Vector3 pos, Vector3 scale,
                       std::shared_ptr<Material> mat, int layer = 0) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(layer);
    g->transform()->SetPosition(pos);
    g->transform()->SetLocalScale(scale);
    g->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBuiltin(shape);
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    return g;
  }

  // The picture's size is passed in directly and need not match the screen's.
  std::shared_ptr<Texture2D> Render(int w = 64, int h = 64) { return RenderService::Get().RenderOffscreen(w, h); }

  // Every channel, alpha included, has to be within the tolerance. The default lets a channel be
  // two steps of 255 off, while three steps fail.
  static ::testing::AssertionResult Near(const Color& got, const Color& want, float tol = 2.5f / 255.0f) {
    if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol &&
        std::fabs(got.a - want.a) <= tol)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << ") want (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a
                                         << ")";
  }

 private:
  int savedW_ = 0, savedH_ = 0;
};

}  // namespace RenderTesting
