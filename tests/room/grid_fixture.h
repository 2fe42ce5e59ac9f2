#pragma once
// A small grid world for the placement engine: a camera looking straight down, grid surfaces on
// their own layer, items and blockers on the obstacle layer, and a finger that presses, moves and
// releases at world points on the floor.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "minigame/game_config.h"
#include "platform/content/content_loader.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "tests/support/world_finger.h"

namespace GridTestSupport {

using namespace Engine;

constexpr int kAreaLayer = 15;
constexpr int kObstacleLayer = 12;

inline std::string Vec(Vector3 v) {
  std::ostringstream s;
  s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return s.str();
}

class GridTest : public TestSupport::WorldFingerTest {
 protected:
  void SetUp() override {
    WorldFingerTest::SetUp();
    Screen::SetSize(540, 960);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});
    camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1;  // 480 pixels a world unit
    config = std::make_shared<Nolu::GameConfig>();
    config->areaLM = 1 << kAreaLayer;
    config->obstableLM = 1 << kObstacleLayer;
    config->clickLM = 1 << kObstacleLayer;
    config->funitureTransparentMat = std::make_shared<Material>();
    config->funitureTransparentMat->name = "see-through";
  }
  void TearDown() override {
    WorldFingerTest::TearDown();
    Screen::SetSize(1080, 1920);
  }

  // One object from content text, awake.
  GameObject* Load(const std::string& json) {
    auto roots = ContentLoader::LoadSceneText("{\"objects\": [" + json + "]}", "grid_test");
    EXPECT_EQ(roots.size(), 1u) << LogDump();
    return roots.empty() ? nullptr : roots[0];
  }

  // A surface of size.x by size.y cells lying flat with its centre at `pos`.
  GameObject* AreaJson(const std::string& prefix, const std::string& name, Vector3 pos, Vector2Int size,
                       const std::string& placeType, const std::string& extra = "") {
    return Load(AreaText(prefix, name, pos, size, placeType, extra));
  }
  static std::string AreaText(const std::string& prefix, const std::string& name, Vector3 pos, Vector2Int size,
                              const std::string& placeType, const std::string& extra = "") {
    return "{\"name\": \"" + name + "\", \"layer\": " + std::to_string(kAreaLayer) + ", \"position\": " + Vec(pos) +
           ", \"components\": [{\"type\": \"" + prefix + "Area\", \"placeType\": \"" + placeType +
           "\", \"size\": [" + std::to_string(size.x) + ", " + std::to_string(size.y) + "]" + extra + "}]}";
  }

  // An item of `footprint` cells, `height` tall, standing at `pos`; the visible box is its
  // "Graphics" child.
  static std::string ItemText(const std::string& prefix, const std::string& name, Vector3 pos, Vector2Int footprint,
                              const std::string& abilities = "[\"Lie\"]", const std::string& extra = "",
                              const std::string& children = "", float height = 0.1f, std::string path = "") {
    // References are paths from the root of the file the item is written in.
    if (path.empty()) path = name;
    std::string fp = "[" + std::to_string(footprint.x) + ", " + std::to_string(footprint.y) + "]";
    return "{\"name\": \"" + name + "\", \"layer\": " + std::to_string(kObstacleLayer) + ", \"position\": " +
           Vec(pos) + ", \"components\": [{\"type\": \"Engine.BoxCollider\", \"size\": [0.1, " +
           std::to_string(height) + ", 0.1]}, {\"type\": \"" + prefix + "Draggable\", \"originSize\": " + fp +
           ", \"itemId\": \"" + name + "\", \"abilities\": " + abilities + ", \"graphics\": \"" + path +
           "/Graphics\", \"meshRenderer\": \"" + path + "/Graphics\", \"stats\": {\"sizeId\": " + fp + "}" + extra +
           "}], \"children\": [{\"name\": \"Graphics\", \"components\": [{\"type\": \"Engine.MeshFilter\", "
           "\"mesh\": \"box\"}, {\"type\": \"Engine.MeshRenderer\"}]}" +
           (children.empty() ? "" : ", " + children) + "]}";
  }

  // A plain blocker of `cells` on the obstacle layer, its base on the floor at `pos`.
  GameObject* Blocker(const std::string& name, Vector3 pos, Vector3 size) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(kObstacleLayer);
    g->transform()->SetPosition(pos + Vector3(0, size.y / 2, 0));
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }

  // ---- a finger at world points -----------------------------------------------------------------
  Camera* FingerCamera() const override { return camera; }
  // Press, move in small steps and hold still at `to` long enough for the snap move.
  void DragTo(Vector3 from, Vector3 to, int steps = 8) {
    Press(from);
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
    Step(6);
  }
  void DragAndDrop(Vector3 from, Vector3 to, int steps = 8) {
    DragTo(from, to, steps);
    Release(to);
    Step(6);
  }

  Camera* camera = nullptr;
  std::shared_ptr<Nolu::GameConfig> config;
};

}  // namespace GridTestSupport
