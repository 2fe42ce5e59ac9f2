/*
 * Checks when the connection-error panel covers the screen, using the real manager and facade with
 * a resolver that obeys one shared flag. A check ends in the manager's connect or disconnect
 * event; the panel listens to both and shows or hides itself, on going offline also weighing the
 * stored player level and the facade's requirement. Tests create the manager themselves, after
 * storing the level they need, because its first check follows a second later.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/prefs/player_prefs.h"
#include "services/ui_connection_error.h"
#include "tests/services/services_fixture.h"

using Engine::PlayerPrefs;

class ConnectionPanelTest : public TestSupport::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The lambda copies the shared pointer instead of capturing the fixture, so look-up threads
    // share ownership of the flag they read.
    Engine::Web::HostResolver::Get().UseStandIn([online = online](const std::string&) {
      Engine::Web::LookupResult r;
      r.resolved = online->load();
      if (!r.resolved) r.error = "Temporary failure in name resolution";
      return r;
    });
    facade = MakeFacade();
    MakeClock()->urls.assign(5, "https://localhost");
    Engine::GameObject* canvas = Engine::GameObject::Create("Canvas");
    Engine::GameObject* panelObject = Engine::GameObject::Create("ConnectionError");
    panelObject->transform()->SetParent(canvas->transform());
    Engine::GameObject* dialogObject = Engine::GameObject::Create("Dialog");
    dialogObject->transform()->SetParent(panelObject->transform());
    panelObject->SetActive(false);
    // The component sits on the canvas, not on the object it shows and hides, so it stays active
    // while the panel is hidden.
    panel = canvas->AddComponent<Mirel::UIConnectionError>();
    panel->pnlConnectionError = panelObject;
    panel->dialog = dialogObject->transform();
  }
  void MakeManager() {
    manager = Engine::GameObject::Create("Connect Internet Manager")->AddComponent<ConnectInternetManager>();
  }
  int Checks() { return static_cast<int>(LoggedCount("wifiStatus: ")); }
  bool WaitChecks(int n) { return Pump([&] { return Checks() >= n; }); }
  bool Shown() { return panel->pnlConnectionError->activeSelf(); }

  std::shared_ptr<std::atomic<bool>> online = std::make_shared<std::atomic<bool>>(false);
  Zelvane::Bridge::BridgeController* facade = nullptr;
  Mirel::UIConnectionError* panel = nullptr;
  ConnectInternetManager* manager = nullptr;
};

TEST_F(ConnectionPanelTest, coversTheScreenWhileOfflineFromTheConfiguredLevel) {
  PlayerPrefs::SetInt("PlayerData.Level", 2);
  Step(3);  // the panel waits for the manager before it listens
  MakeManager();
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_TRUE(Shown());
  // The dialog is punched and settles back to its size.
  Step(2);
  // Two frames in, the punch is under way and the scale differs from 1; after half a second it
  // must be back at exactly 1.
  EXPECT_NE(panel->dialog->localScale(), Engine::Vector3(1, 1, 1));
  RunFor(0.5);
  EXPECT_EQ(panel->dialog->localScale(), Engine::Vector3(1, 1, 1));

  // The network returns; the retry button finds it and the panel goes.
  online->store(true);
  panel->OnClickButtonTryAgain();
  ASSERT_TRUE(WaitChecks(2));
  EXPECT_FALSE(Shown());
}

TEST_F(ConnectionPanelTest, repeatedOfflineChecksLeaveTheDialogItsSize) {
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  MakeManager();
  ASSERT_TRUE(WaitChecks(1));
  // Only three frames pass between checks, so a new punch can begin before the last one settles.
  // One that took the current scale as its base would leave the dialog at a wrong size. The totals
  // awaited are 2, 3 and 4.
  for (int i = 0; i < 3; ++i) {
    Step(3);
    manager->Check();
    ASSERT_TRUE(WaitChecks(2 + i));
  }
  RunFor(0.5);
  EXPECT_EQ(panel->dialog->localScale(), Engine::Vector3(1, 1, 1));
  EXPECT_TRUE(Shown());
}

TEST_F(ConnectionPanelTest, belowTheLevelOrWithoutTheRequirementNothingShows) {
  struct Case {
    int level;
    bool require;
  };
  // Each case breaks one condition: level 1 is too low although the network is required, and level
  // 5 is enough but nothing requires the network.
  for (Case c : {Case{1, true}, Case{5, false}}) {
    SCOPED_TRACE(c.level);
    TearDown();
    SetUp();
    PlayerPrefs::SetInt("PlayerData.Level", c.level);
    facade->SetInternetRequire(c.require);
    MakeManager();
    ASSERT_TRUE(WaitChecks(1));
    // Confirms the check really ended offline; otherwise a hidden panel would prove nothing.
    EXPECT_FALSE(manager->isOnline);
    EXPECT_FALSE(Shown());
  }
  // Nothing stored reads as level 1, below the default level 2.
  TearDown();
  SetUp();
  MakeManager();
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_FALSE(Shown());
  // Remote configuration lowers the level: the next offline check shows it.
  facade->SetLevelCheckInternet(1);
  manager->Check();
  ASSERT_TRUE(WaitChecks(2));
  EXPECT_TRUE(Shown());
}

TEST_F(ConnectionPanelTest, aDestroyedPanelStopsListening) {
  MakeManager();
  Step(2);
  EXPECT_EQ(manager->onConnectInternet.listenerCount(), 1);
  EXPECT_EQ(manager->onDisconnectInternet.listenerCount(), 1);
  // The panel component belongs to the canvas object, which goes here while the manager lives on,
  // so its listeners have to be removed with it.
  Engine::Destroy(panel->gameObject());
  Step();
  EXPECT_EQ(manager->onConnectInternet.listenerCount(), 0);
  EXPECT_EQ(manager->onDisconnectInternet.listenerCount(), 0);
  ASSERT_TRUE(WaitChecks(1));  // and a check after it finds nothing to call
}
