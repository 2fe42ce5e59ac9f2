// The option bar at a room's pins: the gold exchange of a changed choice, the not-enough popup,
// the advertisement option bought with a ticket or an advertisement (only gold paid is ever given
// back), level 0's free choices, a Done pin reopening with its choice marked, and the pins'
// order swap, locks and unlock.
#include <set>

#include "frame/my_button.h"
#include "platform/ui/image.h"
#include "room/customizable_object.h"
#include "room/furniture.h"
#include "room/furniture_box.h"
#include "screens/ui_end.h"
#include "screens/button_select_room.h"
#include "tests/room/room_fixture.h"

namespace {
using namespace RoomTestSupport;
using Scripts::CustomizableObject;
using Scripts::Pin;
using Scripts::UI::ButtonType;

class OptionBarTest : public RoomTest {
 protected:
  // The bedroom in its choice phase.
  void Bedroom(int level, int gold, int tickets) {
    LoadGame(level, gold, tickets);
    EnterRoom(0);
    StartPlay();
    SkipToChoices();
  }
  Pin* SlotPin(const std::string& slot) { return Get<Pin>("Furnitures/" + slot + "/Pin"); }
  CustomizableObject* Slot(const std::string& slot) { return Get<CustomizableObject>("Furnitures/" + slot); }
  Scripts::Decor::Furniture* Option(const std::string& slot, const std::string& name) {
    return Get<Scripts::Decor::Furniture>("Furnitures/" + slot + "/" + name);
  }
  Scripts::UI::ButtonSelected* ButtonOf(const std::string& option) {
    int i = ButtonHolding(option);
    EXPECT_GE(i, 0) << option;
    return i < 0 ? nullptr : Buttons()[static_cast<size_t>(i)];
  }
  void Buy(const std::string& slot, const std::string& option) {
    OpenSlot(SlotPin(slot));
    int i = ButtonHolding(option);
    ASSERT_GE(i, 0) << option;
    Choose(i);
  }
  bool BarOpen() { return Buttons()[0]->gameObject()->activeSelf(); }

