// The consent step and the consent form it shows: every path ends in one completion, and only a
// dismissal without an error records consent.
#include <gtest/gtest.h>

#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui.h"
#include "services/cmp.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using namespace Engine::Sdk::Consent;
using Pindle::CMP;

class ConsentTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1080, 1920);
    // Short delays let the update, the form's loading and its dismissal all finish well within the
    // 3 s that the table test runs.
    info().settings().latency = 0.2;
    info().settings().dismissDelay = 0.5;
  }
  void TearDown() override {
    // Reachability is set through a static call and not on a test object, so it is put back here
    // and a test that went offline does not pass that on.
    Application::SetInternetReachability(Application::NetworkReachability::ReachableViaLocalAreaNetwork);
    EngineTest::TearDown();
  }

  ConsentInformation& info() { return ConsentInformation::Get(); }

  // A consent step whose completion is counted.
  CMP* MakeStep() {
    CMP* cmp = GameObject::Create("CMP")->AddComponent<CMP>();
    // Attached before a frame runs, because a step that finds consent already recorded completes
    // on its very first frame.
    cmp->consentCallback.AddListener([this] { ++completions; });
    return cmp;
  }

  void TapCentre(GameObject* g) {
    Vector2 p = RectTransformUtility::ScreenCenter(g->rectTransform());
    // Press and release fall in separate frames, so the input system sees a full tap.
    InputSystem::Get().FeedPointerDown(0, p);
    Step();
    InputSystem::Get().FeedPointerUp(0, p);
    Step();
  }

  // Adds up over all the steps a test makes, and keeps its value when a test calls TearDown and
  // SetUp itself.
  int completions = 0;
};

TEST_F(ConsentTest, everyPathEndsInOneCompletionAndOnlyAnAnswerRecordsConsent) {
  struct Case {
    const char* name;
    bool stored, offline, updateFails, loadFails, showFails;
    Dismissal dismissal;
    bool recorded;
    std::vector<std::string> calls;
    const char* errorLog;  // logged at error level, or null
  };
  const std::string update = "Update tagForUnderAgeOfConsent=false";
  // Read each row as the settings, then the way the form is dismissed, then the results. Declining
  // is recorded just as accepting is, because both are answers. The calls show how far a path got:
  // a load failure stops after LoadForm and never reaches Show. With no network the update is
  // still called, and it is the one to fail.
  const std::vector<Case> cases = {
      {"recorded earlier", true, false, false, false, false, Dismissal::Accept, true, {}, nullptr},
      {"no network", false, true, false, false, false, Dismissal::Accept, false, {update},
       "Consent information update failed"},
      {"update fails", false, false, true, false, false, Dismissal::Accept, false, {update},
       "Consent information update failed"},
      {"load fails", false, false, false, true, false, Dismissal::Accept, false, {update, "LoadForm"},
       "Consent form failed to load"},
      {"show fails", false, false, false, false, true, Dismissal::Accept, false, {update, "LoadForm", "Show"},
       "Consent form dismissed with an error"},
      {"accepted", false, false, false, false, false, Dismissal::Accept, true, {update, "LoadForm", "Show", "Consent"},
       nullptr},
      {"declined", false, false, false, false, false, Dismissal::Decline, true,
       {update, "LoadForm", "Show", "DoNotConsent"}, nullptr},
      {"dismissed with an error", false, false, false, false, false, Dismissal::Error, false,
       {update, "LoadForm", "Show", "DismissError"}, "Consent form dismissed with an error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The cases share one fixture object, so the counter has to start again for the exact count of
    // 1 to hold.
    completions = 0;
    if (c.stored) PlayerPrefs::SetInt("googleconsent", 1);
    if (c.offline) Application::SetInternetReachability(Application::NetworkReachability::NotReachable);
    ConsentSettings& s = info().settings();
    s.updateFails = c.updateFails;
    s.loadFails = c.loadFails;
    s.showFails = c.showFails;
    s.dismiss = c.dismissal;
    CMP* cmp = MakeStep();
    Step();
    if (c.stored) {
      EXPECT_EQ(completions, 1) << "on the first frame";
    }
    RunFor(3);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(cmp->finished());
    // A path without an answer must leave no key at all, since the key's presence is what makes
    // later launches skip the form.
    EXPECT_EQ(PlayerPrefs::HasKey("googleconsent"), c.recorded);
    if (c.recorded) {
      EXPECT_EQ(PlayerPrefs::GetInt("googleconsent"), 1);
    }
    EXPECT_EQ(info().calls(), c.calls);
    if (c.errorLog) {
      EXPECT_TRUE(LoggedAt(LogLevel::Error, c.errorLog)) << LogDump();
    } else {
      // The expected error messages all begin with this word, so its absence covers the lot.
      EXPECT_FALSE(LoggedAt(LogLevel::Error, "Consent")) << LogDump();
    }
    EXPECT_EQ(GameObject::Find("Consent Form"), nullptr);
  }
}

TEST_F(ConsentTest, aLaterLaunchAfterTheAnswerSkipsTheForm) {
  MakeStep();
  RunFor(2);
  ASSERT_TRUE(PlayerPrefs::HasKey("googleconsent"));
  // The call list keeps growing within a test. An unchanged size after the second step proves that
  // it asked the consent service nothing.
  size_t callsBefore = info().calls().size();
  completions = 0;
  // A second step in the same session plays the later launch: what it shares with the first is the
  // stored answer.
  MakeStep();
  Step();
  EXPECT_EQ(completions, 1);
  RunFor(2);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(info().calls().size(), callsBefore);
}

TEST_F(ConsentTest, aFailedFirstLaunchAsksAgainOnTheNext) {
  Application::SetInternetReachability(Application::NetworkReachability::NotReachable);
  MakeStep();
  RunFor(1);
  ASSERT_EQ(completions, 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("googleconsent"));
  Application::SetInternetReachability(Application::NetworkReachability::ReachableViaLocalAreaNetwork);
  MakeStep();
  RunFor(2);
  // One completion from each step; the failed one stored nothing, so the second asked again and
  // got its answer.
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(PlayerPrefs::HasKey("googleconsent"));
}

TEST_F(ConsentTest, theFormWaitsForTheConsentButtonOnItsOwnCanvasAboveTheGame) {
  info().settings().dismiss = Dismissal::Manual;
  GameObject* game = GameObject::Create("Game Canvas", true);
  game->AddComponent<Canvas>()->sortingOrder = 100;
  bool gameTapped = false;
  GameObject* play = GameObject::Create("Play", true);
  play->transform()->SetParent(game->transform(), false);
  // The button fills the 1080 x 1920 screen, so a tap that fell through the form anywhere would
  // set gameTapped.
  play->rectTransform()->SetSizeDelta({1080, 1920});
  play->AddComponent<Image>();
  play->AddComponent<Button>()->onClick().AddListener([&] { gameTapped = true; });
  MakeStep();
  // 10 s is far beyond the 0.5 s dismissal delay, which shows that a manual form waits for the
  // player.
  RunFor(10);
  EXPECT_EQ(completions, 0);
  GameObject* form = GameObject::Find("Consent Form");
  ASSERT_NE(form, nullptr);
  Canvas* canvas = form->GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->isRootCanvas());
  EXPECT_GT(canvas->sortingOrder, 100);
  ASSERT_NE(GameObject::Find("Consent Form/Dialog/Do not consent"), nullptr);
  GameObject* consent = GameObject::Find("Consent Form/Dialog/Consent");
  ASSERT_NE(consent, nullptr);
  TapCentre(consent);
  EXPECT_FALSE(gameTapped);  // the form takes the tap, not the game behind it
  Step(2);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("googleconsent"), 1);
  EXPECT_EQ(GameObject::Find("Consent Form"), nullptr);
  EXPECT_EQ(info().consentStatus(), ConsentStatus::Obtained);
}

