// Buying a room on room selection: gold, ticket, the not-enough popup and its rewarded
// advertisement, the restore points, and which slots the offers take.
#include "room/room.h"
#include "screens/button_select_room.h"
#include "screens/ui_ticket_popup.h"
#include "tests/screens/screens_fixture.h"

namespace {

using namespace ScreensTesting;
using Scripts::Level;

// Each test fixes level, gold and tickets through Start, opens room selection and then compares
// the manager's state with the offer it tapped. The level decides the price row, which is why the
// tests stay on levels 3 and 6, whose rows are known.
class RoomPurchaseTest : public ScreensGame {
 protected:
  // The offered entry of a slot (1 to 3).
  Level* Offered(int slot) {
    // Gives null when the slot's object or its button component is missing. Callers fetch the
    // entry before tapping, so it can still be compared once the offers have left the screen.
    Engine::GameObject* g = Find(Path::Offer(slot));
    auto* b = g ? g->GetComponent<Scripts::UI::ButtonSelectRoom>() : nullptr;
    return b ? b->_room : nullptr;
  }
  // Both halves are needed: the chosen entry must be the current room and its object must exist in
  // the scene.
  bool Loaded(Level* level) { return m()->currentRoom == level && static_cast<bool>(m()->currentLevelObject); }
};

// Level 3's row prices its offers 500, "0" (an advertisement room) and 800.
TEST_F(RoomPurchaseTest, goldBuysARoomAndSetsBothRestorePoints) {
  // The second case pays with exactly the price: 500 - 500 = 0 must still count as enough gold.
  struct Case {
    int gold, after;
  } cases[] = {{800, 300}, {500, 0}};
  for (const auto& c : cases) {
    // Restarting the fixture by hand gives each case a fresh app and data folder. TearDown accepts
    // an app that was never started, as in the first pass.
    TearDown();
    SetUp();
    Start({3, c.gold, 0});
    ASSERT_TRUE(OpenRoomSelection());
    Level* offered = Offered(1);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(TextAt(Path::Buy(1) + "/Price"), "500");
    ASSERT_TRUE(Tap(Path::Buy(1)));
    // The tap settles the payment at once, so these values are read before any more frames are
    // run; only the loading is delayed.
    EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), c.gold) << c.gold;
    EXPECT_EQ(m()->Gold(), c.after) << c.gold;
    EXPECT_EQ(m()->goldAfterBuyNewRoom, c.after) << c.gold;
    // The room loads once the price has flown and the offers have slid away.
    Run(2.3);
    // Together with the next wait this bounds the delay: not loaded 2.3 seconds after the tap,
    // loaded at most 4 seconds later.
    EXPECT_FALSE(Loaded(offered));
    ASSERT_TRUE(RunUntil([&] { return Loaded(offered); }, 4)) << c.gold;
    EXPECT_TRUE(Active(Path::kPnlInGame));
    EXPECT_FALSE(Active(Path::kPnlSelectRoom));
    EXPECT_EQ(TextAt(Path::kGoldCount), std::to_string(c.after));
    EXPECT_EQ(m()->Gold(), c.after);
  }
}

// The price text "0" stands for one ticket here: 2 tickets become 1. Since no gold moves, both
// restore points must equal the untouched 777.
TEST_F(RoomPurchaseTest, anAdvertisementRoomTakesOneTicketAndNoGold) {
  Start({3, 777, 2});
  ASSERT_TRUE(OpenRoomSelection());
  EXPECT_EQ(TextAt(Path::Buy(2) + "/Price"), "0");
  EXPECT_TRUE(Active(Path::Buy(2) + "/IconTicket"));
  EXPECT_FALSE(Active(Path::Buy(2) + "/IconCoin"));
  Level* offered = Offered(2);
  ASSERT_TRUE(Tap(Path::Buy(2)));
  EXPECT_EQ(m()->Ticket(), 1);
  EXPECT_EQ(m()->Gold(), 777);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), 777);
  EXPECT_EQ(m()->goldAfterBuyNewRoom, 777);
  ASSERT_TRUE(RunUntil([&] { return Loaded(offered); }, 3));
  EXPECT_EQ(TextAt(Path::kTicketCount), "1");
}

TEST_F(RoomPurchaseTest, shortGoldOpensThePopupAndWithoutAnAdvertisementNothingIsTaken) {
  // 120 is below slot 1's price of 500. GrantingFacade is left out on purpose, and Start sets both
  // networks' fill to 0, so the claim finds no advertisement.
  Start({3, 120, 0});
  ASSERT_TRUE(OpenRoomSelection());
  ASSERT_TRUE(Tap(Path::Buy(1)));
  ASSERT_TRUE(Until(Path::kPopup, 1));
  EXPECT_TRUE(Active(Path::kPopup + "/Popup/Title/TitleSelectRoom"));
  EXPECT_FALSE(Active(Path::kPopup + "/Popup/Title/TitleQuickClean"));
  EXPECT_TRUE(Active(Path::kPopup + "/Popup/Button/GoldPlate"));
  EXPECT_FALSE(Active(Path::kPopup + "/Popup/Button/TicketPlate"));
  EXPECT_EQ(TextAt(Path::kPopup + "/Popup/Button/GoldPlate/GoldPrice"), "500");
  EXPECT_EQ(m()->Gold(), 120);
  ASSERT_TRUE(TapWhenReady(Path::kClaim));
  // No advertisement is loaded: a word, and the popup goes.
  EXPECT_TRUE(Active(Path::kToast));
  EXPECT_EQ(TextAt(Path::kToast), "Ad is not ready!");
  Run(1);
  EXPECT_FALSE(Active(Path::kPopup));
  // Four more seconds give a delayed load the chance to show up before the room is checked as
  // absent.
  Run(4);
  EXPECT_FALSE(m()->currentLevelObject);
  EXPECT_EQ(m()->Gold(), 120);
  EXPECT_TRUE(Active(Path::kPnlSelectRoom));
}

