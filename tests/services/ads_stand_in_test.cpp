// The ad SDK stand-ins themselves: their settings, their answers at later frames, and the
// placeholder ads they draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/input/input.h"
#include "platform/render/overlay.h"
#include "platform/render/software_painter.h"
#include "platform/ui/ui.h"
#include "tests/services/ads_fixture.h"

using Engine::Sdk::AdPlaceholder;
using Engine::Sdk::LoadOutcome;
using Engine::Sdk::Mediation;
using Engine::Sdk::SecondNetwork;

namespace {

// Compares the three colour channels and leaves alpha out; 0.06 is about 15 of 255 levels.
bool Near(const Engine::Color& a, const Engine::Color& b, float tolerance = 0.06f) {
  return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance;
}

}  // namespace

class AdStandInTest : public TestSupport::ServicesTest {
 protected:
  void WriteSettings(const nlohmann::json& j) { std::ofstream(dataDir() / "sdk_settings.json") << j.dump(); }
  // The whole overlay pass (the interface included) drawn into a picture of the screen.
  std::unique_ptr<Engine::Texture2D> Draw() {
    Engine::Canvas::ForceUpdateCanvases();
    // The picture has the size of the screen, so its pixel coordinates are screen coordinates, and
    // it starts opaque black, the colour a spot keeps if nothing is drawn there.
    auto target =
        std::make_unique<Engine::Texture2D>(Engine::Screen::width(), Engine::Screen::height(), Engine::Color(0, 0, 0, 1));
    Engine::SoftwarePainter painter(*target);
    Engine::OverlayRegistry::Get().DrawAll(painter);
    return target;
  }
};

TEST_F(AdStandInTest, settingsComeFromTheDataFolderThenTheEnvironment) {
  // Three layers meet here: a value for the whole network, an override for one format, and a
  // scripted list of outcomes that is used up before the chances count.
  WriteSettings({{"mediation",
                  {{"latency", 0},
                   {"fill", 0},
                   {"revenue", 0.5},
                   {"network", "Test Exchange"},
                   {"formats", {{"rewarded", {{"fill", 1}, {"reward_order", "after_close"}}}}},
                   {"load_outcomes", {{"interstitial", {"fill"}}}}}},
                 {"second_network", {{"native_images", 2}, {"show_seconds", 9}}},
                 {"ad_placeholder", {{"close", "button"}, {"auto_close_after", 3}}}});
  setenv("RR_MEDIATION_SHOW_SECONDS", "7", 1);
  setenv("RR_ADS_CLOSE", "auto", 1);
  // The first Get() calls have to fall between setting and clearing the variables, since that is
  // when they are read. Clearing them at once keeps them from the cases that follow.
  auto& m = Mediation::Get();
  auto& sn = SecondNetwork::Get();
  auto& p = AdPlaceholder::Get();
  unsetenv("RR_MEDIATION_SHOW_SECONDS");
  unsetenv("RR_ADS_CLOSE");

  EXPECT_DOUBLE_EQ(m.outcomes().behaviour("interstitial").fill, 0);
  EXPECT_DOUBLE_EQ(m.outcomes().behaviour("rewarded").fill, 1);
  EXPECT_TRUE(m.outcomes().behaviour("rewarded").rewardAfterClose);
  EXPECT_FALSE(m.outcomes().behaviour("interstitial").rewardAfterClose);
  EXPECT_DOUBLE_EQ(m.outcomes().behaviour("banner").revenue, 0.5);
  EXPECT_DOUBLE_EQ(m.outcomes().behaviour("app_open").showSeconds, 7) << "the environment wins";
  EXPECT_EQ(m.settings().network, "Test Exchange");
  EXPECT_EQ(sn.settings().nativeImages, 2);
  EXPECT_DOUBLE_EQ(sn.outcomes().behaviour("interstitial").showSeconds, 9);
  EXPECT_EQ(p.settings().close, AdPlaceholder::CloseMode::Auto);
  EXPECT_DOUBLE_EQ(p.settings().autoCloseAfter, 3);

  // The scripted outcome comes first, then the chances.
  m.SetSdkKey("key");
  m.InitializeSdk();
  RunFor(0.5);
  std::vector<std::string> answers;
  m.Interstitial.OnAdLoadedEvent.AddListener([&](std::string, Engine::Sdk::MediationAdInfo) { answers.push_back("loaded"); });
  m.Interstitial.OnAdLoadFailedEvent.AddListener(
      [&](std::string, Engine::Sdk::MediationErrorInfo e) { answers.push_back(Engine::Sdk::MediationErrorCodeName(e.Code)); });
  m.LoadInterstitial("unit");
  EXPECT_TRUE(answers.empty()) << "never inside the call, even without latency";
  // -1 marks a request that has no answer yet.
  EXPECT_EQ(m.loads().back().answeredAt, -1);
  Step();
  m.ShowInterstitial("unit", "complete_room");
  // The single scripted fill went to the first load, so this one is left to the chance of 0 and
  // fails with NoFill.
  m.LoadInterstitial("other");
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"loaded", "NoFill"}));
}

TEST_F(AdStandInTest, aSdkWithoutKeyNeverStartsAndLoadsBeforeTheStartFail) {
  auto& m = Mediation::Get();
  // No SetSdkKey came first, so this start logs an error and the load below is answered with a
  // failure.
  m.InitializeSdk();
  RunFor(1);
  EXPECT_FALSE(m.IsInitialized());
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "no SDK key"));
  std::string failure;
  m.Rewarded.OnAdLoadFailedEvent.AddListener([&](std::string, Engine::Sdk::MediationErrorInfo e) { failure = e.Message; });
  m.LoadRewardedAd("unit");
  RunFor(1);
  EXPECT_EQ(failure, "The SDK has not been initialised");

  auto& sn = SecondNetwork::Get();
  std::optional<Engine::Sdk::SnLoadAdError> error;
  // The second network answers a load before Initialize too, through the callback and with code 0,
  // so a waiting caller is not left hanging.
  sn.LoadInterstitialAd("unit", {}, [&](auto, std::optional<Engine::Sdk::SnLoadAdError> e) { error = e; });
  RunFor(1);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Code, 0);
}

TEST_F(AdStandInTest, aFullScreenAdCoversTheScreenAndItsCloseButtonTakesAFinger) {
  Engine::Screen::SetSize(540, 960);
  // Without an event system the fed pointer would reach no button.
  Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
  auto& p = AdPlaceholder::Get();
  // The headless default is Auto, which would close the ad before a finger could.
  p.settings().close = AdPlaceholder::CloseMode::Button;
  int closed = 0, ran = 0;
  AdPlaceholder::FullScreenSpec spec;
  spec.network = "Mediation";
  spec.format = "Interstitial";
  spec.placement = "complete_room";
  spec.seconds = 2;
  spec.accent = {0.18f, 0.42f, 0.86f, 1};
  spec.onRan = [&] { ++ran; };
  spec.onClosed = [&] { ++closed; };
  p.ShowFullScreen(spec);
  Step();
  EXPECT_NE(p.fullScreenText().find("placement: complete_room"), std::string::npos);
  EXPECT_NE(p.fullScreenText().find("Ad ends in 2"), std::string::npos);
  auto shot = Draw();
  EXPECT_TRUE(Near(shot->GetPixel(270, 480), spec.accent)) << "the card in the middle";
  EXPECT_TRUE(Near(shot->GetPixel(10, 10), {0.06f, 0.07f, 0.1f, 1})) << "the backdrop over everything else";
  EXPECT_FALSE(p.closeButtonShowing());

  // A little past the 2 s of the spec: onRan has fired once and the close button appears, which
  // was absent while the ad ran.
  RunFor(2.05);
  EXPECT_EQ(ran, 1);
  ASSERT_TRUE(p.closeButtonShowing());
  Engine::GameObject* close = Engine::GameObject::Find("Ad Placeholders/FullScreen Interstitial/Close");
  ASSERT_TRUE(close);
  auto at = Engine::UIScript::ScreenPointOf(close);
  ASSERT_TRUE(at);
  // Beyond x = 432 and y = 816; y grows upwards, so this is the top right corner.
  EXPECT_GT(at->x, 540 * 0.8f);
  EXPECT_GT(at->y, 960 * 0.85f) << "top right";
  shot = Draw();
  EXPECT_TRUE(Near(shot->GetPixel(static_cast<int>(at->x) - 20, static_cast<int>(at->y) - 20), {0.85f, 0.85f, 0.88f, 1}));
  RunFor(5);
  EXPECT_EQ(closed, 0) << "in button mode it waits for the finger";
  auto& input = Engine::InputSystem::Get();
  input.FeedPointerDown(0, *at);
  // Press and release get a frame each, because a tap is a press followed by a release seen later.
  Step();
  input.FeedPointerUp(0, *at);
  Step();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(p.fullScreenCount(), 0);
  Step();
  shot = Draw();
  EXPECT_TRUE(Near(shot->GetPixel(270, 480), {0, 0, 0, 1})) << "nothing left on the screen";
  // The screen size is shared by the whole process, so it is set back for the cases that follow.
  Engine::Screen::SetSize(1080, 1920);
}

TEST_F(AdStandInTest, headlessRunsCloseFullScreenAdsAndFoldBannersByThemselves) {
  auto& p = AdPlaceholder::Get();
  EXPECT_EQ(p.settings().close, AdPlaceholder::CloseMode::Auto);
  int closed = 0;
  AdPlaceholder::FullScreenSpec spec;
  spec.format = "App open";
  spec.seconds = 1;
  spec.onClosed = [&] { ++closed; };
  p.ShowFullScreen(spec);
  // The ad runs 1 s and closes about 1 s later: still open at 1.9 s, closed at 2.1 s.
  RunFor(1.9);
  EXPECT_EQ(closed, 0);
  RunFor(0.2);
  EXPECT_EQ(closed, 1);

  auto& sn = SecondNetwork::Get();
  sn.Initialize(nullptr);
  RunFor(0.5);
  auto view = sn.CreateBannerView("unit", SecondNetwork::PortraitAnchoredAdaptiveBannerSize(411), Engine::Sdk::SnAdPosition::Bottom);
  int opened = 0, folded = 0;
  view->OnAdFullScreenContentOpened.AddListener([&] { ++opened; });
  view->OnAdFullScreenContentClosed.AddListener([&] { ++folded; });
  Engine::Sdk::SnAdRequest request;
  request.Extras["collapsible"] = "bottom";
  view->LoadAd(request);
  RunFor(0.6);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(view->expanded());
  // Read while expanded, to compare with the folded height below, which has to be under a third of
  // it.
  float expandedHeight = p.BoxRect(view->box()).height;
  RunFor(3);
  EXPECT_FALSE(view->expanded());
  EXPECT_EQ(folded, 1);
  EXPECT_LT(p.BoxRect(view->box()).height, expandedHeight / 3);
  // Folding shrinks the banner but leaves it on the screen; Destroy is what removes it.
  EXPECT_TRUE(p.BoxVisible(view->box()));
  view->Destroy();
  EXPECT_FALSE(p.BoxVisible(view->box()));
}

TEST_F(AdStandInTest, aNativeAdCarriesItsTextsAndPicturesAndNeedsATappableObject) {
  auto& sn = SecondNetwork::Get();
  sn.Initialize(nullptr);
  RunFor(0.5);
  // Applies to the first load; the second falls back to an ordinary fill, so one loader gives an
  // ad without pictures and one with them.
  sn.outcomes().QueueLoad("native", LoadOutcome::FillWithoutImage);
  auto loader = std::make_shared<Engine::Sdk::SnNativeAdLoader>("unit");
  std::vector<std::shared_ptr<Engine::Sdk::SnNativeAd>> ads;
  loader->OnNativeAdLoaded.AddListener([&](std::shared_ptr<Engine::Sdk::SnNativeAd> ad) { ads.push_back(ad); });
  loader->LoadAd({});
  loader->LoadAd({});
  RunFor(1);
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_TRUE(ads[0]->GetImageTextures().empty());
  EXPECT_FALSE(ads[0]->GetIconTexture());
  ASSERT_EQ(ads[1]->GetImageTextures().size(), 1u);
  EXPECT_EQ(ads[1]->GetImageTextures()[0]->width(), 320);
  EXPECT_FALSE(ads[1]->GetHeadlineText().empty());
  EXPECT_EQ(ads[1]->GetCallToActionText(), "Install");
  EXPECT_EQ(ads[1]->GetPrice(), "Free");
  Engine::GameObject* bare = Engine::GameObject::Create("Bare", true);
  EXPECT_FALSE(ads[1]->RegisterCallToActionObject(bare)) << "nothing there takes a tap";
  EXPECT_FALSE(ads[1]->RegisterCallToActionObject(nullptr));
  // An Image gives the object something a pointer can hit, so the same call succeeds now.
  bare->AddComponent<Engine::Image>();
  EXPECT_TRUE(ads[1]->RegisterCallToActionObject(bare));
}
