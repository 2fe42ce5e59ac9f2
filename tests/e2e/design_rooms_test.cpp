// Every room of the design list played through the real game with a finger, from the purchase on
// room selection to the claim on the end screen: the trash dragged into its boxes and taped, the
// old furniture's pins, a choice at every slot pin through the option bar (locked slots once their
// master is chosen), the delivery boxes or the crate tapped open, and the decor popped from its
// boxes and put in place (on its outlined spot, or anywhere on the free-style area).
//
// Each room is played at the level a player meets it when the rooms come in list order, from a
// save in which every other room is done, so that room selection offers it alone. It is played
// twice: once the way a careful player finishes close to the target picture, once carelessly
// (never the target's option, never an advertisement option). The gold the room left behind
// (after the plain claim, against the gold before the purchase) must be a clear profit for the
// careful play and about nothing for the careless one. The rooms of levels 7 and 14 open the
// treasure hunt, and the others do not. A third careful play has the ad stand-ins filling (the
// banner, the native cards): before every tap and drag the screen audit must find no control a
// finger can reach under an ad, in every phase of every room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/manager.h"
#include "frame/my_button.h"
#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/runner/game_app.h"
#include "platform/runner/screen_audit.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "room/button_group.h"
#include "room/button_selected.h"
#include "room/decor_box.h"
#include "room/decor_box_for_free_style.h"
#include "room/decor_manager.h"
#include "room/decor_stuff.h"
#include "room/free_room.h"
#include "room/furniture.h"
#include "room/furniture_box.h"
#include "room/material_object.h"
#include "room/new_decoration.h"
#include "room/new_furniture.h"
#include "room/pin.h"
#include "room/room.h"
#include "room/trash_box.h"
#include "room/trash_manager.h"
#include "room/wooden_box.h"
#include "screens/daily_dates.h"
#include "screens/spotlight_hints.h"
#include "screens/ui_controller.h"
#include "screens/ui_end.h"
#include "services/bridge_controller.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/no_network.h"