TEST_F(RoomPurchaseTest, aGrantedAdvertisementBuysTheRoomTheGoldCouldNot) {
  Start({3, 120, 0});
  // Must follow Start, because it looks up or creates an object in the running game. From here a
  // claim is granted at once, so the checks after the tap need no wait.
  GrantingFacade();
  ASSERT_TRUE(OpenRoomSelection());
  Level* offered = Offered(3);
  ASSERT_TRUE(Tap(Path::Buy(3)));
  ASSERT_TRUE(TapWhenReady(Path::kClaim));
  // Taken as if paid by ticket: both restore points hold the gold of now, and nothing is paid.
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), 120);
  EXPECT_EQ(m()->goldAfterBuyNewRoom, 120);
  EXPECT_EQ(m()->Gold(), 120);
  ASSERT_TRUE(RunUntil([&] { return Loaded(offered); }, 3));
  EXPECT_FALSE(Active(Path::kPopup));
}

TEST_F(RoomPurchaseTest, anAdvertisementRoomWithoutATicketGoesThroughThePopup) {
  Start({3, 50, 0});
  GrantingFacade();
  ASSERT_TRUE(OpenRoomSelection());
  Level* offered = Offered(2);
  ASSERT_TRUE(Tap(Path::Buy(2)));
  ASSERT_TRUE(Until(Path::kPopup, 1));
  EXPECT_TRUE(Active(Path::kPopup + "/Popup/Button/TicketPlate"));
  EXPECT_EQ(TextAt(Path::kPopup + "/Popup/Button/TicketPlate/TicketPrice"), "1");
  ASSERT_TRUE(TapWhenReady(Path::kClaim));
  // The count stays at 0: the granted advertisement replaces the ticket, neither leaving one over
  // nor taking the count to -1.
  EXPECT_EQ(m()->Ticket(), 0);
  ASSERT_TRUE(RunUntil([&] { return Loaded(offered); }, 3));
}

TEST_F(RoomPurchaseTest, aPaidOfferDoesNotPayAgainWhileItLeaves) {
  Start({3, 2000, 3});
  ASSERT_TRUE(OpenRoomSelection());
  auto* priced = Find(Path::Offer(1))->GetComponent<Scripts::UI::ButtonSelectRoom>();
  auto* ads = Find(Path::Offer(2))->GetComponent<Scripts::UI::ButtonSelectRoom>();
  // Calling the handlers directly skips the finger and its input checks, so the offers themselves
  // have to refuse the repeats. Only one charge may land: 2000 - 500 = 1500, where a second would
  // leave 1000.
  priced->OnSelectedButtonClick();
  priced->OnSelectedButtonClick();
  ads->OnSelectedButtonClick();  // the screen is already on its way into the first room
  Run(1);
  priced->OnSelectedButtonClick();
  EXPECT_EQ(m()->Gold(), 1500);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), 2000);
  EXPECT_EQ(m()->Ticket(), 3);
}

TEST_F(RoomPurchaseTest, offersTakeTheirSlotsAndPricesByCount) {
  // Level 6's row: 800, 950 and "0".
  struct Case {
    std::vector<int> open;         // rooms of the design list not done
    // A single offer sits in the middle slot, two fill slots 1 and 2, and three fill them all.
    std::vector<bool> shown;       // slots 1 to 3
    // Prices follow the order of the offers, not the slot number: a lone offer in slot 2 shows the
    // first price, 800.
    std::vector<std::string> price;
  } cases[] = {
      {{5}, {false, true, false}, {"", "800", ""}},
      {{2, 5}, {true, true, false}, {"800", "950", ""}},
      {{0, 3, 4}, {true, true, true}, {"800", "950", "0"}},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Start({6, 0, 0});
    // Marks every room outside the open list as done. This has to happen before room selection
    // opens and picks its offers.
    for (size_t i = 0; i < m()->levels.size(); ++i)
      m()->levels[i].done = std::find(c.open.begin(), c.open.end(), static_cast<int>(i)) == c.open.end();
    ASSERT_TRUE(OpenRoomSelection()) << c.open.size();
    std::vector<Level*> offered;
    for (int slot = 1; slot <= 3; ++slot) {
      EXPECT_EQ(Active(Path::Offer(slot)), c.shown[slot - 1]) << c.open.size() << " rooms, slot " << slot;
      if (!c.shown[slot - 1]) continue;
      EXPECT_EQ(TextAt(Path::Buy(slot) + "/Price"), c.price[slot - 1]) << c.open.size() << " rooms, slot " << slot;
      offered.push_back(Offered(slot));
    }
    // Every offer is a room not yet done, none twice.
    ASSERT_EQ(offered.size(), c.open.size());
    for (Level* l : offered) {
      ASSERT_NE(l, nullptr);
      EXPECT_FALSE(l->done);
      EXPECT_EQ(std::count(offered.begin(), offered.end(), l), 1);
    }
    // With one or two open rooms the offers are checked in list order. With three, only membership
    // and uniqueness are checked, so their order is left free.
    if (c.open.size() == 1) {
      EXPECT_EQ(offered[0], &m()->levels[5]);
    } else if (c.open.size() == 2) {
      EXPECT_EQ(offered[0], &m()->levels[2]);
      EXPECT_EQ(offered[1], &m()->levels[5]);
    }
  }
}

}  // namespace
