// The not-enough popup's remembered option and offer, the reward fly, the toast, the notice panel
// and the instruction bubble.
#include <cmath>

#include "platform/ui/image.h"
#include "room/button_selected.h"
#include "screens/button_select_room.h"
#include "screens/claim_coin.h"
#include "screens/guide.h"
#include "screens/hint_notice.h"
#include "screens/text_notice.h"
#include "screens/ui_ticket_popup.h"
#include "tests/screens/screens_fixture.h"

namespace {

using namespace ScreensTesting;
using namespace Scripts::UI;
using Engine::GameObject;
using Engine::Vector3;

class PopupNoticeTest : public ScreensGame {
 protected:
  UITicketPopup* popup() { return hub()->UITicketPopup(); }
  ButtonSelectRoom* offer(int n) { return Find(Path::Offer(n))->GetComponent<ButtonSelectRoom>(); }
};

TEST_F(PopupNoticeTest, theRememberedOptionIsAHandleAndClosingLetsGoOfIt) {
  Start({3, 0, 0});
  GrantingFacade();
  // An option of the room's option bar: it goes when the room goes.
  GameObject* bar = GameObject::Create("Option");
  auto* option = bar->AddComponent<ButtonSelected>();
  option->bType = ButtonType::Ads;
  popup()->DisplayPanelTicket(true, 1, PopupType::SelectFurniture, CurrencyType::Ticket, nullptr, option, nullptr);
  EXPECT_EQ(popup()->buttonSelected.get(), option);
  Engine::Destroy(bar);
  Run(0.6);
  EXPECT_EQ(popup()->buttonSelected.get(), nullptr);
  // The reward for a destroyed option finds nothing to apply, and nothing breaks.
  popup()->OnButtonClaimClick();
  Run(0.6);
  EXPECT_FALSE(Active(Path::kPopup));

  // Any close lets go of what the popup was opened for.
  GameObject* card = GameObject::Create("Offer");
  auto* room = card->AddComponent<ButtonSelectRoom>();
  popup()->DisplayPanelTicket(true, 500, PopupType::SelectRoom, CurrencyType::Gold, room, nullptr, nullptr);
  EXPECT_EQ(popup()->buttonSelectRoom.get(), room);
  ASSERT_TRUE(TapWhenReady(Path::kClose));
  EXPECT_EQ(popup()->buttonSelectRoom.get(), nullptr);
  EXPECT_EQ(popup()->buttonSelected.get(), nullptr);
  Run(0.6);
  EXPECT_FALSE(Active(Path::kPopup));
  // A quick clean opened later does not take the old offer.
  popup()->DisplayPanelTicket(true, 1, PopupType::QuickClean, CurrencyType::Ticket, nullptr, nullptr, nullptr);
  EXPECT_EQ(popup()->buttonSelectRoom.get(), nullptr);
  popup()->OnButtonClaimClick();
  EXPECT_FALSE(room->taken());
}

TEST_F(PopupNoticeTest, aSecondClaimWhileThePopupClosesDoesNothing) {
  Start({3, 0, 0});
  popup()->DisplayPanelTicket(true, 1, PopupType::QuickClean, CurrencyType::Ticket, nullptr, nullptr, nullptr);
  Run(0.6);
  popup()->OnButtonClaimClick();
  EXPECT_FALSE(popup()->IsOpen());
  Engine::Transform* toast = Find(Path::kToast)->transform();
  Run(0.3);
  ASSERT_GT(toast->localScale().x, 0.9f);
  // The toast would restart from nothing if the press counted again.
  popup()->OnButtonClaimClick();
  EXPECT_GT(toast->localScale().x, 0.9f);
}

TEST_F(PopupNoticeTest, aNewToastReplacesTheRunningOneAtOnce) {
  Start({3, 0, 0});
  TextNotice* notice = TextNotice::instance();
  notice->ActiveNotice("First");
  Run(0.8);
  Engine::Transform* t = Find(Path::kToast)->transform();
  EXPECT_GT(t->localPosition().y, 10.0f);
  notice->ActiveNotice("Ad is not ready!");
  EXPECT_EQ(TextAt(Path::kToast), "Ad is not ready!");
  EXPECT_FLOAT_EQ(t->localPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(t->localScale().x, 0.0f);
  Run(1.45);
  EXPECT_NEAR(t->localPosition().y, 200.0f, 1.0f);
  EXPECT_TRUE(Active(Path::kToast));
  Run(0.4);
  EXPECT_FALSE(Active(Path::kToast));
}

TEST_F(PopupNoticeTest, aNoticeShownAgainRestartsItsThreeSeconds) {
  Start({3, 0, 0});
  HintNotice* notice = HintNotice::instance();
  const std::string panel = "Canvas/HintNotice/PnlHintNotice";
  notice->ShowNotice("Pack old stuff into box");
  Run(0.3);
  ASSERT_TRUE(Active(panel));
  EXPECT_NEAR(Find(panel)->transform()->localScale().x, 1.0f, 1e-3f);
  Run(2);
  notice->ShowNotice("Should be somewhere else");
  EXPECT_EQ(TextAt(panel + "/Txt"), "Should be somewhere else");
  Run(2.5);
  EXPECT_TRUE(Active(panel));
  Run(1);
  EXPECT_FALSE(Active(panel));
}

TEST_F(PopupNoticeTest, theBubbleSwapsItsTextAndHidesThreeSecondsAfterGrowing) {
  Start({3, 0, 0});
  Guide* guide = hub()->UIGuide();
  guide->Show("Pack old stuff into box", 0);
  Run(0.6);
  Engine::Transform* bubble = guide->guide.get();
  EXPECT_NEAR(bubble->localScale().x, 1.0f, 1e-3f);
  guide->Show("Remove old furniture", 0);
  Run(0.2);
  // It narrows first, with the old text still on it.
  EXPECT_LT(bubble->localScale().x, 1.0f);
  EXPECT_EQ(TextAt(Path::kGuide + "/Text"), "Pack old stuff into box");
  Run(0.2);
  EXPECT_EQ(TextAt(Path::kGuide + "/Text"), "Remove old furniture");
  Run(0.5);
  EXPECT_NEAR(bubble->localScale().x, 1.0f, 1e-3f);
  // Grown 0.8 s after the call; the shrink starts 3 s later and takes 0.5 s.
  Run(2.6);
  EXPECT_NEAR(bubble->localScale().x, 1.0f, 1e-3f);
  Run(0.9);
  EXPECT_NEAR(bubble->localScale().x, 0.0f, 1e-3f);
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
}

TEST_F(PopupNoticeTest, theFlyTakesAsManyCoinsAsTheAmountAndHintsGoToTheTicketCounter) {
  Start({3, 0, 0});
  ClaimCoin* fly = ClaimCoin::instance();
  Run(0.1);
  struct Case {
    int amount;
    size_t flying;
  } cases[] = {{3, 3}, {25, 10}};
  for (const auto& c : cases) {
    GameObject* copy = fly->Claim(Find(Path::kPlay)->transform(), ClaimType::Coin, nullptr, Vector3(0), nullptr,
                                  nullptr, c.amount);
    ASSERT_NE(copy, nullptr);
    Run(1.2);
    size_t popped = 0;
    for (Engine::Transform* child : copy->transform()->children())
      if (child->gameObject()->GetComponent<Engine::Image>() && child->localScale().x > 0.5f) ++popped;
    EXPECT_EQ(popped, c.flying) << c.amount;
    EXPECT_EQ(copy->GetComponentInChildren<Engine::Text>(true)->text(), "+" + std::to_string(c.amount));
    Engine::Destroy(copy);
    Run(1);
  }

  // A hint reward flies to the ticket counter, like tickets.
  GameObject* copy = fly->Claim(Find(Path::kPlay)->transform(), ClaimType::Hint, nullptr, Vector3(0), nullptr, nullptr, 1);
  Engine::Transform* coin = copy->transform()->GetChild(0);
  Vector3 ticket = Find("Canvas/TopBar/CurrencyGroup/Ticket/TicketIcon")->transform()->position();
  Vector3 gold = Find("Canvas/TopBar/CurrencyGroup/Gold/CoinIcon")->transform()->position();
  float start = glm::length(coin->position() - ticket);
  float nearestTicket = 1e9f, nearestGold = 1e9f;
  for (int frame = 0; frame < 100; ++frame) {
    Run(1.0 / 60);
    nearestTicket = std::min(nearestTicket, glm::length(coin->position() - ticket));
    nearestGold = std::min(nearestGold, glm::length(coin->position() - gold));
  }
  // Frames sample the end of an accelerating flight: it gets within a tenth of the way.
  EXPECT_LT(nearestTicket, start * 0.1f);
  EXPECT_GT(nearestGold, nearestTicket * 2);
}

}  // namespace