namespace {

using namespace Engine;

const std::string kPlay = "Canvas/Home/Pnl/BtnPlay";
const std::string kSkipAll = "Canvas/SelectRoom/ChatBox/BtnSkipAll";
const std::string kSelect = "Canvas/SelectRoom/PnlSelectRoom";
const std::string kRateNotNow = "Canvas/RateUs/Popup/BtnNotNow";
const std::string kTapToPlay = "Canvas/InGame/PnlInGame/Sample/BtnTapToPlay";
const std::string kClean = "Canvas/InGame/PnlInGame/BtnClean";
const std::string kPopupClaim = "Canvas/TicketPopup/PnlTicketPopup/Popup/BtnClaim";
const std::string kEnough = "Canvas/End/PnlEnd/Popup/BtnEnough";
const std::string kGift = "Canvas/End/PnlEnd/PopupTicket";
const std::string kGiftNext = kGift + "/BtnNext";
const std::string kGiftHome = kGift + "/BtnHome";
const std::string kHunt = "Canvas/TreasureHunt/PopupTreasureHunt";
const std::string kHuntNext = kHunt + "/BtnNext";
std::string Offer(int n) { return kSelect + "/ButtonGroup/Btn" + std::to_string(n); }

// The rooms after the tutorial in the game scene's list.
constexpr int kRooms = 16;

struct Play {
  int room;      // index in the design list
  bool careful;  // choose the target picture's option at every slot
  bool adsUp = false;  // the ad networks fill
};

std::string Name(const ::testing::TestParamInfo<Play>& info) {
  return "Room" + std::to_string(info.param.room + 1) + (info.param.careful ? "Careful" : "Careless") +
         (info.param.adsUp ? "AdsUp" : "");
}

class DesignRoomTest : public ::testing::TestWithParam<Play> {
 protected:
  void SetUp() override { dir_ = TestSupport::MakeTempDir("rr-rooms"); }
  void TearDown() override {
    if (app_) app_->Shutdown();
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The game from a save at `level` in which every design room but `room` is done.
  void Launch(int level, int room, int gold, bool adsUp) {
    AppOptions o;
    o.headless = true;
    o.dataDir = dir_.string();
    o.seed = 3 + room;
    o.width = 540;
    o.height = 960;
    // No ad network fills: nothing covers the screens, and the facade's test switch below closes
    // interstitials at once and grants rewarded ones. With the ads up the networks fill as they do
    // for a player.
    adsUp_ = adsUp;
    if (!adsUp)
      std::ofstream(dir_ / "sdk_settings.json") << R"({"mediation": {"fill": 0}, "second_network": {"fill": 0}})";
    app_ = std::make_unique<GameApp>(o);
    ASSERT_TRUE(app_->Start());
    TestSupport::WithoutNetwork();
    PlayerPrefs::SetInt("PlayerData.Level", level);
    PlayerPrefs::SetInt("PlayerData.Gold", gold);
    PlayerPrefs::SetInt("PlayerData.GoldBeforeBuyNewRoom", gold);
    PlayerPrefs::SetInt("PlayerData.Ticket", 0);
    std::ostringstream done;
    done << "{\"levels\": [";
    for (int i = 0; i < kRooms; ++i) done << (i ? ", " : "") << "{\"done\": " << (i == room ? "false" : "true") << "}";
    done << "]}";
    PlayerPrefs::SetString("PlayerData.Data", done.str());
    // Today's daily bonus is taken and the daily challenge has been played once, so that neither
    // opens over the home screen.
    PlayerPrefs::SetString("PlayerData.DailyBonus", "{\"currentId\": 0, \"dateClaim\": \"" +
                                                        Scripts::UI::DailyDate::NowText() +
                                                        "\", \"isClaimed\": true, \"canSkip\": true}");
    Nolu::SaveLoadSystem::Save(Nolu::MinigameData{}, "MinigameData");
    ASSERT_TRUE(RunUntil([] { return Scripts::UI::UIController::registered() != nullptr; }, 10));
    ASSERT_TRUE(RunUntil([] { return Scripts::UI::UIController::registered()->started(); }, 5));
    m_ = Scripts::Manager::registered();
    ASSERT_NE(m_, nullptr);
    if (auto* facade = Zelvane::Bridge::BridgeController::instance.get())
      facade->testGame = true;
    else
      GameObject::Create("Bridge")->AddComponent<Zelvane::Bridge::BridgeController>()->testGame = true;
  }

  bool RunUntil(const std::function<bool()>& pred, double seconds) { return app_->context().RunUntil(pred, seconds); }
  void Run(double seconds) { app_->context().RunFor(seconds); }
  void Step() { app_->context().Step(1.0 / 60.0); }

  // ---- the finger ------------------------------------------------------------------------------
  void Press(Vector2 p) {
    InputSystem::Get().FeedPointerDown(0, p);
    Step();
  }
  void Move(Vector2 p) {
    InputSystem::Get().FeedPointerMove(0, p);
    Step();
  }
  void Release(Vector2 p) {
    InputSystem::Get().FeedPointerUp(0, p);
    Step();
  }
  void Tap(Vector2 p) {
    Press(p);
    Release(p);
  }
  static std::optional<Vector2> PointOf(GameObject* g) { return g ? UIScript::ScreenPointOf(g) : std::nullopt; }
  ::testing::AssertionResult Tap(GameObject* g) {
    auto p = PointOf(g);
    if (!p) return ::testing::AssertionFailure() << (g ? g->name() : "nothing") << " is not on the screen";
    Audit();
    Tap(*p);
    return ::testing::AssertionSuccess();
  }
  // What lies under an ad on the screen as the finger meets it, each once.
  void Audit() {
    if (!adsUp_) return;
    for (const std::string& problem : ScreenAudit::Run().Problems())
      if (std::find(underAds_.begin(), underAds_.end(), problem) == underAds_.end()) underAds_.push_back(problem);
  }
  static Vector2 ScreenOfWorld(Vector3 w) {
    Vector3 p = Camera::main()->WorldToScreenPoint(w);
    return {p.x, p.y};
  }

  // ---- the screens -----------------------------------------------------------------------------
  static GameObject* Find(const std::string& path) { return GameObject::Find(path); }
  static bool Active(const std::string& path) {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }
  bool InputOn() const { return m_->EventSystem() && m_->EventSystem()->enabled(); }
  // Shown at full size, taking presses, input on, and the first thing under its centre.
  bool Ready(const std::string& path) const {
    GameObject* g = Find(path);
    if (!g || !g->activeInHierarchy() || !InputOn()) return false;
    float scale = 1;
    for (Transform* t = g->transform(); t && !t->gameObject()->GetComponent<Canvas>(); t = t->parent())
      scale *= std::fabs(t->localScale().x) * std::fabs(t->localScale().y);
    if (scale < 0.98f) return false;
    if (auto* button = g->GetComponent<Selectable>()) {
      auto* mine = dynamic_cast<Scripts::Utils::MyButton*>(button);
      if (!button->IsInteractable() || (mine && !mine->canClick)) return false;
    }
    auto point = UIScript::ScreenPointOf(g);
    EventSystem* es = EventSystem::current();
    if (!point || !es) return false;
    PointerEventData data(es);
    data.position = *point;
    std::vector<RaycastResult> hits;
    es->RaycastAll(data, hits);
    return !hits.empty() && hits.front().gameObject && hits.front().gameObject->transform()->IsChildOf(g->transform());
  }
  ::testing::AssertionResult TapWhenReady(const std::string& path, double seconds = 10) {
    if (!RunUntil([&] { return Ready(path); }, seconds))
      return ::testing::AssertionFailure() << path << " was not ready within " << seconds << " s";
    return Tap(Find(path));
  }

  // ---- the room --------------------------------------------------------------------------------
  Transform* RoomPart(const std::string& path) const {
    return m_->currentLevelObject ? m_->currentLevelObject->transform()->Find(path) : nullptr;
  }
  template <class T>
  std::vector<T*> Under(const std::string& path) const {
    std::vector<T*> out;
    if (Transform* t = RoomPart(path))
      for (Transform* c : t->children())
        if (auto* x = c->gameObject()->GetComponent<T>()) out.push_back(x);
    return out;
  }

  ::testing::AssertionResult TapPin(Scripts::Pin* pin) {
    if (!RunUntil([pin] { return pin->gameObject()->activeInHierarchy() && pin->pin && pin->pin->enabled(); }, 5))
      return ::testing::AssertionFailure() << pin->transform()->parent()->gameObject()->name() << "'s pin never took a tap";
    Run(0.35);  // it pops in first
    return Tap(pin->gameObject());
  }

  // Every item of every trash box dragged onto its box, each box taped once it has closed.
  ::testing::AssertionResult Pack() {
    for (Transform* t : RoomPart("Trash")->children()) {
      GameObject* boxObject = t->gameObject();
      if (!boxObject->CompareTag("box_trash")) continue;
      auto* box = boxObject->transform()->GetChild(2)->gameObject()->GetComponent<Scripts::Trash::TrashBox>();
      std::vector<Ref<GameObject>> items;
      for (Transform* i : box->boxContent->children()) items.emplace_back(i->gameObject());
      for (auto& item : items) {
        auto from = PointOf(item.get());
        auto to = PointOf(boxObject);
        if (!from || !to) return ::testing::AssertionFailure() << item->name() << " or its box is not on the screen";
        Audit();
        Press(*from);
        for (int k = 1; k <= 12; ++k) Move(*from + (*to - *from) * (static_cast<float>(k) / 12));
        Release(*to);
        if (!RunUntil([&item] { return !item; }, 2))
          return ::testing::AssertionFailure() << item->name() << " did not go into " << boxObject->name();
        // At the first bought room the first packed item brings the quick clean's spotlight: the
        // lit clean button is the only thing to tap, and it clears the room.
        Run(0.2);
        if (auto* hint = Scripts::UI::CleanButtonHint::registered()) {
          if (!RunUntil([hint] { return hint->HintShowing(); }, 2)) return ::testing::AssertionFailure() << "no spotlight";
          if (auto r = TapWhenReady(kClean, 4); !r) return r;
          return RunUntil([] { return !Scripts::Trash::TrashManager::registered()->enabled(); }, 20)
                     ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure() << "the quick clean did not clear the room";
        }
      }
      Ref<GameObject> gone(boxObject);
      if (auto r = TapPin(box->btn.get()); !r) return r;
      if (!RunUntil([gone] { return !gone; }, 4))
        return ::testing::AssertionFailure() << boxObject->name() << " was not taped away";
    }
    return ::testing::AssertionSuccess();
  }

  // The pins of the old furniture, one after another.
  ::testing::AssertionResult RemoveOldFurniture() {
    if (!Scripts::Trash::TrashManager::registered()->enabled()) return ::testing::AssertionSuccess();
    std::vector<Ref<GameObject>> pieces;
    for (Transform* t : RoomPart("Trash")->children())
      if (t->gameObject()->CompareTag("trash_interior")) pieces.emplace_back(t->gameObject());
    for (auto& piece : pieces) {
      auto* pin = piece->transform()->Find("Pin")->gameObject()->GetComponent<Scripts::Pin>();
      if (auto r = TapPin(pin); !r) return r;
      if (!RunUntil([&piece] { return !piece; }, 3)) return ::testing::AssertionFailure() << "the old piece stayed";
    }
    return RunUntil([] { return !Scripts::Trash::TrashManager::registered()->enabled(); }, 3)
               ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << "the choices did not begin";
  }

  bool IsTarget(Scripts::UI::ButtonSelected* b) const {
    Scripts::Room* room = m_->currentRoom->room.get();
    if (b->furnitureObject) return room->CheckFurniture(b->furnitureObject->gameObject());
    if (b->mat)
      for (auto& wanted : room->ListMaterial())
        if (Engine::MaterialsEqual(b->mat->material, wanted)) return true;
    return false;
  }

  // Opens every slot, locked ones once they open, and buys one option at each.
  ::testing::AssertionResult ChooseEverywhere(bool careful) {
    auto* driver = Scripts::Decor::NewFurniture::registered();
    auto* bar = Scripts::UI::ButtonGroup::registered();
    for (int round = 0; round < 64; ++round) {
      Scripts::Pin* next = nullptr;
      bool open = false;
      for (auto& p : driver->pins) {
        if (p->Type() == Scripts::Pin::PinType::Done) continue;
        open = true;
        if (!next && p->Type() == Scripts::Pin::PinType::Brush && p->gameObject()->activeInHierarchy()) next = p.get();
      }
      if (!open) return ::testing::AssertionSuccess();
      if (!next) {
        // A locked slot opens a frame after its master is chosen.
        Run(0.3);
        continue;
      }
      if (auto r = TapPin(next); !r) return r;
      if (!RunUntil([bar] { return bar->btn3->gameObject()->activeInHierarchy(); }, 2))
        return ::testing::AssertionFailure() << "no option bar";
      Run(0.8);
      Scripts::UI::ButtonSelected* pick = nullptr;
      for (auto* b : {bar->btn1.get(), bar->btn2.get(), bar->btn3.get()}) {
        bool target = IsTarget(b);
        if (careful && target) pick = b;
        if (!careful && !target && !pick && b->GetButtonType() != Scripts::UI::ButtonType::Ads) pick = b;
      }
      if (!pick) return ::testing::AssertionFailure() << "no option to choose at " << next->transform()->parent()->gameObject()->name();
      if (auto r = Tap(pick->gameObject()); !r) return r;
      Run(0.3);
      if (auto r = Tap(pick->buttonSelect->gameObject()); !r) return r;
      Run(0.3);
      // The advertisement option without a ticket: the not-enough popup's rewarded advertisement.
      if (Active(kPopupClaim))
        if (auto r = TapWhenReady(kPopupClaim, 4); !r) return r;
      Scripts::Pin* chosen = next;
      if (!RunUntil([chosen] { return chosen->Type() == Scripts::Pin::PinType::Done; }, 3))
        return ::testing::AssertionFailure() << "the choice at " << chosen->transform()->parent()->gameObject()->name()
                                             << " was not taken";
      Run(0.4);
    }
    return ::testing::AssertionFailure() << "the slots never all got a choice";
  }

  ::testing::AssertionResult PressComplete() {
    auto* bar = Scripts::UI::ButtonGroup::registered();
    if (!RunUntil([bar] { return bar->btnComplete->gameObject()->activeInHierarchy(); }, 4))
      return ::testing::AssertionFailure() << "no complete button";
    Run(1.2);  // it pops in
    return Tap(bar->btnComplete->gameObject());
  }

  // Taps a delivery box or the crate until it has let its content out.
  ::testing::AssertionResult OpenDelivery(GameObject* box) {
    Ref<GameObject> ref(box);
    for (int taps = 0; taps < 40 && ref; ++taps) {
      if (auto r = Tap(box); !r) return r;
      Run(0.3);
    }
    return RunUntil([ref] { return !ref; }, 3) ? ::testing::AssertionSuccess()
                                               : ::testing::AssertionFailure() << "a delivery did not open";
  }

  // The delivery boxes drop one after another in the order the room lists them.
  ::testing::AssertionResult Deliveries() {
    auto* driver = Scripts::Decor::NewFurniture::registered();
    std::vector<Ref<GameObject>> boxes;
    for (auto& b : driver->boxs) boxes.emplace_back(b->gameObject());
    if (boxes.empty()) return ::testing::AssertionSuccess();
    if (auto r = PressComplete(); !r) return r;
    for (auto& box : boxes) {
      if (!RunUntil([&box] { return box && box->activeInHierarchy(); }, 4))
        return ::testing::AssertionFailure() << "a delivery box did not drop";
      Run(1.0);  // the drop and the camera's zoom
      if (auto r = OpenDelivery(box.get()); !r) return r;
    }
    return RunUntil([driver] { return driver->allDone; }, 3) ? ::testing::AssertionSuccess()
                                                             : ::testing::AssertionFailure() << "the deliveries never ended";
  }

  // Drags a decor item by its screen point so that it comes over `world`, then lets go.
  void DragDecor(Scripts::DecorStuff* item, Vector3 world) {
    Vector2 from = *PointOf(item->gameObject());
    Audit();
    Press(from);
    // The item floats at the manager's offset from the finger.
    Vector3 offset = Scripts::Decor::DecorManager::registered()->offset;
    Vector2 to = ScreenOfWorld(world) - (ScreenOfWorld(offset) - ScreenOfWorld(Vector3(0)));
    for (int k = 1; k <= 12; ++k) Move(from + (to - from) * (static_cast<float>(k) / 12));
    Release(to);
  }

  ::testing::AssertionResult OpenDecorBox(Scripts::Decor::DecorBoxBase* box) {
    if (!RunUntil([box] { return box->gameObject()->activeInHierarchy() &&
                                 box->GetBoxState() == Scripts::Decor::BoxState::Closed; }, 4))
      return ::testing::AssertionFailure() << box->name() << " did not land";
    Run(0.3);
    for (int i = 0; i < 5; ++i) {
      if (auto r = Tap(box->gameObject()); !r) return r;
      Run(0.1);
    }
    return RunUntil([box] { return box->GetBoxState() == Scripts::Decor::BoxState::Opened; }, 5)
               ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << box->name() << " did not open";
  }

  ::testing::AssertionResult HideDecorBox(Scripts::Decor::DecorBoxBase* box) {
    Step();
    if (auto r = Tap(box->gameObject()); !r) return r;
    return RunUntil([box] { return !box->gameObject()->activeSelf(); }, 3)
               ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << box->name() << " did not hide";
  }

  // The boxes drop in the order the room lists them; each leaves the list as it drops.
  ::testing::AssertionResult GuidedDecor(const std::vector<Scripts::Decor::DecorBox*>& boxes) {
    for (auto* box : boxes) {
      if (auto r = OpenDecorBox(box); !r) return r;
      std::vector<Scripts::DecorStuff*> items;
      for (auto& d : box->decorations) items.push_back(d.get());
      for (auto* item : items) {
        if (auto r = Tap(box->gameObject()); !r) return r;
        if (!RunUntil([item] { return item->State() == Scripts::DecorState::Spawned; }, 2))
          return ::testing::AssertionFailure() << item->name() << " did not pop";
        Run(0.1);
        // Its outlined spot.
        Vector3 spot = Scripts::Decor::DecorManager::registered()->target;
        DragDecor(item, spot);
        if (item->State() != Scripts::DecorState::Placed)
          return ::testing::AssertionFailure() << item->name() << " did not snap into its spot";
        Run(0.2);
      }
      if (auto r = HideDecorBox(box); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult FreeDecor(const std::vector<Scripts::FreeRoom::DecorBoxForFreeStyle*>& boxes) {
    Transform* area = RoomPart("Decorations/FloorArea");
    if (!area) return ::testing::AssertionFailure() << "no free-style area";
    auto* grid = area->gameObject()->GetComponent<Scripts::FreeRoom::Area>();
    for (auto* box : boxes) {
      if (auto r = OpenDecorBox(box); !r) return r;
      for (size_t n = 0; n < box->decorations.size(); ++n) {
        auto* item = box->decorations[n].get();
        if (auto r = Tap(box->gameObject()); !r) return r;
        if (!RunUntil([box, n] { return box->DecorationIndex() == static_cast<int>(n) && box->Spawned(); }, 2))
          return ::testing::AssertionFailure() << item->name() << " did not pop";
        Run(0.6);
        // Anywhere on the area that is still free: try the cells row by row.
        bool placed = false;
        float cell = 0.075f;
        for (int z = 0; z < grid->size.y && !placed; z += 2)
          for (int x = 0; x < grid->size.x && !placed; x += 2) {
            Vector3 local((x + 1 - grid->size.x / 2.0f) * cell, 0, (z + 1 - grid->size.y / 2.0f) * cell);
            Vector3 world = area->TransformPoint(local);
            Vector2 from = ScreenOfWorld(item->graphics->position());
            Press(from);
            Move(from + Vector2(8, 0));
            Vector2 to = ScreenOfWorld(world) - (ScreenOfWorld(item->hitOffset) - ScreenOfWorld(Vector3(0)));
            for (int k = 1; k <= 10; ++k) Move(from + (to - from) * (static_cast<float>(k) / 10));
            Run(0.2);
            Release(to);
            Run(0.3);
            placed = item->Area() != nullptr;
          }
        if (!placed) return ::testing::AssertionFailure() << item->name() << " found no place on the area";
      }
      if (auto r = HideDecorBox(box); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }

  std::filesystem::path dir_;
  std::unique_ptr<GameApp> app_;
  Scripts::Manager* m_ = nullptr;
  bool adsUp_ = false;
  std::vector<std::string> underAds_;
};

TEST_P(DesignRoomTest, playedFromPurchaseToClaim) {
  const Play play = GetParam();
  // Level 1 offers the first three rooms with a spotlight on the first, level 2 the fourth, third
  // and fifth: the second room is met at level 3 and the third at level 2.
  const int level = play.room == 1 ? 3 : play.room == 2 ? 2 : play.room + 1;
  Launch(level, play.room, 20000, play.adsUp);
  ASSERT_EQ(m_->maxLevel, kRooms);
  ASSERT_FALSE(m_->levels[static_cast<size_t>(play.room)].done);
  ASSERT_EQ(m_->levels[static_cast<size_t>(play.room == 0 ? 1 : 0)].done, true) << "the save did not load";

  // ---- room selection: from level 3 through the home screen; at levels 1 to 4 the story first.
  if (level >= 3) ASSERT_TRUE(TapWhenReady(kPlay));
  if (level <= 4) ASSERT_TRUE(TapWhenReady(kSkipAll, 12));
  // Later levels offer the rooms not done: this one alone, in the middle offer.
  int offer = play.room == 0 ? 1 : 2;
  Scripts::Level* wanted = &m_->levels[static_cast<size_t>(play.room)];
  ASSERT_TRUE(RunUntil([this] { return Active(Offer(2)) && InputOn(); }, 10)) << "no room offers";
  // The rating prompt comes once the offers are in; at level 1 the story's gift lands.
  Run(2.5);
  if (Active(kRateNotNow)) ASSERT_TRUE(TapWhenReady(kRateNotNow));
  const int goldBefore = m_->Gold();
  ASSERT_TRUE(TapWhenReady(Offer(offer) + "/ButtonSelect"));
  // An advertisement room without a ticket: the not-enough popup's rewarded advertisement.
  Run(0.5);
  if (Active(kPopupClaim)) ASSERT_TRUE(TapWhenReady(kPopupClaim, 4));
  ASSERT_TRUE(RunUntil([&] { return m_->currentRoom == wanted && m_->currentLevelObject; }, 6))
      << "the offer did not hold " << wanted->room->roomName;
  const int price = wanted->room->price;
  EXPECT_EQ(m_->Gold(), goldBefore - (wanted->room->isAds ? 0 : price));

  // ---- the room, phase by phase.
  ASSERT_TRUE(TapWhenReady(kTapToPlay, 12));
  ASSERT_TRUE(RunUntil([this] { return m_->readyToPlay; }, 5));
  Run(0.3);
  ASSERT_TRUE(Pack());
  ASSERT_TRUE(RemoveOldFurniture());
  // A crate comes instead of a delivery box: opened while the choices are made.
  for (auto* crate : Under<Nolu::WoodenBox>("Deliveries")) ASSERT_TRUE(OpenDelivery(crate->gameObject()));
  ASSERT_TRUE(ChooseEverywhere(play.careful));
  ASSERT_TRUE(Deliveries());
  auto* decor = Scripts::Decor::NewDecoration::registered();
  std::vector<Scripts::Decor::DecorBox*> guided;
  for (auto& b : decor->boxes) guided.push_back(b.get());
  std::vector<Scripts::FreeRoom::DecorBoxForFreeStyle*> free;
  for (auto& b : decor->boxForFreeStyles) free.push_back(b.get());
  ASSERT_TRUE(PressComplete()) << "the decor phase did not start";
  if (!guided.empty()) ASSERT_TRUE(GuidedDecor(guided));
  else ASSERT_TRUE(FreeDecor(free));
  ASSERT_TRUE(PressComplete()) << "the room did not end";

  // ---- the end screen: the plain claim.
  ASSERT_TRUE(TapWhenReady(kEnough, 20));
  auto* end = Scripts::UI::UIController::instance()->UIEnd();
  const int profit = end->profit;
  ASSERT_TRUE(RunUntil([this] { return Active(kGift); }, 8)) << "no gift bar after the claim";
  const int goldAfter = m_->Gold();
  EXPECT_EQ(goldAfter - goldBefore, profit) << "what the room left in the purse is its profit";
  EXPECT_EQ(m_->CurrentLevel(), level + 1);
  EXPECT_TRUE(wanted->done);

  if (play.careful) {
    // Close to the target picture: a clear profit, at least a tenth of what went into the room.
    EXPECT_GE(m_->completePercent, 60.0f);
    EXPECT_GT(profit, 0) << wanted->room->roomName << " played carefully";
    EXPECT_GE(profit * 10, end->investment) << wanted->room->roomName << " played carefully";
  } else {
    // No target matched: about even, within a tenth of what went into the room either way.
    EXPECT_FLOAT_EQ(m_->completePercent, 0.0f);
    EXPECT_LE(std::abs(profit) * 10, end->investment) << wanted->room->roomName << " played carelessly";
  }
  std::printf("[ room ] %-16s level %2d %-9s price %5d investment %5d profit %5d percent %3.0f\n",
              wanted->room->roomName.c_str(), level, play.careful ? "careful" : "careless", price, end->investment,
              profit, m_->completePercent);

  // ---- the gift bar: full after the seventh and the fourteenth room, with the treasure hunt.
  if (level % 7 == 0) {
    ASSERT_TRUE(RunUntil([] { return Active(kHunt); }, 8)) << "no treasure hunt at level " << level;
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(TapWhenReady(kHunt + "/Body/Item" + std::to_string(n)));
    ASSERT_TRUE(TapWhenReady(kHuntNext, 8)) << "no claim on the treasure hunt";
    ASSERT_TRUE(RunUntil([this] { return Ready(kHuntNext) && Find(kHuntNext + "/Label")->GetComponent<Text>()->text() ==
                                                                 "NEXT LEVEL"; }, 8));
  } else {
    // The third room's card puts its spotlight on the home button; the others offer next.
    const std::string& onward = level + 1 == 3 ? kGiftHome : kGiftNext;
    ASSERT_TRUE(RunUntil([&] { return Ready(onward); }, 8)) << "no way on from the gift bar";
    EXPECT_FALSE(Active(kHunt)) << "a treasure hunt at level " << level;
    Audit();
  }
  std::string under;
  for (const std::string& problem : underAds_) under += "\n  " + problem;
  EXPECT_TRUE(underAds_.empty()) << wanted->room->roomName << ", controls under ads:" << under;
}

std::vector<Play> EveryRoomBothWays() {
  std::vector<Play> plays;
  for (int room = 0; room < kRooms; ++room) {
    plays.push_back({room, true});
    plays.push_back({room, false});
    plays.push_back({room, true, true});
  }
  return plays;
}

INSTANTIATE_TEST_SUITE_P(DesignList, DesignRoomTest, ::testing::ValuesIn(EveryRoomBothWays()), Name);

}  // namespace
