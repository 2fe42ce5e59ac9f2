#pragma once
// The game scene of the sample content with a room loaded, and fingers that touch the room's
// objects at their screen points through the cameras (and the option bar through the canvas).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/manager.h"
#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_script.h"
#include "frame/my_button.h"
#include "room/button_group.h"
#include "room/customizable_object.h"
#include "room/decor_box.h"
#include "room/decor_manager.h"
#include "room/decor_stuff.h"
#include "room/furniture.h"
#include "room/furniture_box.h"
#include "room/material_change.h"
#include "room/material_object.h"
#include "room/new_furniture.h"
#include "room/pin.h"
#include "room/room.h"
#include "room/trash_manager.h"
#include "platform/ui/text.h"
#include "screens/daily_dates.h"
#include "screens/claim_coin.h"
#include "screens/hint_notice.h"
#include "screens/ui_controller.h"
#include "screens/story_bottom_bar_controller.h"
#include "screens/ui_in_game.h"
#include "screens/ui_select_room.h"
#include "screens/ui_start.h"
#include "screens/ui_ticket_popup.h"
#include "screens/ui_slider.h"
#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "services/bridge_controller.h"
#include "tests/support/engine_fixture.h"

namespace RoomTestSupport {

using namespace Engine;

class RoomTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    previousContent_ = Application::contentPath();
    Application::SetContentPath(std::string(RR_SOURCE_DIR) + "/content");
    Screen::SetSize(540, 960);
  }
  void TearDown() override {
    EngineTest::TearDown();
    Application::SetContentPath(previousContent_);
    Screen::SetSize(1080, 1920);
  }

  // The game scene at a level; at level 0 the manager enters the tutorial room by itself.
  Scripts::Manager* LoadGame(int level, int gold = 0, int tickets = 0) {
    PlayerPrefs::SetInt("PlayerData.Level", level);
    PlayerPrefs::SetInt("PlayerData.Gold", gold);
    PlayerPrefs::SetInt("PlayerData.GoldBeforeBuyNewRoom", gold);
    PlayerPrefs::SetInt("PlayerData.Ticket", tickets);
    // Today's daily bonus is taken, so that its panel does not open over the room from level 3.
    PlayerPrefs::SetString("PlayerData.DailyBonus", "{\"currentId\": 0, \"dateClaim\": \"" +
                                                        Scripts::UI::DailyDate::NowText() +
                                                        "\", \"isClaimed\": true, \"canSkip\": true}");
    // The daily challenge counts as played once, so that its first-time hint does not cover the
    // hub from level 3.
    Nolu::SaveLoadSystem::Save(Nolu::MinigameData{}, "MinigameData");
    EXPECT_NE(SceneManager::Get().LoadScene("GamePlayScreen"), nullptr) << LogDump();
    Step();
    manager = Scripts::Manager::registered();
    EXPECT_NE(manager, nullptr) << LogDump();
    EnsureProgressBar();
    Popup();
    CoinLabel();
    NoticeText();
    return manager;
  }

  // The room of the design list (-1: the tutorial room), created and fitted, before tap to play:
  // as a bought room offer enters it, the screens in front of the room go and the HUD shows.
  Scripts::Room* EnterRoom(int index) {
    Scripts::Level* level = index < 0 ? &manager->firstLevel : &manager->levels[static_cast<size_t>(index)];
    if (index >= 0) {
      // The first screen of the level settles (at levels 1 and 2 the clouds bring the room offers
      // and their story chat), then it goes as a purchase takes it away.
      auto* hub = Scripts::UI::UIController::instance();
      RunUntil([this] { return manager->EventSystem()->enabled(); }, 5);
      RunFor(1.5);
      if (auto* home = hub->UIStart()) home->DisplayPanelHome(false);
      if (auto* offers = hub->UISelectRoom()) offers->HideAll();
      manager->LoadLevel(level);
      hub->OnTapToPlayButtonClick();
    }
    RunUntil([this] { return !manager->loading(); }, 5);
    // The loading bar runs to its end before it goes.
    RunFor(0.6);
    EXPECT_TRUE(manager->currentLevelObject) << LogDump();
    room = manager->currentLevelObject->GetComponent<Scripts::Room>();
    return room;
  }

  // The HUD's tap to play, tapped once it shows; room input is allowed when the picture has gone.
  void StartPlay() {
    auto* hud = Scripts::UI::UIController::instance()->UIInGame();
    ASSERT_NE(hud, nullptr) << "no HUD";
    GameObject* button = hud->btnTapToPlay.get();
    ASSERT_NE(button, nullptr);
    // In the tutorial room the story chat comes first: the player skips it.
    auto* story = Scripts::UI::StoryBottomBarController::registered();
    ASSERT_TRUE(RunUntil([button, story, this] {
      GameObject* skipAll = story && story->btnSkipAll ? story->btnSkipAll->gameObject() : nullptr;
      if (skipAll && skipAll->activeInHierarchy() && !button->activeInHierarchy() &&
          manager->EventSystem()->enabled())
        Tap(skipAll);
      return button->activeInHierarchy() && button->transform()->localScale().x > 0.99f;
    }, 8)) << "no tap to play";
    Tap(button);
    ASSERT_TRUE(RunUntil([this] { return manager->readyToPlay; }, 5)) << LogDump();
    RunFor(0.3);
  }

  // The progress bar lives on the HUD; a scene without one gets a bare bar under the hub.
  void EnsureProgressBar() {
    auto* hub = Scripts::UI::UIController::instance();
    if (hub->UISlider()) return;
    GameObject* g = GameObject::Create("ProgressBar");
    g->transform()->SetParent(hub->transform(), false);
    g->AddComponent<Scripts::UI::UISlider>();
  }
  Scripts::UI::UISlider* Bar() { return Scripts::UI::UIController::instance()->UISlider(); }

  // The not-enough popup, the coin label and the notice, as the HUD has them (made when missing).
  Scripts::UI::UITicketPopup* Popup() {
    auto* hub = Scripts::UI::UIController::instance();
    if (auto* p = hub->UITicketPopup()) return p;
    GameObject* g = GameObject::Create("TicketPopup");
    g->transform()->SetParent(hub->transform(), false);
    return g->AddComponent<Scripts::UI::UITicketPopup>();
  }
  static Text* LabelOf(Ref<Text>& field, const std::string& name) {
    if (!field) field.Reset(GameObject::Create(name, true)->AddComponent<Text>());
    return field.get();
  }
  std::string CoinLabel() { return LabelOf(Scripts::UI::ClaimCoin::instance()->txtAmount, "CoinLabel")->text(); }
  std::string NoticeText() { return LabelOf(Scripts::UI::HintNotice::instance()->txt, "Notice")->text(); }

  // The quick clean takes the room to its choice phase.
  void SkipToChoices() {
    auto* trash = Scripts::Trash::TrashManager::registered();
    ASSERT_NE(trash, nullptr);
    auto handle = trash->Clean();
    ASSERT_TRUE(RunUntil([handle] { return !handle->IsRunning(); }, 20));
    RunFor(0.5);
  }

  GameObject* Find(const std::string& pathInRoom) {
    Transform* t = manager->currentLevelObject->transform()->Find(pathInRoom);
    EXPECT_NE(t, nullptr) << "no " << pathInRoom;
    return t ? t->gameObject() : nullptr;
  }
  template <class T>
  T* Get(const std::string& pathInRoom) {
    GameObject* g = Find(pathInRoom);
    return g ? g->GetComponent<T>() : nullptr;
  }

  Vector2 ScreenOf(GameObject* g) {
    auto p = UIScript::ScreenPointOf(g);
    EXPECT_TRUE(p.has_value()) << (g ? g->name() : "null") << " has no place on the screen";
    return p.value_or(Vector2(-1000));
  }
  Vector2 ScreenOfWorld(Vector3 world) {
    Vector3 p = Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  // ---- fingers -------------------------------------------------------------------------------
  void Press(Vector2 p, int finger = 0) {
    InputSystem::Get().FeedPointerDown(finger, p);
    Step();
  }
  void Move(Vector2 p, int finger = 0) {
    InputSystem::Get().FeedPointerMove(finger, p);
    Step();
  }
  void Release(Vector2 p, int finger = 0) {
    InputSystem::Get().FeedPointerUp(finger, p);
    Step();
  }
  void Tap(Vector2 p) {
    Press(p);
    Release(p);
  }
  void Tap(GameObject* g) { Tap(ScreenOf(g)); }
  void Drag(Vector2 from, Vector2 to, int steps = 12) {
    Press(from);
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
    Release(to);
  }
  void Drag(GameObject* from, GameObject* to, int steps = 12) { Drag(ScreenOf(from), ScreenOf(to), steps); }

  // ---- room phases -----------------------------------------------------------------------------
  // Drags every item of a trash box onto it, waits for the close, tapes it and waits till it is gone.
  void PackBox(const std::string& boxName) {
    GameObject* container = Find("Trash/" + boxName + "Stuff");
    GameObject* box = Find("Trash/" + boxName);
    std::vector<Ref<GameObject>> items;
    for (Transform* t : container->transform()->children()) items.emplace_back(t->gameObject());
    for (auto& item : items) {
      Drag(item.get(), box);
      RunFor(0.4);
    }
    Scripts::Pin* tape = Get<Scripts::Pin>("Trash/" + boxName + "/Pin");
    ASSERT_TRUE(RunUntil([tape] { return tape->gameObject()->activeSelf() && tape->pin->enabled(); }, 3))
        << boxName << " did not close";
    EXPECT_EQ(tape->Type(), Scripts::Pin::PinType::Skotch);
    Ref<GameObject> boxRef(box);
    Tap(tape->gameObject());
    ASSERT_TRUE(RunUntil([boxRef] { return !boxRef; }, 3)) << boxName << " did not go";
  }

  // Taps a pin once it takes taps.
  void TapPin(Scripts::Pin* pin) {
    ASSERT_TRUE(RunUntil([pin] { return pin->gameObject()->activeInHierarchy() && pin->pin && pin->pin->enabled(); }, 3))
        << pin->transform()->parent()->gameObject()->name() << "'s pin never took taps";
    Tap(pin->gameObject());
  }

  Scripts::UI::ButtonGroup* Bar3() { return Scripts::UI::ButtonGroup::registered(); }
  std::vector<Scripts::UI::ButtonSelected*> Buttons() {
    auto* g = Bar3();
    return {g->btn1.get(), g->btn2.get(), g->btn3.get()};
  }
  // Opens the option bar at a slot's pin and waits for its buttons.
  void OpenSlot(Scripts::Pin* pin) {
    TapPin(pin);
    ASSERT_TRUE(RunUntil([this] { return Buttons()[2]->gameObject()->activeInHierarchy(); }, 2)) << "no option bar";
    RunFor(0.8);
  }
  // Preview then confirm the choice button at `index` of the open bar.
  void Choose(int index) {
    auto* b = Buttons()[static_cast<size_t>(index)];
    Tap(b->gameObject());
    RunFor(0.3);
    Tap(b->buttonSelect->gameObject());
    RunFor(0.3);
  }
  // The button of the open bar holding a named option.
  int ButtonHolding(const std::string& optionName) {
    auto buttons = Buttons();
    for (int i = 0; i < 3; ++i) {
      auto* b = buttons[static_cast<size_t>(i)];
      GameObject* held = b->furnitureObject ? b->furnitureObject->gameObject() : b->mat ? b->mat->gameObject() : nullptr;
      if (held && held->name() == optionName) return i;
    }
    return -1;
  }

  // The option bar's complete button, pressed once it shows and its pulse has begun.
  void PressComplete() {
    auto* bar = Bar3();
    ASSERT_TRUE(RunUntil([bar] { return bar->btnComplete->gameObject()->activeInHierarchy(); }, 3));
    RunFor(1.1);
    Tap(bar->btnComplete->gameObject());
  }
  // The furniture box at `path` once it drops in: landed, its planks and seven steps tapped, and
  // its content let out; returns when the box has gone.
  void UnpackFurnitureBox(const std::string& path) {
    auto* box = Get<Scripts::Decor::FurnitureBox>(path);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(RunUntil([box] { return box->gameObject()->activeInHierarchy(); }, 1));
    RunFor(0.9);
    Ref<GameObject> boxObject(box->gameObject());
    for (size_t step = 0; step < box->planksSteps.size() + 7; ++step) {
      Tap(box->gameObject());
      RunFor(0.5);
    }
    ASSERT_TRUE(RunUntil([box] { return box->animationDone; }, 4));
    Tap(box->gameObject());
    ASSERT_TRUE(RunUntil([boxObject] { return !boxObject; }, 2));
  }

  // ---- decor ---------------------------------------------------------------------------------
  // A services facade under its test switch: every interstitial asked for closes at once.
  void TestFacade() {
    auto* facade = Zelvane::Bridge::BridgeController::instance.get();
    if (!facade) facade = GameObject::Create("Bridge")->AddComponent<Zelvane::Bridge::BridgeController>();
    facade->testGame = true;
  }
  // From the choice phase straight to the decor phase: every slot left as it is, the delivery
  // boxes skipped, and the complete button pressed.
  void SkipToDecor() {
    auto* driver = Scripts::Decor::NewFurniture::registered();
    ASSERT_NE(driver, nullptr);
    driver->boxs.clear();
    driver->allDone = true;
    Bar3()->ShowCompleteButton();
    RunFor(1.2);
    Tap(Bar3()->btnComplete->gameObject());
  }
  Scripts::Decor::DecorBox* Box(const std::string& name = "DecorBox") {
    return Get<Scripts::Decor::DecorBox>("Decorations/" + name);
  }
  Scripts::DecorStuff* Item(const std::string& box, const std::string& name) {
    return Get<Scripts::DecorStuff>("Decorations/" + box + "Content/" + name);
  }
  // Waits for the box to land and close.
  void WaitClosed(Scripts::Decor::DecorBoxBase* box) {
    ASSERT_TRUE(RunUntil([box] { return box->GetBoxState() == Scripts::Decor::BoxState::Closed; }, 3)) << LogDump();
    RunFor(0.3);
  }
  void OpenFully(Scripts::Decor::DecorBoxBase* box) {
    for (int i = 0; i < 5; ++i) {
      Tap(box->gameObject());
      RunFor(0.1);
    }
    ASSERT_TRUE(RunUntil([box] { return box->GetBoxState() == Scripts::Decor::BoxState::Opened; }, 5));
  }
  // Pops the next item with a tap on the box and waits till it has landed.
  void Pop(Scripts::Decor::DecorBox* box, Scripts::DecorStuff* item) {
    Tap(box->gameObject());
    ASSERT_TRUE(RunUntil([item] { return item->State() == Scripts::DecorState::Spawned; }, 2))
        << item->name() << " did not pop";
    RunFor(0.1);
  }
  // The screen offset of a world vector.
  Vector2 ScreenDelta(Vector3 v) { return ScreenOfWorld(v) - ScreenOfWorld(Vector3(0)); }
  // Presses the item and drags it so that the item itself comes over `world`, then lets go.
  void DragItemTo(Scripts::DecorStuff* item, Vector3 world, bool release = true) {
    Vector2 from = ScreenOf(item->gameObject());
    Press(from);
    auto* m = Scripts::Decor::DecorManager::registered();
    ASSERT_EQ(m->selectedObject.get(), item) << "the press did not pick " << item->name();
    // The item floats at `offset` from the finger.
    Vector2 to = ScreenOfWorld(world) - ScreenDelta(m->offset);
    for (int i = 1; i <= 12; ++i) Move(from + (to - from) * (static_cast<float>(i) / 12));
    if (release) Release(to);
  }
  Vector3 Spot(Scripts::DecorStuff* item) { return item->transform()->parent()->TransformPoint(spots_[item]); }
  void RememberSpots(const std::string& box) {
    for (Transform* t : Find("Decorations/" + box + "Content")->transform()->children())
      spots_[t->gameObject()->GetComponent<Scripts::DecorStuff>()] = t->localPosition();
  }
  // Opens the box, puts every item in its spot in order and hides the box.
  void PlaceAll(Scripts::Decor::DecorBox* box, const std::string& name) {
    RememberSpots(name);
    OpenFully(box);
    for (auto& item : box->decorations) {
      Pop(box, item.get());
      DragItemTo(item.get(), Spot(item.get()));
      EXPECT_EQ(item->State(), Scripts::DecorState::Placed) << item->name();
    }
    Step();
    Tap(box->gameObject());
    EXPECT_TRUE(RunUntil([box] { return !box->gameObject()->activeSelf(); }, 2)) << name << " did not hide";
  }
  std::map<Scripts::DecorStuff*, Vector3> spots_;

  Scripts::Manager* manager = nullptr;
  Scripts::Room* room = nullptr;
  std::string previousContent_;
};

}  // namespace RoomTestSupport