  // Waits until a button is shown, uncovered and takes presses, then taps it.
  void TapWhenShown(GameObject* g, double seconds = 6) {
    ASSERT_NE(g, nullptr);
    auto* b = g->GetComponent<Scripts::Utils::MyButton>();
    ASSERT_TRUE(RunUntil([g, b] {
      return g->activeInHierarchy() && g->transform()->localScale().x > 0.99f && TestSupport::FingerReaches(g) &&
             (!b || (b->canClick && b->IsInteractable()));
    }, seconds)) << g->name() << " never took a tap";
    Tap(g);
  }
  // The tutorial room played with a finger from its choices to its end screen's next button,
  // then the first offer of room selection bought and entered: level 1's first room.
  void FromTheTutorialIntoLevelOne() {
    LoadGame(0, 0, 1);
    EnterRoom(-1);
    StartPlay();
    SkipToChoices();
    auto* driver = Scripts::Decor::NewFurniture::registered();
    for (auto& pin : driver->pins) {
      OpenSlot(pin.get());
      Choose(0);
    }
    PressComplete();
    UnpackFurnitureBox("Furnitures/PlantBox");
    PressComplete();
    Scripts::Decor::DecorBox* decor = Box();
    WaitClosed(decor);
    RememberSpots("DecorBox");
    OpenFully(decor);
    for (auto& item : decor->decorations) {
      Pop(decor, item.get());
      DragItemTo(item.get(), Spot(item.get()));
      Step();
    }
    ASSERT_TRUE(RunUntil([decor] { return decor->GetBoxState() == Scripts::Decor::BoxState::Empty; }, 2));
    Step();
    Tap(decor->gameObject());
    PressComplete();
    ASSERT_TRUE(RunUntil([this] { return manager->CurrentLevel() == 1; }, 2)) << "the end screen closes the books";
    auto* hub = Scripts::UI::UIController::instance();
    TapWhenShown(hub->UIEnd()->btnNextFirstLevel->gameObject(), 8);
    auto* select = hub->UISelectRoom();
    // The story has begun before its skip is pressed.
    auto* story = Scripts::UI::StoryBottomBarController::registered();
    ASSERT_TRUE(RunUntil([story] { return story && story->sentenceIndex >= 0; }, 8));
    TapWhenShown(select->btnSkipAll.get(), 8);
    ASSERT_TRUE(RunUntil([this] { return manager->FirstTimeGoldClaimed(); }, 2)) << "the skip gave the story's gift";
    // The offers slide in after the story's gift.
    GameObject* offer = select->btn1->gameObject();
    ASSERT_TRUE(RunUntil([offer] { return offer->activeInHierarchy() && std::fabs(offer->transform()->localPosition().x) < 0.5f; }, 8));
    TapWhenShown(select->btn1->buttonSelect->gameObject(), 8);
    ASSERT_TRUE(RunUntil([this] { return manager->currentRoom == &manager->levels[0] && manager->currentLevelObject; }, 5));
    RunUntil([this] { return !manager->loading(); }, 5);
    RunFor(0.6);
    room = manager->currentLevelObject->GetComponent<Scripts::Room>();
    StartPlay();
    SkipToChoices();
  }
};

TEST_F(OptionBarTest, aChangedChoiceRefundsThePriceAndTheGoldTestLeavesTheRefundOut) {
  Bedroom(2, 1000, 0);
  Option("Bed", "Bed_Navy")->price = 100;
  Option("Bed", "Bed_Olive")->price = 150;
  Buy("Bed", "Bed_Navy");
  EXPECT_EQ(manager->Gold(), 900);
  EXPECT_EQ(CoinLabel(), "-100");
  EXPECT_EQ(Slot("Bed")->currentPrice, 100);
  Buy("Bed", "Bed_Olive");
  EXPECT_EQ(manager->Gold(), 850) << "150 less the 100 given back";
  EXPECT_EQ(CoinLabel(), "-150");
  Buy("Bed", "Bed_Olive");
  EXPECT_EQ(manager->Gold(), 850) << "confirming the chosen option again costs nothing";
  EXPECT_EQ(Slot("Bed")->currentPrice, 150);

  Buy("Bed", "Bed_Navy");
  EXPECT_EQ(manager->Gold(), 900);
  manager->SetGold(60);
  OpenSlot(SlotPin("Bed"));
  auto* olive = ButtonOf("Bed_Olive");
  Choose(ButtonHolding("Bed_Olive"));
  EXPECT_EQ(Popup()->pType, Scripts::UI::PopupType::SelectFurniture) << "60 gold does not buy 150, whatever comes back";
  EXPECT_EQ(Popup()->buttonSelected.get(), olive);
  EXPECT_EQ(manager->Gold(), 60);
  EXPECT_EQ(Slot("Bed")->currentPrice, 100);
  EXPECT_TRUE(Option("Bed", "Bed_Navy")->Selected());
  EXPECT_TRUE(BarOpen()) << "the bar stays open";
  EXPECT_FALSE(SlotPin("Bed")->gameObject()->activeSelf());
  Popup()->OnButtonCloseClick();
}

TEST_F(OptionBarTest, theAdvertisementOptionCostsATicketAndRecordsNoGold) {
  Bedroom(2, 1000, 0);
  int navy = Option("Bed", "Bed_Navy")->Price();
  ASSERT_TRUE(Option("Bed", "Bed_Rose")->IsAds());
  Buy("Bed", "Bed_Navy");
  ASSERT_EQ(manager->Gold(), 1000 - navy);

  // No ticket: the popup, nothing applied.
  OpenSlot(SlotPin("Bed"));
  auto* rose = ButtonOf("Bed_Rose");
  EXPECT_EQ(rose->GetButtonType(), ButtonType::Ads);
  Choose(ButtonHolding("Bed_Rose"));
  EXPECT_EQ(Popup()->pType, Scripts::UI::PopupType::SelectFurniture);
  EXPECT_EQ(Popup()->buttonSelected.get(), rose);
  EXPECT_FALSE(Slot("Bed")->AdsWatched());
  EXPECT_TRUE(Option("Bed", "Bed_Navy")->Selected());

  // With a ticket: bought, and the navy bed's gold comes back.
  Popup()->OnButtonCloseClick();
  RunFor(0.7);
  manager->SetTicket(1);
  Choose(ButtonHolding("Bed_Rose"));
  EXPECT_EQ(manager->Ticket(), 0);
  EXPECT_TRUE(Slot("Bed")->AdsWatched());
  EXPECT_EQ(manager->Gold(), 1000);
  EXPECT_EQ(Slot("Bed")->currentPrice, 0);
  // Reopened, the option is free now; a paid option afterwards costs its full price.
  OpenSlot(SlotPin("Bed"));
  EXPECT_EQ(ButtonOf("Bed_Rose")->GetButtonType(), ButtonType::Selecting);
  int olive = Option("Bed", "Bed_Olive")->Price();
  Choose(ButtonHolding("Bed_Olive"));
  EXPECT_EQ(manager->Gold(), 1000 - olive) << "nothing given back for the advertisement option";
}

TEST_F(OptionBarTest, aTicketOrAnAdvertisementPaysNoGoldThatALaterChangeCouldGiveBack) {
  // At level 1 the reset makes the third button of every bar the advertisement kind, whatever
  // its option costs.
  Bedroom(1, 1000, 1);
  Bar3()->ResetButton();
  OpenSlot(SlotPin("Nightstand"));
  auto* third = Buttons()[2];
  ASSERT_EQ(third->GetButtonType(), ButtonType::Ads);
  std::string held = third->furnitureObject->gameObject()->name();
  Choose(2);
  EXPECT_EQ(manager->Ticket(), 0);
  EXPECT_EQ(manager->Gold(), 1000);
  EXPECT_EQ(Slot("Nightstand")->currentPrice, 0) << "no gold was paid for it";
  // Another option now costs its whole price: nothing comes back that was never paid.
  OpenSlot(SlotPin("Nightstand"));
  int other = ButtonHolding(held) == 0 ? 1 : 0;
  int price = Buttons()[static_cast<size_t>(other)]->newPrice;
  Choose(other);
  EXPECT_EQ(manager->Gold(), 1000 - price);

  // The popup's rewarded advertisement buys a gold option for nothing: it too records no gold,
  // and the gold paid for the option it replaces comes back.
  manager->SetGold(1000 - price);
  OpenSlot(SlotPin("Nightstand"));
  int target = ButtonHolding(held);
  Buttons()[static_cast<size_t>(target)]->SetWatchAds();
  EXPECT_EQ(Slot("Nightstand")->currentPrice, 0);
  EXPECT_EQ(manager->Gold(), 1000);
  EXPECT_EQ(CoinLabel(), "+" + std::to_string(price));
}

TEST_F(OptionBarTest, levelZeroChoicesAreFreeAndShowTheSelectLabel) {
  LoadGame(0, 300, 0);
  EnterRoom(-1);
  StartPlay();
  SkipToChoices();
  OpenSlot(SlotPin("Sofa"));
  for (auto* b : Buttons()) {
    EXPECT_EQ(b->GetButtonType(), ButtonType::SelectText);
    EXPECT_EQ(b->price->text(), "0");
    EXPECT_TRUE(b->internalIcons[3]->gameObject()->activeSelf());
  }
  Choose(0);
  EXPECT_EQ(manager->Gold(), 300);
  EXPECT_EQ(SlotPin("Sofa")->Type(), Pin::PinType::Done);
}

// After the tutorial, in the same run: every button shows what a confirm takes. A ticket face
// takes a ticket, or without one opens the popup saying that a ticket is missing; a price takes
// that much gold; none of level 0's free "Select" faces is left to hide a price.
TEST_F(OptionBarTest, afterTheTutorialEachButtonChargesWhatItShows) {
  FromTheTutorialIntoLevelOne();
  ASSERT_EQ(manager->CurrentLevel(), 1);
  auto* popup = Popup();
  std::set<std::string> faces;
  const char* slots[] = {"Floor", "Walls", "Bed", "Nightstand", "Lamp"};
  int at = 0;
  for (int button : {0, 1, 2, 2}) {
    Pin* pin = nullptr;
    while (at < 5 && !pin) {
      Pin* p = SlotPin(slots[at++]);
      if (RunUntil([p] { return p->Type() == Pin::PinType::Brush && p->gameObject()->activeSelf(); }, 1)) pin = p;
    }
    ASSERT_NE(pin, nullptr) << "no open slot left";
    SCOPED_TRACE(pin->transform()->parent()->gameObject()->name() + " button " + std::to_string(button + 1));
    OpenSlot(pin);
    Scripts::UI::ButtonSelected* b = Buttons()[static_cast<size_t>(button)];
    auto shows = [b](int icon) { return b->internalIcons[static_cast<size_t>(icon)]->gameObject()->activeSelf(); };
    EXPECT_FALSE(shows(3)) << "no free \"Select\" face at level 1";
    const int gold = manager->Gold(), tickets = manager->Ticket();
    const bool ticketFace = shows(2);
    faces.insert(ticketFace ? "ticket" : "price");
    EXPECT_NE(ticketFace, shows(0)) << "one face: a ticket or a price";
    const int price = std::stoi(b->price->text());
    Choose(button);
    if (ticketFace && tickets > 0) {
      EXPECT_EQ(manager->Ticket(), tickets - 1);
      EXPECT_EQ(manager->Gold(), gold);
      EXPECT_EQ(pin->Type(), Pin::PinType::Done);
    } else if (ticketFace) {
      ASSERT_TRUE(popup->pnlTicketPopup->activeSelf()) << "no ticket: the popup offers the video";
      Transform* said = nullptr;
      for (auto& d : popup->descriptions)
        if (d->gameObject()->activeSelf()) said = d.get();
      ASSERT_NE(said, nullptr);
      std::string text;
      for (Transform* c : said->children())
        if (c->gameObject()->activeSelf()) text += c->gameObject()->GetComponent<Text>()->text();
      EXPECT_NE(text.find("ticket"), std::string::npos) << text;
      EXPECT_EQ(text.find("gold"), std::string::npos) << text;
      EXPECT_EQ(manager->Gold(), gold);
    } else {
      EXPECT_EQ(manager->Gold(), gold - price);
      EXPECT_EQ(manager->Ticket(), tickets);
      EXPECT_EQ(pin->Type(), Pin::PinType::Done);
    }
  }
  EXPECT_EQ(faces.size(), 2u) << "both kinds of face were met";
}

TEST_F(OptionBarTest, aDonePinReopensWithItsChoiceMarked) {
  Bedroom(2, 1000, 0);
  Buy("Floor", "Floor_Oak");
  ASSERT_EQ(SlotPin("Floor")->Type(), Pin::PinType::Done);
  OpenSlot(SlotPin("Floor"));
  for (int i = 0; i < 3; ++i) {
    auto* b = Buttons()[static_cast<size_t>(i)];
    bool chosen = i == ButtonHolding("Floor_Oak");
    EXPECT_EQ(b->internalIcons[1]->gameObject()->activeSelf(), chosen) << i;
    EXPECT_EQ(b->bgPreview->sprite() == b->selectedSprite, chosen) << i;
  }
  for (auto& p : Scripts::Decor::NewFurniture::registered()->pins)
    EXPECT_FALSE(p->gameObject()->activeSelf()) << "every pin hides while the bar is open";
}

TEST_F(OptionBarTest, aDependentPinStaysLockedUntilItsMasterIsDone) {
  Bedroom(2, 1000, 0);
  Pin* lamp = SlotPin("Lamp");
  auto* driver = Scripts::Decor::NewFurniture::registered();
  driver->ShowPinWithType();
  driver->ShowPin();
  RunFor(0.5);
  EXPECT_FALSE(lamp->gameObject()->activeSelf());
  EXPECT_EQ(lamp->Type(), Pin::PinType::Lock);
  // A tap on a Lock pin only switches its trigger off.
  lamp->pin->SetEnabled(true);
  lamp->OnClick();
  EXPECT_FALSE(lamp->pin->enabled());
  EXPECT_FALSE(BarOpen());
  EXPECT_EQ(lamp->Type(), Pin::PinType::Lock);

  Buy("Nightstand", "Nightstand_Oak");
  Step(2);
  EXPECT_TRUE(lamp->gameObject()->activeSelf()) << "shown within a frame of the master's Done";
  EXPECT_EQ(lamp->Type(), Pin::PinType::Brush);
}

TEST_F(OptionBarTest, eachLoadSwapsOnePairOfTheFirstThreeOptions) {
  std::set<std::pair<int, int>> pairs;
  for (uint64_t seed : {3u, 11u, 29u, 41u}) {
    TearDown();
    options_.seed = seed;
    SetUp();
    LoadGame(2, 0, 0);
    EnterRoom(0);
    Pin* pin = SlotPin("Bed");
    auto& offered = pin->furniture;
    auto& childOrder = Slot("Bed")->furnitures;
    ASSERT_EQ(offered.size(), childOrder.size());
    std::vector<int> moved;
    for (int i = 0; i < 3; ++i)
      if (offered[static_cast<size_t>(i)].get() != childOrder[static_cast<size_t>(i)].get()) moved.push_back(i);
    ASSERT_EQ(moved.size(), 2u) << "seed " << seed;
    EXPECT_EQ(offered[static_cast<size_t>(moved[0])].get(), childOrder[static_cast<size_t>(moved[1])].get());
    EXPECT_EQ(offered[static_cast<size_t>(moved[1])].get(), childOrder[static_cast<size_t>(moved[0])].get());
    pairs.insert({moved[0], moved[1]});
  }
  EXPECT_GT(pairs.size(), 1u) << "different loads swap different pairs";
}

}  // namespace
