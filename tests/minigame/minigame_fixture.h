#pragma once
// The daily challenge's own scene loaded on its own from the game's content, with a services
// facade under its test switch (interstitials close at once, rewarded requests are granted at
// once) and a finger that presses, moves and releases at world points of the site.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "minigame/ads_in.h"
#include "minigame/level_complete_ui.h"
#include "minigame/minigame.h"
#include "minigame/room_item_list.h"
#include "minigame/room_phase.h"
#include "minigame/save_load_system.h"
#include "minigame/site.h"
#include "minigame/time_counter.h"
#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "services/bridge_controller.h"
#include "tests/support/world_finger.h"

namespace MinigameTesting {

using namespace Engine;

class MinigameTest : public TestSupport::WorldFingerTest {
 protected:
  void SetUp() override {
    WorldFingerTest::SetUp();
    previousContent_ = Application::contentPath();
    Application::SetContentPath(std::string(RR_SOURCE_DIR) + "/content");
    Screen::SetSize(540, 960);
  }
  void TearDown() override {
    WorldFingerTest::TearDown();
    Application::SetContentPath(previousContent_);
    Screen::SetSize(1080, 1920);
  }

  // A facade under its test switch, made before the scene so that its calls are seen.
  Zelvane::Bridge::BridgeController* Facade() {
    if (auto* existing = Zelvane::Bridge::BridgeController::instance.get()) return existing;
    GameObject* g = GameObject::Create("Bridge");
    auto* facade = g->AddComponent<Zelvane::Bridge::BridgeController>();
    facade->testGame = true;
    return facade;
  }

  // Loads the scene and runs until the controller has chosen what to play.
  Nolu::Minigame* Enter() {
    Facade();
    EXPECT_NE(SceneManager::Get().LoadScene("Minigame", LoadSceneMode::Additive), nullptr) << LogDump();
    Step(4);
    game = Nolu::Minigame::instance();
    EXPECT_NE(game, nullptr) << LogDump();
    return game;
  }

  // Saves a progress before the scene is entered.
  static void StoreProgress(const Nolu::MinigameData& data) { Nolu::SaveLoadSystem::Save(data, "MinigameData"); }
  static std::shared_ptr<Nolu::MinigameData> StoredProgress() {
    return Nolu::SaveLoadSystem::Load<Nolu::MinigameData>("MinigameData");
  }

  Nolu::Site* site() const { return game ? game->currentPlaySite.get() : nullptr; }
  TimeCounter* counter() const { return game->timeCounter.get(); }
  Nolu::LevelCompleteUI* result() const { return game->levelCompleteUI.get(); }
  std::string CounterText() const { return counter()->timeText->text(); }

  // ---- a finger at world points ---------------------------------------------------------------
  void DragAndDrop(Vector3 from, Vector3 to, int steps = 10) {
    Press(from);
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
    Step(6);
    Release(to);
    Step(6);
  }

  // The centre of cell (x, y) of the site's shelf, in world space.
  Vector3 ShelfCell(int x, int y) const {
    Transform* shelf = site()->transform()->Find("Graphics/Shelf");
    auto* a = shelf->gameObject()->GetComponent<Nolu::Area>();
    Vector3 local;
    a->GetLocalPosById(Vector2(static_cast<float>(x), static_cast<float>(y)), local);
    return shelf->TransformPoint(local);
  }
  // Drags the belt's item `i` (in the template's order) onto shelf cell (x, y).
  void PlaceItem(int i, int x, int y) {
    Nolu::Draggable* item = site()->availableItems[static_cast<size_t>(i)].get();
    ASSERT_NE(item, nullptr);
    DragAndDrop(item->transform()->position(), ShelfCell(x, y));
  }
  // Puts every belt item on the shelf, left to right.
  void PlaceAll() {
    int x = 0;
    for (size_t i = 0; i < site()->availableItems.size(); ++i) {
      int w = site()->availableItems[i]->stats.sizeId.x;
      PlaceItem(static_cast<int>(i), x + (w - 1) / 2, 0);
      x += w;
    }
  }

  Nolu::Minigame* game = nullptr;
  std::string previousContent_;
};

}  // namespace MinigameTesting
