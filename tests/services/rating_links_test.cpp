/*
 * Exercises rating, store and channel links, the link opener and the social SDK through public
 * calls, then checks three records: the captured log, the addresses opened and the calls the SDK
 * saw. Rating tests build the facade and its components with MakeServices and usually step one
 * frame before acting, since the store link is empty until then. Tests that really launch a
 * program first write a shell script and a settings file into the data folder, then ask for the
 * opener and poll for the script's output. SDK answers arrive some frames after the request, so
 * those checks wait with RunUntil.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/web/web_request.h"
#include "platform/content/content_loader.h"
#include "platform/device/application.h"
#include "platform/sdk/android.h"
#include "platform/sdk/review.h"
#include "platform/sdk/social.h"
#include "platform/web/link_opener.h"
#include "services/review_manager.h"
#include "services/social_community_controller.h"
#include "services/social_facebook_controller.h"
#include "tests/services/services_fixture.h"

using Engine::Sdk::Review::ReviewErrorCode;
using Engine::Sdk::Review::ReviewService;
using Engine::Sdk::Social::SocialSdk;
using Engine::Web::LinkOpener;
using OstraMobileAds::CommunityController;
using OstraMobileAds::FacebookController;
using OstraMobileAds::InAppReviewManager;

// Holds plain pointers to components that live on engine objects. They are null until MakeServices
// runs, and each new world needs MakeServices again.
class RatingTest : public TestSupport::ServicesTest {
 protected:
  // The first scene's services object with the links, review and social components, wired to
  // the facade as the scene does it.
  void MakeServices() {
    facade = MakeFacade();
    Engine::GameObject* g = Engine::GameObject::Create("Publisher Services");
    community = g->AddComponent<CommunityController>();
    community->urlYoutube = "https://video.example.org/@maker?sub_confirmation=1";
    // Nothing hands this component to the facade, unlike the community controller, which has to be
    // assigned to it.
    review = g->AddComponent<InAppReviewManager>();
    facade->Communnity = community;
  }
  std::vector<std::string> Opened() { return LinkOpener::Get().opened(); }

  Zelvane::Bridge::BridgeController* facade = nullptr;
  CommunityController* community = nullptr;
  InAppReviewManager* review = nullptr;
};

TEST_F(RatingTest, rateFiresItsCallbackAtOnceThenRunsTheReviewFlow) {
  MakeServices();
  // This frame gives the community component its store link. Without it, the later checks that
  // nothing was opened could pass merely because there was no address to open.
  Step();
  int rewarded = 0;
  facade->RateGame([&] {
    ++rewarded;
    // Before the store has even been asked.
    EXPECT_TRUE(ReviewService::Get().calls().empty());
  });
  // The reward depends on the call alone, not on whether a dialog is ever shown.
  EXPECT_EQ(rewarded, 1);
  EXPECT_TRUE(Logged("=====Rate Success====="));
  // The request is already out when RateGame returns, but the launch needs its answer and so comes
  // in a later frame.
  EXPECT_EQ(ReviewService::Get().calls(), std::vector<std::string>{"RequestReviewFlow"});
  ASSERT_TRUE(RunUntil([] { return ReviewService::Get().dialogsShown() == 1; }, 2)) << LogDump();
  EXPECT_EQ(ReviewService::Get().calls(), (std::vector<std::string>{"RequestReviewFlow", "LaunchReviewFlow 1"}));
  // The flow started: nothing was opened.
  EXPECT_TRUE(Opened().empty());

  // Past the store's quota a launch still succeeds without a dialog, and no store page opens.
  facade->RateGame();
  RunFor(1.0);
  // The number counts launches, so it rises to 2 while the number of dialogs stays at 1.
  EXPECT_EQ(ReviewService::Get().calls().back(), "LaunchReviewFlow 2");
  EXPECT_EQ(ReviewService::Get().dialogsShown(), 1);
  EXPECT_TRUE(Opened().empty());
  // Still 1, because the second RateGame was given no callback and must not reuse the first.
  EXPECT_EQ(rewarded, 1);
}

TEST_F(RatingTest, aReviewRequestThatFailsOpensTheStorePage) {
  for (ReviewErrorCode error : {ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::ErrorRequestingFlow}) {
    SCOPED_TRACE(Engine::Sdk::Review::ReviewErrorCodeName(error));
    // The framework sets up once for each test, not for each pass of a loop. Renewing the world by
    // hand keeps the first error's opened link and recorded call out of the exact comparisons made
    // for the second.
    TearDown();
    SetUp();
    MakeServices();
    ReviewService::Get().settings().requestError = error;
    Step();  // the community component's first frame builds the store link
    facade->RateGame();
    ASSERT_TRUE(RunUntil([&] { return !Opened().empty(); }, 2)) << LogDump();
    EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=" + Engine::Application::identifier()});
    // No launch is recorded, so the store page came from the failed request itself.
    EXPECT_EQ(ReviewService::Get().calls(), std::vector<std::string>{"RequestReviewFlow"});
  }
}

TEST_F(RatingTest, storeLinkBeforeTheFirstFrameOpensNothing) {
  MakeServices();
  EXPECT_EQ(community->url, "");
  // Called on the component directly, which skips the review flow and goes straight to the store
  // link.
  community->RateGame();
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "Unable to open URL, invalid OS"));
  EXPECT_TRUE(Opened().empty());
  Step();
  community->RateGame();
  // The package name is written out here, so this also pins the identifier the test application
  // runs under.
  EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=com.example.roomrenovation"});
}

TEST_F(RatingTest, channelLinkWithAndWithoutCallback) {
  MakeServices();
  Step();
  facade->SubcribeYoutube();
  EXPECT_TRUE(Logged("=====Subcribe Youtube Success====="));
  // The address set in MakeServices must arrive with its query intact.
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://video.example.org/@maker?sub_confirmation=1"});
  EXPECT_TRUE(ReviewService::Get().calls().empty());
  int fired = 0;
  facade->SubcribeYoutube([&] {
    ++fired;
    // The one address present is from the call above without a callback. The second is added only
    // after this lambda returns.
    EXPECT_EQ(Opened().size(), 1u);  // the callback comes before the page opens
  });
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(Opened().size(), 2u);
}

TEST_F(RatingTest, socialWrappersLogFireAndOpenNothing) {
  MakeServices();
  int fired = 0;
  auto count = [&] { ++fired; };
  struct Case {
    std::function<void()> call;
    const char* log;
    int fires;
  };
  // Rows that expect 0 pass no callback, so they show that the wrappers accept being called
  // without one.
  const Case cases[] = {
      {[&] { facade->ShareGame(count); }, "=====Share Success=====", 1},
      {[&] { facade->ShowFacebook(count); }, "=====Show Facebook Success=====", 1},
      {[&] { facade->ShowInstagram(count); }, "=====Show Instagram Success=====", 1},
      {[&] { facade->ShareGame(); }, "=====Share Success=====", 0},
      {[&] { facade->PublishHighScore(42); }, "=====Publish Score:42Success=====", 0},
      {[&] { facade->ShowLeaderBoard(); }, "=====Show Leaderboard success!=====", 0},
      {[&] { facade->Moregames(); }, "=====Show Moregames success!=====", 0},
      {[&] { facade->ShowWebsite(); }, "=====Show Website success!=====", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // Share Success is expected by two rows, so merely finding the text would let the second pass
    // on the first one's line. The count must grow by exactly one for each call.
    size_t before = LoggedCount(c.log);
    fired = 0;
    c.call();
    EXPECT_EQ(LoggedCount(c.log), before + 1);
    EXPECT_EQ(fired, c.fires);
  }
  EXPECT_TRUE(Opened().empty());
}

TEST_F(RatingTest, appInstallationCheck) {
  MakeServices();
  Sdk::Android::CurrentDevice().installedPackages = {"com.maker.puzzle"};
  EXPECT_TRUE(facade->CheckAppInstallation("com.maker.puzzle"));
  // The name must match an installed package; neither an unknown name nor an empty one does.
  EXPECT_FALSE(facade->CheckAppInstallation("com.maker.other"));
  EXPECT_FALSE(facade->CheckAppInstallation(""));
  // No Android side to ask: false, quietly.
  Sdk::Android::CurrentDevice().isAndroid = false;
  // The same package was found a moment ago, so only the platform switch can have changed the
  // answer.
  EXPECT_FALSE(facade->CheckAppInstallation("com.maker.puzzle"));
}

TEST_F(RatingTest, publisherServicesTemplateWiresUp) {
  Engine::GameObject* services = Engine::Instantiate(Engine::ContentLoader::LoadTemplate("Services/PublisherServices"));
  ASSERT_NE(services, nullptr);
  auto* c = services->GetComponent<CommunityController>();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(services->GetComponent<InAppReviewManager>(), nullptr);
  ASSERT_NE(services->GetComponent<FacebookController>(), nullptr);
  // The template's own component must have become the shared instance, with no MakeServices call
  // to create another.
  EXPECT_EQ(InAppReviewManager::Instance.get(), services->GetComponent<InAppReviewManager>());
  // The store link in url is filled in this frame. Checked earlier it would be empty, which
  // IsOpenableLink refuses.
  Step();
  // Every address it opens is one the link opener accepts.
  for (const std::string& url : {c->urlYoutube, c->facebookPage, c->instagramPage, c->url})
    EXPECT_TRUE(Engine::Web::IsOpenableLink(url)) << url;
  c->MoreGame();
  c->OpenFacebook();
  c->OpenInstagram();
  // One address for each call, in call order, so index 0 below belongs to MoreGame.
  ASSERT_EQ(Opened().size(), 3u);
  EXPECT_NE(Opened()[0].find("/store/apps/developer?id="), std::string::npos);
}

// ---- the link opener ---------------------------------------------------------------------------

TEST(LinkOpenerRules, onlyWebAndStoreAddressesWithoutBlanks) {
  // The scheme is matched without regard to case. Shell characters pass, because the address is
  // handed to the launcher as a single argument and no shell reads it.
  for (const char* yes : {"https://example.org/", "HTTP://example.org/a?b=c", "market://details?id=a.b.c",
                          "https://x.example/$(touch${IFS}pwned)"})
    EXPECT_TRUE(Engine::Web::IsOpenableLink(yes)) << yes;
  // Refused are a scheme with nothing behind it, other schemes, a leading dash that a program
  // could take for an option, blanks, control characters and bytes outside ASCII.
  for (const char* no : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "-https://x", "ftp://x/",
                         "https://x/ y", "https://x/\ny", "https://x/\x7f", "intent://x", "https://x/\xc3\xa9"})
    EXPECT_FALSE(Engine::Web::IsOpenableLink(no)) << no;
}

class LinkOpenerTest : public TestSupport::EngineTest {};

TEST_F(LinkOpenerTest, refusedAddressesNeverReachTheSystem) {
  auto& opener = LinkOpener::Get();
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "Refused to open a link"));
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_EQ(opener.launched(), 0);
  // Headless runs do not launch anything unless told to.
  EXPECT_TRUE(opener.Open("https://example.org/"));
  // Open returned true although nothing was started: acceptance and launching are counted
  // separately.
  EXPECT_EQ(opener.launched(), 0);
}

TEST_F(LinkOpenerTest, theAddressIsOneArgumentNotAShellLine) {
  // A stand-in for the system opener that writes down the arguments it was given.
  std::filesystem::path script = dataDir() / "opener.sh";
  std::filesystem::path out = dataDir() / "args.txt";
  // The shell's printf repeats its format for each argument, so the file gets the argument count
  // and then every argument, each closed by a bar. A single argument abc gives "1|abc|".
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << "'\n";
  ::chmod(script.c_str(), 0755);
  // Written before the opener is first asked for in this test. It turns launching on and replaces
  // the system opener with the script.
  std::ofstream(dataDir() / "sdk_settings.json")
      << nlohmann::json{{"links", {{"launch", true}, {"launcher", script.string()}}}}.dump();

  // A shell would split this at the semicolon and the ampersand and run both id substitutions. The
  // blank is written as %20 because a real one would be refused before any launch.
  std::string tricky = "https://x.example/a;touch%20" + (dataDir() / "pwned").string() + "&b=$(id)`id`";
  auto& opener = LinkOpener::Get();
  ASSERT_TRUE(opener.Open(tricky));
  EXPECT_EQ(opener.launched(), 1);
  // Open does not wait for the program it starts, so the output file is polled for up to five
  // seconds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string args;
  while (std::chrono::steady_clock::now() < deadline) {
    // A fresh stream on each pass: a file that is not there yet simply reads as empty, and no
    // error state carries over.
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    args = s.str();
    if (!args.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(args, "1|" + tricky + "|");
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "pwned"));
}

// The game keeps a TLS library it never uses from starting itself; a program it launches gets the
// environment as it was, or that program's own TLS could be left unstarted.
TEST_F(LinkOpenerTest, aLaunchedOpenerDoesNotInheritWhatTheGameSetForItself) {
  // If the variable were set from outside, the launched program would rightly see it and the check
  // for unset would prove nothing.
  ASSERT_EQ(std::getenv("GNUTLS_NO_IMPLICIT_INIT"), nullptr);
  Engine::Web::LeaveUnusedTlsUnstarted();
  ASSERT_NE(std::getenv("GNUTLS_NO_IMPLICIT_INIT"), nullptr);
  std::filesystem::path script = dataDir() / "opener.sh";
  std::filesystem::path out = dataDir() / "env.txt";
  // The dash form substitutes its word only when the variable is absent. A variable passed on but
  // emptied would therefore print nothing instead of unset, and fail the comparison.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"${GNUTLS_NO_IMPLICIT_INIT-unset}\" \"${HOME-none}\" > '"
                        << out.string() << "'\n";
  ::chmod(script.c_str(), 0755);
  std::ofstream(dataDir() / "sdk_settings.json")
      << nlohmann::json{{"links", {{"launch", true}, {"launcher", script.string()}}}}.dump();
  ASSERT_TRUE(LinkOpener::Get().Open("https://example.org/"));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string seen;
  while (seen.empty() && std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    seen = s.str();
    if (seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The rest of the environment still goes along.
  const char* home = std::getenv("HOME");
  // Without a HOME both sides say none, so the test also holds in a bare environment.
  EXPECT_EQ(seen, std::string("unset|") + (home ? home : "none"));
}

// ---- the social SDK ------------------------------------------------------------------------------

class SocialTest : public TestSupport::EngineTest {
 protected:
  FacebookController* MakeController() {
    return Engine::GameObject::Create("Social")->AddComponent<FacebookController>();
  }
};

TEST_F(SocialTest, startsTheSdkAndRestoresTimeWhenTheGameIsShownAgain) {
  FacebookController* fb = MakeController();
  auto& sdk = SocialSdk::Get();
  // Init is issued while the component is being added, before any frame runs; its answer comes
  // later.
  EXPECT_EQ(sdk.calls(), std::vector<std::string>{"Init"});
  ASSERT_TRUE(RunUntil([&] { return sdk.IsInitialized(); }, 1));
  Step();
  EXPECT_EQ(sdk.calls(), (std::vector<std::string>{"Init", "ActivateApp"}));

  Engine::Time::SetTimeScale(0);
  // The argument says whether the game is shown, so false hides it and true brings it back.
  sdk.CoverGame(false);
  Step(2);
  // The scale was 0 already, so this shows only that hiding does not restart time. The return to 1
  // has to come from showing the game again.
  EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0);
  sdk.CoverGame(true);
  Step(2);
  EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1);

  // A later controller finds the SDK started and only activates the app.
  MakeController();
  EXPECT_EQ(sdk.calls().back(), "ActivateApp");
  (void)fb;
}

TEST_F(SocialTest, failedStartIsLogged) {
  // Must be set before the controller exists, since adding it already starts the SDK.
  SocialSdk::Get().settings().initFails = true;
  MakeController();
  ASSERT_TRUE(RunUntil([&] { return Logged("Failed to Initialize the Facebook SDK"); }, 1));
  EXPECT_EQ(SocialSdk::Get().calls(), std::vector<std::string>{"Init"});
}

TEST_F(SocialTest, logInAndShareAnswers) {
  FacebookController* fb = MakeController();
  fb->shareContentUrl = "https://video.example.org/";
  auto& sdk = SocialSdk::Get();
  ASSERT_TRUE(RunUntil([&] { return sdk.IsInitialized(); }, 1));

  struct Case {
    std::string share, postId, log;
  };
  // A successful share logs the post id, or a fixed text when the id is empty. A cancel carries no
  // error text, so its line ends after the colon.
  const Case shares[] = {
      {"ok", "post_77", "post_77"},
      {"ok", "", "Share succeed"},
      {"cancel", "", "Share link Error: "},
      {"error", "", "Share link Error: sharing failed"},
  };
  for (const Case& c : shares) {
    SCOPED_TRACE(c.share + " " + c.postId);
    sdk.settings().share = c.share;
    sdk.settings().postId = c.postId;
    // Only a line logged by this share can end the wait, whatever earlier rows wrote.
    size_t before = LoggedCount(c.log);
    fb->Share();
    ASSERT_TRUE(RunUntil([&] { return LoggedCount(c.log) > before; }, 1)) << LogDump();
  }
  // Two entries for four rows: cancelled and failed shares leave no link behind.
  EXPECT_EQ(sdk.sharedLinks(), (std::vector<std::string>{"https://video.example.org/", "https://video.example.org/"}));

  sdk.settings().login = "cancel";
  fb->Login();
  ASSERT_TRUE(RunUntil([&] { return Logged("Canceled Login"); }, 1));
  sdk.settings().login = "ok";
  // The id is set before the login that reports it; the log line is how the test sees it arrive.
  sdk.settings().userId = "4242";
  fb->Login();
  ASSERT_TRUE(RunUntil([&] { return Logged("4242"); }, 1));
  EXPECT_TRUE(sdk.IsLoggedIn());
}