TEST_F(ConsentTest, aFormThatGoesAwayUnansweredStillEndsTheStep) {
  info().settings().dismiss = Dismissal::Manual;
  MakeStep();
  RunFor(2);
  GameObject* form = GameObject::Find("Consent Form");
  ASSERT_NE(form, nullptr);
  // Nobody answered, so the step must treat the loss of the form as an error: it completes once
  // and records nothing.
  Destroy(form);
  RunFor(0.5);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("googleconsent"));
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "Consent form dismissed with an error")) << LogDump();
}

TEST_F(ConsentTest, aStepGoneBeforeTheAnswerIsLeftAlone) {
  CMP* cmp = MakeStep();
  Step();
  // One frame in, the update's reply is still outstanding. The 3 s that follow let late replies
  // arrive, and they must neither complete the destroyed step nor store an answer.
  Destroy(cmp->gameObject());
  RunFor(3);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("googleconsent"));
}

TEST_F(ConsentTest, theFormNeedsAnUpdateFirstAndShowsOnce) {
  std::optional<FormError> loadError;
  // Tells a callback that never ran from one that ran without an error, as loadError is empty in
  // both cases.
  bool loaded = false;
  info().LoadForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
    loaded = true;
    loadError = e;
    EXPECT_EQ(f, nullptr);
  });
  RunFor(0.5);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loadError);
  EXPECT_EQ(loadError->errorCode, kInvalidOperation);

  std::shared_ptr<ConsentForm> form;
  info().Update({}, [](std::optional<FormError> e) { EXPECT_FALSE(e); });
  RunFor(0.5);
  EXPECT_EQ(info().consentStatus(), ConsentStatus::Required);
  info().LoadForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
    EXPECT_FALSE(e);
    form = f;
  });
  RunFor(0.5);
  ASSERT_TRUE(form);
  int dismissals = 0;
  std::optional<FormError> second;
  form->Show([&](std::optional<FormError> e) {
    ++dismissals;
    EXPECT_FALSE(e);
  });
  // The second Show comes while the first is still open. It is refused through its own callback
  // and must not disturb the first, which still ends once and without an error.
  form->Show([&](std::optional<FormError> e) { second = e; });
  RunFor(1);
  EXPECT_EQ(dismissals, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->errorCode, kInvalidOperation);
}
