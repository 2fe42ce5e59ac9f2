// A whole room of the sample content played with fingers from tap to play: every item dragged
// onto its box, the tape pins, the old furniture's Trash pins, a choice at every pin (a paid
// change of choice and the advertisement option among them), the delivery box opened plank by
// plank and step by step, the decor box's items put in their spots, and the complete
// button that ends the room; the percent, reward and investment checked against the room's own
// targets and prices.
#include <cmath>
#include <map>

#include "frame/randomizer.h"
#include "room/furniture_box.h"
#include "screens/ui_end.h"
#include "screens/ui_setting.h"
#include "tests/room/room_fixture.h"

namespace {
using namespace RoomTestSupport;
using Scripts::Pin;
using Scripts::Decor::Furniture;
using Scripts::Decor::MaterialChange;

class RoomPlayTest : public RoomTest {
 protected:
  // Buys the option of the open bar by name; returns the gold it cost (its price, minus the refund).
  void Buy(const std::string& option) {
    int i = ButtonHolding(option);
    ASSERT_GE(i, 0) << option << " is not offered";
    Choose(i);
  }
  Pin* SlotPin(const std::string& slot) { return Get<Pin>("Furnitures/" + slot + "/Pin"); }
  int OptionPrice(const std::string& slot, const std::string& option) {
    GameObject* g = Find("Furnitures/" + slot + "/" + option);
    if (auto* f = g->GetComponent<Furniture>()) return f->Price();
    return g->GetComponent<Scripts::Decor::MaterialObject>()->Price();
  }
  // The bedroom played with a finger from tap to play to its last complete press: both trash
  // boxes packed, the old dresser removed, the first offer for gold taken at every pin, the
  // rug's box opened and the decor put in its spots.
  void PlayBedroomToItsLastPress() {
    StartPlay();
    PackBox("BoxA");
    PackBox("BoxB");
    Ref<GameObject> dresser(Find("Trash/OldDresser"));
    TapPin(Get<Pin>("Trash/OldDresser/Pin"));
    ASSERT_TRUE(RunUntil([dresser] { return !dresser; }, 2));
    RunFor(0.5);
    for (const char* slot : {"Floor", "Walls", "Bed", "Nightstand", "Lamp"}) {
      Pin* pin = SlotPin(slot);
      ASSERT_TRUE(RunUntil([pin] { return pin->Type() == Pin::PinType::Brush; }, 2)) << slot;
      OpenSlot(pin);
      int gold = 0;
      while (gold < 2 && Buttons()[static_cast<size_t>(gold)]->GetButtonType() == Scripts::UI::ButtonType::Ads) ++gold;
      Choose(gold);
    }
    PressComplete();
    UnpackFurnitureBox("Furnitures/RugBox");
    PressComplete();
    Scripts::Decor::DecorBox* decorBox = Box();
    WaitClosed(decorBox);
    PlaceAll(decorBox, "DecorBox");
    PressComplete();
    Step();
  }
  bool IsAdsOption(const std::string& slot, const std::string& option) {
    GameObject* g = Find("Furnitures/" + slot + "/" + option);
    if (auto* f = g->GetComponent<Furniture>()) return f->IsAds();
    return g->GetComponent<Scripts::Decor::MaterialObject>()->IsAds();
  }
};

TEST_F(RoomPlayTest, aWholeRoomFromTapToPlayToItsReward) {
  const int startGold = 2000;
  LoadGame(2, startGold, 1);
  EnterRoom(0);  // the bedroom: two trash boxes (one with a single item), a lamp that waits for its nightstand
  ASSERT_EQ(room->roomName, "Cozy Bedroom");
  EXPECT_FLOAT_EQ(room->Total, 5.0f) << "three target pieces and two target materials";
  StartPlay();
  auto* trash = Scripts::Trash::TrashManager::registered();
  auto* driver = Scripts::Decor::NewFurniture::registered();
  ASSERT_TRUE(trash && driver);
  // Packing: one bar step per item and per box.
  EXPECT_NEAR(Bar()->step, 1.0f / 6.0f, 1e-6f);
  PackBox("BoxA");
  PackBox("BoxB");
  EXPECT_TRUE(trash->trashRemoved);
  EXPECT_EQ(Bar()->type, Scripts::UI::IconType::Furniture);

  // Removal: the old dresser's Trash pin.
  Pin* oldDresser = Get<Pin>("Trash/OldDresser/Pin");
  EXPECT_EQ(oldDresser->Type(), Pin::PinType::Trash);
  Ref<GameObject> dresser(Find("Trash/OldDresser"));
  TapPin(oldDresser);
  ASSERT_TRUE(RunUntil([dresser] { return !dresser; }, 2));
  EXPECT_FALSE(trash->enabled()) << "the choice phase has begun";
  EXPECT_EQ(Bar()->type, Scripts::UI::IconType::Paint);
  EXPECT_NEAR(Bar()->step, 1.0f / 6.0f, 1e-6f) << "five slots and one box";

  // The pins show, all but the lamp's, which waits for the nightstand.
  RunFor(0.5);
  for (const char* slot : {"Floor", "Walls", "Bed", "Nightstand"}) {
    EXPECT_TRUE(SlotPin(slot)->gameObject()->activeSelf()) << slot;
    EXPECT_EQ(SlotPin(slot)->Type(), Pin::PinType::Brush) << slot;
  }
  EXPECT_FALSE(SlotPin("Lamp")->gameObject()->activeSelf());
  EXPECT_EQ(SlotPin("Lamp")->Type(), Pin::PinType::Lock);

  int expectGold = startGold;
  // Floor: the target oak-walnut floor, for gold.
  OpenSlot(SlotPin("Floor"));
  ASSERT_FALSE(IsAdsOption("Floor", "Floor_Walnut"));
  expectGold -= OptionPrice("Floor", "Floor_Walnut");
  Buy("Floor_Walnut");
  EXPECT_EQ(manager->Gold(), expectGold);
  // Walls: not the target.
  OpenSlot(SlotPin("Walls"));
  std::string wall = IsAdsOption("Walls", "Walls_Sage") ? "Walls_Lilac" : "Walls_Sage";
  expectGold -= OptionPrice("Walls", wall);
  Buy(wall);
  // Bed: a gold option first, then the advertisement option for the ticket: the gold comes back.
  OpenSlot(SlotPin("Bed"));
  ASSERT_TRUE(IsAdsOption("Bed", "Bed_Rose")) << "the rose bed is this slot's advertisement option";
  int navy = OptionPrice("Bed", "Bed_Navy");
  Buy("Bed_Navy");
  EXPECT_EQ(manager->Gold(), expectGold - navy);
  OpenSlot(SlotPin("Bed"));
  EXPECT_EQ(Buttons()[static_cast<size_t>(ButtonHolding("Bed_Rose"))]->GetButtonType(), Scripts::UI::ButtonType::Ads);
  Buy("Bed_Rose");
  EXPECT_EQ(manager->Ticket(), 0);
  EXPECT_EQ(manager->Gold(), expectGold) << "the navy bed's gold is given back";
  EXPECT_EQ(Get<Scripts::CustomizableObject>("Furnitures/Bed")->currentPrice, 0);
  // Nightstand: a paid change of choice: the second costs its price less the first one's.
  OpenSlot(SlotPin("Nightstand"));
  int oak = OptionPrice("Nightstand", "Nightstand_Oak");
  int walnut = OptionPrice("Nightstand", "Nightstand_Walnut");
  Buy("Nightstand_Oak");
  EXPECT_EQ(manager->Gold(), expectGold - oak);
  ASSERT_TRUE(RunUntil([this] { return SlotPin("Lamp")->Type() == Pin::PinType::Brush; }, 1))
      << "the lamp unlocks once the nightstand is chosen";
  OpenSlot(SlotPin("Nightstand"));
  Buy("Nightstand_Walnut");
  expectGold -= walnut;
  EXPECT_EQ(manager->Gold(), expectGold);
  // Lamp: the target.
  OpenSlot(SlotPin("Lamp"));
  ASSERT_FALSE(IsAdsOption("Lamp", "Lamp_Cream"));
  expectGold -= OptionPrice("Lamp", "Lamp_Cream");
  Buy("Lamp_Cream");
  EXPECT_EQ(manager->Gold(), expectGold);
  EXPECT_NEAR(Bar()->newValue, 5.0f / 6.0f, 1e-5f) << "a changed choice takes no step";

  // Every pin done: the complete button starts the delivery box.
  auto* bar = Scripts::UI::ButtonGroup::registered();
  ASSERT_TRUE(RunUntil([bar] { return bar->btnComplete->gameObject()->activeInHierarchy(); }, 1));
  EXPECT_FALSE(driver->allDone);
  RunFor(0.3);
  Tap(bar->btnComplete->gameObject());
  auto* box = Get<Scripts::Decor::FurnitureBox>("Furnitures/RugBox");
  ASSERT_TRUE(RunUntil([box] { return box->gameObject()->activeInHierarchy(); }, 1));
  EXPECT_TRUE(driver->furnitureBoxUnpacking);
  RunFor(0.9);  // the drop and the camera's zoom
  Ref<GameObject> boxObject(box->gameObject());
  GameObject* rug = Find("Furnitures/RugBoxContent/Rug");
  Vector3 rugPlace = box->oriPos;
  for (size_t step = 0; step < box->planksSteps.size(); ++step) {
    Tap(box->gameObject());
    RunFor(0.4);
  }
  EXPECT_TRUE(box->plackAnimationDone);
  for (int step = 0; step < 7; ++step) {
    Tap(box->gameObject());
    RunFor(0.5);
  }
  EXPECT_EQ(box->boxState, Scripts::Decor::FurnitureBoxState::Opened);
  Tap(box->gameObject());
  ASSERT_TRUE(RunUntil([boxObject] { return !boxObject; }, 2));
  RunFor(0.6);
  EXPECT_TRUE(rug->activeSelf());
  EXPECT_EQ(rug->transform()->localPosition(), rugPlace) << "the rug ends at its place in the room";
  EXPECT_TRUE(driver->allDone);
  EXPECT_TRUE(manager->EventSystem()->enabled());
  EXPECT_NEAR(Bar()->newValue, 1.0f, 1e-5f);

  // The decor phase: the box drops in, is cut and opened, and its three items go to their spots.
  ASSERT_TRUE(RunUntil([bar] { return bar->btnComplete->gameObject()->activeInHierarchy(); }, 1));
  RunFor(1.1);
  Tap(bar->btnComplete->gameObject());
  Step();
  EXPECT_FALSE(bar->btnComplete->gameObject()->activeInHierarchy());
  EXPECT_EQ(Bar()->type, Scripts::UI::IconType::Pack);
  EXPECT_NEAR(Bar()->step, 1.0f / 3.0f, 1e-6f) << "one step per decor item";
  Scripts::Decor::DecorBox* decorBox = Box();
  WaitClosed(decorBox);
  PlaceAll(decorBox, "DecorBox");
  RunFor(0.6);
  EXPECT_NEAR(Bar()->newValue, 1.0f, 1e-5f);
  EXPECT_TRUE(bar->allDone);

  // The last press: the result.
  ASSERT_TRUE(RunUntil([bar] { return bar->btnComplete->gameObject()->activeInHierarchy(); }, 1));
  RunFor(1.1);
  Tap(bar->btnComplete->gameObject());
  Step();
  EXPECT_EQ(manager->CurrentLevel(), 3) << "the end screen closes the room's books";
  ASSERT_NE(manager->currentRoom, nullptr);
  EXPECT_TRUE(manager->currentRoom->done);

  // Expected values from the room's targets and the prices of what stands in the room.
  std::map<std::string, std::string> chosen = {{"Bed", "Bed_Rose"}, {"Nightstand", "Nightstand_Walnut"}, {"Lamp", "Lamp_Cream"}};
  const auto* row = manager->levelPriceList->RowForLevel(2);
  float lose = driver->lastLoseRate(), win = driver->lastWinRate();
  EXPECT_GE(lose * 100, row->loseMin - 1e-3f);
  EXPECT_LE(lose * 100, row->loseMax + 1e-3f);
  EXPECT_GE(win * 100, row->winMin - 1e-3f);
  EXPECT_LE(win * 100, row->winMax + 1e-3f);
  int matches = 0, reward = 0, investment = 0;
  auto add = [&](bool match, int price) {
    float product = (match ? win : lose) * static_cast<float>(price);
    reward += static_cast<int>(std::nearbyint(product));
    investment += price;
    matches += match;
  };
  for (auto& [slot, option] : chosen) {
    bool match = false;
    for (auto& t : room->listFurniture) match |= t && t->name() == option;
    add(match, Get<Furniture>("Furnitures/" + slot + "/" + option)->Price());
  }
  for (const char* slot : {"Floor", "Walls"}) {
    auto* surface = Get<MaterialChange>(std::string("Furnitures/") + slot + "/Surface");
    bool match = false;
    for (auto& m : room->listMaterials) match |= m == surface->rend->sharedMaterial();
    add(match, surface->Price());
  }
  EXPECT_EQ(matches, 3) << "the floor, the rose bed and the cream lamp are the target's";
  EXPECT_FLOAT_EQ(manager->completePercent, 3.0f / 5.0f * 100.0f);
  EXPECT_EQ(manager->goldReward, reward);
  EXPECT_EQ(manager->investment, investment);
  EXPECT_EQ(investment, startGold - manager->Gold()) << "the room's investment is what was paid for it";
  EXPECT_EQ(manager->currentLevelObject->transform()->Find("Furnitures/Bed/Bed_Navy"), nullptr)
      << "options not chosen are removed";
  for (auto& p : driver->pins) EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_FALSE(bar->btnComplete->gameObject()->activeInHierarchy());
}

// Home from the settings in the moment between the last press and the result card: the room is
// paid once, through the restore point, and no card comes over the home screen to pay it again.
TEST_F(RoomPlayTest, homeRightAfterTheLastPressPaysTheRoomOnce) {
  // From level 3 the settings in a room offer the way home.
  LoadGame(3, 5000, 1);
  EnterRoom(0);
  PlayBedroomToItsLastPress();
  auto* hub = Scripts::UI::UIController::instance();
  Scripts::UI::UIEnd* end = hub->UIEnd();
  ASSERT_TRUE(end->RoomFinished()) << "the last press opened the end screen";
  const int gold = manager->Gold();
  const int total = end->goldReward;
  ASSERT_GT(total, 0);
  EXPECT_EQ(manager->GoldBeforeBuyNewRoom(), gold + total);
  // The top bar's settings, then home, before the card is in.
  Tap(hub->settingButton.get());
  Scripts::UI::UISetting* setting = hub->UISetting();
  RunFor(0.35);
  ASSERT_FALSE(end->popup->gameObject()->activeInHierarchy()) << "the card came in before the way home";
  Tap(setting->btnHome.get());
  ASSERT_TRUE(RunUntil([hub] { return hub->UIStart()->pnl->activeInHierarchy(); }, 5)) << LogDump();
  EXPECT_EQ(manager->Gold(), gold + total);
  // A card over the home screen would be claimed by the player: none comes.
  bool cardSeen = false;
  for (int frame = 0; frame < 12 * 60; ++frame) {
    cardSeen |= end->popup->gameObject()->activeInHierarchy();
    if (end->btnEnough && end->btnEnough->gameObject()->activeInHierarchy()) Tap(end->btnEnough->gameObject());
    Step();
  }
  EXPECT_FALSE(cardSeen);
  EXPECT_EQ(manager->Gold(), gold + total);
  EXPECT_EQ(manager->GoldBeforeBuyNewRoom(), gold + total);
}

}  // namespace
