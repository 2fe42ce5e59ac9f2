// One frame of a room of about 200 boxes drawn offscreen by the software painter.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_service.h"
#include "platform/render/renderer.h"
#include "platform/render/software_painter.h"

namespace {

using namespace Engine;

struct Room {
  std::unique_ptr<Context> ctx;
  Room(int boxes) {
    ContextOptions o;
    o.seed = 7;
    ctx = std::make_unique<Context>(o);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({7, 7, -7});
    cam->transform()->SetEulerAngles({35, -45, 0});
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 4.5f;
    c->clearFlags = CameraClearFlags::SolidColor;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    auto add = [&](Vector3 pos, Vector3 scale, Color col) {
      GameObject* g = GameObject::Create("box");
      g->transform()->SetPosition(pos);
      g->transform()->SetLocalScale(scale);
      g->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBuiltin("box");
      // Colour is set on the material, so each box needs its own. A shared one would give them all
      // the last colour.
      auto m = std::make_shared<Material>();
      m->SetColor(col);
      g->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    };
    // The floor is 0.1 thick and centred at -0.05, which puts its top at y = 0. The walls are 3
    // high and centred at 1.5, so they stand on that level.
    add({0, -0.05f, 0}, {6, 0.1f, 6}, {0.8f, 0.6f, 0.4f, 1});
    add({0, 1.5f, 3.05f}, {6, 3, 0.1f}, {0.9f, 0.9f, 0.85f, 1});
    add({-3.05f, 1.5f, 0}, {0.1f, 3, 6}, {0.9f, 0.9f, 0.85f, 1});
    // The floor and two walls count towards the total: 200 leaves 197 boxes here.
    for (int i = 0; i < boxes - 3; ++i) {
      // Rows of 14 at a spacing of 0.4. Box 15 is column 1 of row 1, so x and z are both -2.2.
      float x = -2.6f + (i % 14) * 0.4f, z = -2.6f + (i / 14) * 0.4f;
      float h = 0.1f + Random::Range(0.0f, 0.6f);
      // Centred at half its height, so the box rests on the floor whatever h is.
      add({x, h / 2, z}, {0.3f, h, 0.3f}, {Random::value(), Random::value(), Random::value(), 1});
    }
  }
};

void RenderRoom(benchmark::State& state, int w, int h) {
  Room room(200);
  Screen::SetSize(w, h);
  Texture2D target(w, h);
  auto& rs = RenderService::Get();
  for (auto _ : state) {
    // A new painter for each frame, so its setup and teardown are part of the time.
    SoftwarePainter p(target);
    rs.RenderFrame(p);
    benchmark::DoNotOptimize(target.pixels().data());
  }
  // These describe the last frame, and nothing moves the scene between passes.
  state.counters["triangles"] = rs.lastStats().triangles;
  state.counters["renderers"] = rs.lastStats().renderers;
}

void BM_RoomOf200Boxes_540x960(benchmark::State& state) { RenderRoom(state, 540, 960); }
void BM_RoomOf200Boxes_1080x1920(benchmark::State& state) { RenderRoom(state, 1080, 1920); }
BENCHMARK(BM_RoomOf200Boxes_540x960)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomOf200Boxes_1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace
