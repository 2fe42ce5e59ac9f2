/*
 * Covers cross promotion from remote configuration to the screen. Remote values hold a map of apps
 * to addresses for icons, videos and banners; set-up turns each into a cursor, stores it in the
 * player preferences, moves it on a new day and downloads the icon and banner it points at. The
 * panels then read the manager's switches, cursors and pictures, and the video player streams its
 * address. Downloads go to a local HTTP server whose hit counts show what was really fetched. The
 * last tests cover an older controller that keeps plain lists and turns them by the day of the
 * year.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/content/content_loader.h"
#include "platform/prefs/player_prefs.h"
#include "platform/sdk/android.h"
#include "platform/sdk/remote_config_sdk.h"
#include "platform/sdk/video.h"
#include "platform/web/link_opener.h"
#include "services/cross_promotion_controller.h"
#include "services/cross_promotion_manager.h"
#include "services/mirel_cross_promotion_manager.h"
#include "tests/services/services_fixture.h"

using Engine::PlayerPrefs;
using Zelvane::CrossPromotion::CrossPromotionController;
using Zelvane::CrossPromotion::CrossPromotionManager;
using CrossInfo = CrossPromotionManager::CrossInfo;
using CrossMap = CrossPromotionManager::CrossMap;

namespace {

// A PNG file's bytes of a w x h picture.
std::string PngBytes(int w, int h, const std::filesystem::path& scratch) {
  Engine::Texture2D t(w, h, Engine::Color(0.2f, 0.6f, 0.9f, 1));
  // The picture takes a detour through a scratch file because SavePng writes to a path; it is read
  // back in binary mode so that no byte is altered.
  EXPECT_TRUE(t.SavePng(scratch.string()));
  std::ifstream in(scratch, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Read(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so callers compare the result with the
  // content they expect.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// ---- cursors ------------------------------------------------------------------------------------

TEST(CrossCursor, walksAddressesThenAppsAndWrapsByItsOwnCount) {
  const CrossMap ab = {{"A", {"a1", "a2"}}, {"B", {"b1"}}};
  CrossInfo c = CrossPromotionManager::NewCursor(ab);
  // The fields are the app, the index of its address, the index of the app, the address, the
  // number of apps and the number of this app's addresses. Here that is app 0 of 2 and address 0
  // of 2.
  EXPECT_EQ(c, (CrossInfo{"A", 0, 0, "a1", 2, 2}));
  // Starting the list with the cursor's first address gives six entries for five steps.
  std::vector<std::string> shown{c.contentUrl};
  for (int day = 0; day < 5; ++day) {
    ASSERT_TRUE(CrossPromotionManager::StepByDay(ab, c));
    shown.push_back(c.contentUrl);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a1", "a2", "b1", "a1", "a2", "b1"}));

  // Three addresses take three days before the next app.
  const CrossMap three = {{"A", {"a1", "a2", "a3"}}, {"B", {"b1"}}};
  c = CrossPromotionManager::NewCursor(three);
  for (const char* expect : {"a2", "a3", "b1", "a1"}) {
    ASSERT_TRUE(CrossPromotionManager::StepByDay(three, c));
    EXPECT_EQ(c.contentUrl, expect);
  }

  // A map that later gains an app: the cursor keeps wrapping by the count it was made with.
  const CrossMap grown = {{"A", {"a1", "a2"}}, {"B", {"b1"}}, {"C", {"c1"}}};
  // The cursor was made with two apps. After b1, at app index 1, the next index 2 equals that
  // count and wraps to A, although the grown map has C there.
  c = CrossPromotionManager::NewCursor(ab);
  for (const char* expect : {"a2", "b1", "a1"}) {
    ASSERT_TRUE(CrossPromotionManager::StepByDay(grown, c));
    EXPECT_EQ(c.contentUrl, expect);
  }

  // By click: the first address of the next app at once.
  c = CrossPromotionManager::NewCursor(ab);
  ASSERT_TRUE(CrossPromotionManager::StepByClick(ab, c));
  // The click leaves out a2 and goes straight to B, and the address count changes from A's 2 to
  // B's 1. The next click wraps back to A.
  EXPECT_EQ(c, (CrossInfo{"B", 0, 1, "b1", 2, 1}));
  ASSERT_TRUE(CrossPromotionManager::StepByClick(ab, c));
  EXPECT_EQ(c, (CrossInfo{"A", 0, 0, "a1", 2, 2}));
}

TEST(CrossCursor, aCursorThatNoLongerFitsItsMapIsNotMoved) {
  const CrossMap ab = {{"A", {"a1", "a2"}}, {"B", {"b1"}}};
  struct Case {
    const char* what;
    CrossMap map;
    // The shrunken map needs one day first. From a1 the step to a2 would still fit it; from a2 the
    // step goes to app index 1, which a map of one app does not have.
    int daysBefore;  // days walked on the original map first
  };
  const Case cases[] = {
      {"its app left the map", {{"C", {"c1"}}, {"B", {"b1"}}}, 0},
      {"the map shrank below the next app", {{"A", {"a1", "a2"}}}, 1},
      {"its app lost addresses", {{"A", {"a1"}}, {"B", {"b1"}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CrossInfo cursor = CrossPromotionManager::NewCursor(ab);
    for (int i = 0; i < c.daysBefore; ++i) ASSERT_TRUE(CrossPromotionManager::StepByDay(ab, cursor));
    // The copy proves that a refused step changes nothing, so a caller still holds the old cursor
    // and can decide to start over.
    CrossInfo before = cursor;
    EXPECT_FALSE(CrossPromotionManager::StepByDay(c.map, cursor));
    EXPECT_EQ(cursor, before);
  }
}

TEST(CrossCursor, remoteMapsKeepTheirOrderAndBadOnesAreRefused) {
  auto map = CrossPromotionManager::ParseCrossMap(R"({"z.app": ["z1", "z2"], "a.app": ["a1"], "m.app": []})");
  ASSERT_TRUE(map.has_value());
  // z.app stays ahead of a.app, so the keys are not sorted; the walk depends on that order. An app
  // with an empty address list is accepted.
  EXPECT_EQ(*map, (CrossMap{{"z.app", {"z1", "z2"}}, {"a.app", {"a1"}}, {"m.app", {}}}));
  // An empty object is refused like text that is not JSON. One bad entry spoils the whole map, as
  // in the last string, where "a" is well formed and "b" is a number.
  for (const char* bad : {"", "{}", "[]", "not json", R"({"a": "one"})", R"({"a": [1, 2]})", R"({"a": ["x"], "b": 3})"})
    EXPECT_FALSE(CrossPromotionManager::ParseCrossMap(bad).has_value()) << bad;
}

// ---- set-up and downloads ---------------------------------------------------------------------

class CrossPromoTest : public TestSupport::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The two pictures differ in size so that a width of 4 or 16 tells which one arrived.
    icon = PngBytes(4, 2, dataDir() / "scratch-icon.png");
    banner = PngBytes(16, 5, dataDir() / "scratch-banner.png");
    for (const char* p : {"/icon/a1.png", "/icon/a2.png", "/icon/b1.png"})
      server.Get(p, [this](const httplib::Request&, httplib::Response& res) { res.set_content(icon, "image/png"); });
    for (const char* p : {"/banner/a.png", "/banner/b.png"})
      server.Get(p, [this](const httplib::Request&, httplib::Response& res) { res.set_content(banner, "image/png"); });
    server.Get("/video/a.mp4", [](const httplib::Request& req, httplib::Response& res) {
      // Answers 206 when the request names a byte range and 200 otherwise, so both the streaming
      // player and the plain file download can use this address.
      res.status = req.has_header("Range") ? 206 : 200;
      res.set_content(std::string(2000, 'v'), "video/mp4");
    });
    // The request itself succeeds here; the failure has to come from reading the body as a
    // picture.
    server.Get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>not a picture</html>", "text/html");
    });
    // A server stopped before it listens never stops: make sure it listens.
    server.Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    httplib::Client client("127.0.0.1", server.port());
    ASSERT_TRUE(client.Get("/ping"));
  }

  nlohmann::json Maps() {
    // Each value is JSON written out as text, because the configuration carries strings. The inner
    // maps use ordered_json to keep their written order: banners list com.maker.b first, and a
    // sorting map would make com.maker.a the starting app.
    return {
        {"android_iconUrls", nlohmann::ordered_json{{"com.maker.a", {server.Url("/icon/a1.png"), server.Url("/icon/a2.png")}},
                                            {"com.maker.b", {server.Url("/icon/b1.png")}}}
                                 .dump()},
        {"android_videoUrls", nlohmann::ordered_json{{"com.maker.v", {server.Url("/video/a.mp4")}}}.dump()},
        {"android_bannerUrls", nlohmann::ordered_json{{"com.maker.b", {server.Url("/banner/b.png")}},
                                              {"com.maker.a", {server.Url("/banner/a.png")}}}
                                   .dump()},
    };
  }
  static nlohmann::json Switches(bool on = true) {
    // Switches travel as the words true and false, not as JSON booleans.
    const char* v = on ? "true" : "false";
    return {{"android_enableCrossPromotion", v}, {"android_menuShowIcon", v},   {"android_endgameShowIcon", v},
            {"android_startShowVideo", v},       {"android_endgameShowVideo", v}, {"android_settingShowBanner", v},
            {"android_endgameShowBanner", v}};
  }
  // Makes `values` the active remote configuration, as a fetch and activation would.
  void Activate(const nlohmann::json& values) {
    WriteRemoteConfig(values);
    auto& sdk = Engine::Sdk::RemoteConfigSdk::Get();
    // The two steps are asynchronous and awaited in turn, so the activation starts only after the
    // fetch has reported back. A failed assertion here leaves only this helper, and the calling
    // test goes on.
    bool fetched = false, activated = false;
    sdk.FetchAsync(0, [&](const Engine::Sdk::FetchTask&) { fetched = true; });
    ASSERT_TRUE(RunUntil([&] { return fetched; }, 2));
    sdk.ActivateAsync([&](bool) { activated = true; });
    ASSERT_TRUE(RunUntil([&] { return activated; }, 2));
  }
  CrossPromotionManager* MakeManager() {
    return Engine::GameObject::Create("CrossPromotionManager")->AddComponent<CrossPromotionManager>();
  }
  // The clock of a run that is (or is not) the first of a new day.
  void RunOnNewDay(bool newDay) {
    // An existing clock is reused, and its flag is set directly so that a test can have a new day
    // without moving the date.
    if (!MyTime::instance) Engine::GameObject::Create("MyTime")->AddComponent<MyTime>();
    MyTime::instance->isFirstLoginNewDay = newDay;
  }
  bool PicturesArrived(CrossPromotionManager* m, int iconHits, int bannerHits) {
    // Waits until both downloads have started and ended and the totals match exactly. The totals
    // count from the server's start, so a second run expects 2, and one fetch too many makes the
    // wait fail.
    return Pump([&] {
      return m->coroutineIcon && !m->coroutineIcon->IsRunning() && m->coroutineBanner &&
             !m->coroutineBanner->IsRunning() && IconHits() == iconHits && BannerHits() == bannerHits;
    });
  }
  int IconHits() { return server.Hits("/icon/a1.png") + server.Hits("/icon/a2.png") + server.Hits("/icon/b1.png"); }
  int BannerHits() { return server.Hits("/banner/a.png") + server.Hits("/banner/b.png"); }

  // Declared before the server, so that it is stopped (its handlers joined) before the bodies its
  // handlers serve are gone: a download still under way at the test's end reads them.
  std::string icon, banner;
  TestSupport::LocalHttpServer server;
};

TEST_F(CrossPromoTest, firstRunMakesThreeCursorsAndFetchesThePictures) {
  nlohmann::json values = {
      {"android_internetRequire", "false"}, {"android_levelCheckInternet", "5"}, {"android_firstTime", "0"},
      {"android_levelAllowADS", "4"}, {"android_timeIntersitialDefault", "30"}, {"android_levelCountShowAds", "7"},
      {"android_showAdsIngame", "true"}, {"android_timeShowAdsIngame", "55"}, {"android_showadsAOA", "off"},
      {"android_countShowAOA", "3"}, {"android_taichithreshold", "0.05"}, {"android_timeRefreshBanner", "25"},
      {"android_timeRefreshNative", "35"}, {"android_levelAllowAdsBanner", "6"}, {"android_showadsNative", "no"},
      {"android_showBannerCollapAds", "n"}, {"android_showMrecAdS", "f"}};
  values.update(Maps());
  values.update(Switches());
  // One switch is written as "0" to show that this also reads as false; the others keep their
  // words.
  values["android_menuShowIcon"] = "0";
  WriteRemoteConfig(values);
  // The manager comes first because it registers the hook through which the remote configuration
  // starts its set-up.
  CrossPromotionManager* m = MakeManager();
  MakeFacade();
  MakeClock();
  MakeRemoteConfig();
  ASSERT_TRUE(Pump([&] { return m->appIcon && m->appBanner; })) << LogDump();

  EXPECT_TRUE(m->EnableCrossPromotion);
  EXPECT_FALSE(m->EnableIconOnMenu);
  EXPECT_TRUE(m->EnableIconOnEndgame && m->EnableVideoOnStart && m->EnableVideoOnEndgame && m->EnableBannerOnSetting &&
              m->EnableBannerOnEndGame);
  // The exact text is compared because a later run reads the cursor back from it; key names and
  // their order are part of what is checked.
  EXPECT_EQ(PlayerPrefs::GetString("CrossIconInfo"),
            R"({"crossApp":"com.maker.a","indexContent":0,"indexCross":0,"contentUrl":")" + server.Url("/icon/a1.png") +
                R"(","countCross":2,"countContent":2})");
  EXPECT_EQ(m->CurrentCrossVideoInfo, (CrossInfo{"com.maker.v", 0, 0, server.Url("/video/a.mp4"), 1, 1}));
  // Banners start at com.maker.b, the first app in their map: two apps, one address for this one.
  EXPECT_EQ(m->CurrentCrossBannerInfo, (CrossInfo{"com.maker.b", 0, 0, server.Url("/banner/b.png"), 2, 1}));
  EXPECT_TRUE(PlayerPrefs::HasKey("CrossVideoInfo"));
  EXPECT_TRUE(PlayerPrefs::HasKey("CrossBannerInfo"));
  EXPECT_EQ(m->appIcon->width(), 4);
  EXPECT_EQ(m->appBanner->width(), 16);
  EXPECT_EQ(server.Hits("/icon/a1.png"), 1);
  EXPECT_EQ(server.Hits("/banner/b.png"), 1);
  EXPECT_EQ(server.Hits("/video/a.mp4"), 0);  // videos are streamed by the players, not fetched here
  EXPECT_EQ(m->GetCurrentUrlStoreCrossAppByVideo(), "https://play.google.com/store/apps/details?id=com.maker.v");
  EXPECT_EQ(m->GetCurrentCrossAppByIcon(), "com.maker.a");
  EXPECT_EQ(m->GetBannerURL(), server.Url("/banner/b.png"));
}

TEST_F(CrossPromoTest, sameDayKeepsTheCursorsAndNewDaysMoveThem) {
  nlohmann::json values = Maps();
  values.update(Switches());
  Activate(values);
  CrossPromotionManager* m = MakeManager();
  RunOnNewDay(true);
  // The day counts as new, yet with nothing stored the set-up makes a fresh cursor and does not
  // step it, so the first icon is a1 and not a2.
  m->SetUp("android_");  // first run: nothing stored yet
  ASSERT_TRUE(PicturesArrived(m, 1, 1));
  const std::string storedIcon = PlayerPrefs::GetString("CrossIconInfo");

  // A later run of the same day, even with the map changed since: the cursor as stored.
  RunOnNewDay(false);
  nlohmann::json changed = values;
  // The new map does not contain the stored app at all. On the same day it must not matter,
  // because the cursor is used as stored.
  changed["android_iconUrls"] = nlohmann::json{{"com.maker.x", {server.Url("/icon/b1.png")}}}.dump();
  Activate(changed);
  m->SetUp("android_");
  // The same two pictures are fetched a second time, since each run downloads its own.
  ASSERT_TRUE(PicturesArrived(m, 2, 2));
  EXPECT_EQ(PlayerPrefs::GetString("CrossIconInfo"), storedIcon);
  EXPECT_EQ(m->GetIconURL(), server.Url("/icon/a1.png"));
  EXPECT_EQ(server.Hits("/icon/a1.png"), 2);

  // New days walk the icons; each run fetches the day's picture.
  Activate(values);
  RunOnNewDay(true);
  // Icons walk a1, a2, b1 and back to a1. Banners have one address per app, so they alternate
  // between the two apps, starting from b.
  const std::pair<const char*, const char*> days[] = {
      {"/icon/a2.png", "/banner/a.png"}, {"/icon/b1.png", "/banner/b.png"}, {"/icon/a1.png", "/banner/a.png"}};
  int run = 2;
  for (const auto& [iconPath, bannerPath] : days) {
    SCOPED_TRACE(iconPath);
    // Some paths come up again within the walk, so hits are compared with the count just before
    // the run.
    int iconBefore = server.Hits(iconPath), bannerBefore = server.Hits(bannerPath);
    m->SetUp("android_");
    ++run;
    ASSERT_TRUE(PicturesArrived(m, run, run));
    EXPECT_EQ(m->GetIconURL(), server.Url(iconPath));
    EXPECT_EQ(server.Hits(iconPath), iconBefore + 1);
    EXPECT_EQ(server.Hits(bannerPath), bannerBefore + 1);
    // The single video never moves off its one address.
    EXPECT_EQ(m->GetVideoURL(), server.Url("/video/a.mp4"));
  }
}

TEST_F(CrossPromoTest, unusableRemoteValuesSkipOrStopWhatTheyConcern) {
  // A bad icon map: icons are skipped, the other kinds are set up.
  nlohmann::json values = Maps();
  values.update(Switches());
  values["android_iconUrls"] = "[]";
  Activate(values);
  // A stored cursor is put in place to show that a bad map neither uses it nor overwrites it: the
  // current icon app stays empty while the preferences still hold "old".
  PlayerPrefs::SetString("CrossIconInfo", R"({"crossApp":"old","indexContent":0,"indexCross":0,"contentUrl":"x","countCross":1,"countContent":1})");
  CrossPromotionManager* m = MakeManager();
  RunOnNewDay(true);
  m->SetUp("android_");
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "android_iconUrls is not a map of apps to addresses"));
  EXPECT_FALSE(m->coroutineIcon);
  EXPECT_EQ(m->GetCurrentCrossAppByIcon(), "");
  EXPECT_NE(PlayerPrefs::GetString("CrossIconInfo").find("\"old\""), std::string::npos);
  EXPECT_EQ(m->GetCurrentCrossAppByBanner(), "com.maker.b");
  EXPECT_TRUE(PlayerPrefs::HasKey("CrossVideoInfo"));
}

TEST_F(CrossPromoTest, aSwitchThatIsNoBooleanEndsTheSetUpThere) {
  nlohmann::json values = Maps();
  values.update(Switches());
  // Switches are read in a fixed order, with this one after the icon switches. Those read before
  // it keep their true value, the rest stay false although the configuration says true, and the
  // maps are never reached, so no cursor is stored.
  values["android_startShowVideo"] = "maybe";
  Activate(values);
  CrossPromotionManager* m = MakeManager();
  m->SetUp("android_");
  EXPECT_TRUE(m->EnableCrossPromotion && m->EnableIconOnMenu && m->EnableIconOnEndgame);
  EXPECT_FALSE(m->EnableVideoOnStart || m->EnableVideoOnEndgame || m->EnableBannerOnSetting || m->EnableBannerOnEndGame);
  EXPECT_FALSE(PlayerPrefs::HasKey("CrossIconInfo"));
  EXPECT_TRUE(m->CrossIcons.empty());
}

TEST_F(CrossPromoTest, aStoredCursorWhoseAppLeftStartsAgainAtTheFirstApp) {
  nlohmann::json values = Maps();
  values.update(Switches());
  Activate(values);
  // This cursor belongs to an app the map no longer has. A new day would normally step it; instead
  // it is replaced by a fresh one at the first app's first address, and that one is stored.
  PlayerPrefs::SetString("CrossIconInfo", R"({"crossApp":"com.gone","indexContent":0,"indexCross":1,"contentUrl":"x","countCross":3,"countContent":1})");
  CrossPromotionManager* m = MakeManager();
  RunOnNewDay(true);
  m->SetUp("android_");
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "the stored icon cursor no longer fits its map"));
  EXPECT_EQ(m->CurrentCrossIconInfo, (CrossInfo{"com.maker.a", 0, 0, server.Url("/icon/a1.png"), 2, 2}));
  EXPECT_NE(PlayerPrefs::GetString("CrossIconInfo").find("com.maker.a"), std::string::npos);
  ASSERT_TRUE(PicturesArrived(m, 1, 1));
}

// A picture file of a few dozen bytes whose header asks for 100000 x 100000 pixels used to be
// decoded (40 GB) on the main thread; its size is read first and it is refused, as is a picture
// just past the bound. One just inside it arrives, decoded off the main thread.
TEST_F(CrossPromoTest, aPictureLargerThanTheBoundIsRefusedBeforeItIsDecoded) {
  auto png = [this](uint32_t w, uint32_t h) {
    Engine::Texture2D small(1, 1);
    std::string file = (dataDir() / "one.png").string();
    small.SavePng(file);
    std::string bytes = Read(file);
    // IHDR's width and height, big-endian, at bytes 16 to 23 (the CRC no longer matches).
    for (int i = 0; i < 4; ++i) {
      // Writes the highest byte first. For 100000, which is 0x000186A0, the four bytes become 00,
      // 01, 86 and A0.
      bytes[16 + i] = static_cast<char>(w >> (24 - 8 * i));
      bytes[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    return bytes;
  };
  // The sizes probe two separate limits. 4097 x 1 is a tiny picture with one very long side, while
  // 2048 x 1025 has moderate sides but 2,099,200 pixels in all.
  const std::string huge = png(100000, 100000), wide = png(4097, 1), tooMany = png(2048, 1025);
  // The handlers hold pointers to these local strings, so each download is awaited before the test
  // goes on.
  for (auto [path, body] : {std::pair{"/huge.png", &huge}, {"/wide.png", &wide}, {"/many.png", &tooMany}})
    server.Get(path, [body](const httplib::Request&, httplib::Response& res) { res.set_content(*body, "image/png"); });
  CrossPromotionManager* m = MakeManager();
  int delivered = 0;
  for (const char* path : {"/huge.png", "/wide.png", "/many.png"}) {
    SCOPED_TRACE(path);
    auto h = m->GetImage(server.Url(path), [&](std::shared_ptr<Engine::Texture2D>) { ++delivered; });
    ASSERT_TRUE(Pump([&] { return !h->IsRunning(); }));
  }
  // A refused picture never reaches the callback, so a caller keeps whatever picture it had.
  EXPECT_EQ(delivered, 0);
  EXPECT_TRUE(Logged("the picture is 100000x100000 pixels, more than a downloaded picture may be"));
  EXPECT_TRUE(Logged("the picture is 4097x1 pixels"));
  EXPECT_TRUE(Logged("the picture is 2048x1025 pixels"));

  std::shared_ptr<Engine::Texture2D> got;
  auto h = m->GetImage(server.Url("/banner/b.png"), [&](std::shared_ptr<Engine::Texture2D> t) { got = t; });
  ASSERT_TRUE(Pump([&] { return !h->IsRunning(); }));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->width(), 16);
}

// The app names of the maps come from the remote configuration: one that would add parts to the
// store page's address is escaped; stored cursors whose numbers are not indexes of the map start
// again at its first app.
TEST_F(CrossPromoTest, remoteAppNamesAreEscapedAndDamagedCursorsStartAgain) {
  nlohmann::json values = Maps();
  values.update(Switches());
  // The characters that would end or split the query value must come out encoded: & as %26, = as
  // %3D, # as %23 and the space as %20. The dot stays as it is.
  values["android_videoUrls"] = nlohmann::ordered_json{{"com.v&id=evil#x y", {server.Url("/video/a.mp4")}}}.dump();
  Activate(values);
  // Each cursor names a real app, so only the numbers give it away: an index at the largest int,
  // where adding one would overflow, a negative index, and a negative app count. They have to be
  // checked before any arithmetic or look-up.
  const char* damaged[] = {
      R"({"crossApp":"com.maker.a","indexContent":2147483647,"indexCross":0,"contentUrl":"x","countCross":2,"countContent":2147483647})",
      R"({"crossApp":"com.maker.a","indexContent":-5,"indexCross":0,"contentUrl":"x","countCross":2,"countContent":2})",
      R"({"crossApp":"com.maker.a","indexContent":0,"indexCross":0,"contentUrl":"x","countCross":-1,"countContent":2})",
  };
  for (const char* stored : damaged) {
    SCOPED_TRACE(stored);
    // Stored anew each round, because the set-up before it replaced the damaged text with a good
    // cursor.
    PlayerPrefs::SetString("CrossIconInfo", stored);
    CrossPromotionManager* m = MakeManager();
    RunOnNewDay(true);
    m->SetUp("android_");
    EXPECT_EQ(m->CurrentCrossIconInfo, (CrossInfo{"com.maker.a", 0, 0, server.Url("/icon/a1.png"), 2, 2}));
    EXPECT_EQ(m->GetCurrentUrlStoreCrossAppByVideo(),
              "https://play.google.com/store/apps/details?id=com.v%26id%3Devil%23x%20y");
    // Only one manager can live at a time, so this one has to be gone, after a frame, before the
    // next round makes its own.
    Engine::Destroy(m->gameObject());
    Step();
  }
}

TEST_F(CrossPromoTest, aFailedPictureDownloadKeepsThePreviousPicture) {
  CrossPromotionManager* m = MakeManager();
  auto previous = std::make_shared<Engine::Texture2D>(3, 3);
  m->appIcon = previous;
  int delivered = 0;
  auto keep = [&](std::shared_ptr<Engine::Texture2D> t) {
    ++delivered;
    m->appIcon = t;
  };
  // Three different ways to fail: the server answers 404, it answers with a page that is not a
  // picture, and nothing listens on the port.
  const std::string urls[] = {server.Url("/missing.png"), server.Url("/broken.png"),
                              "http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/x.png"};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    auto h = m->GetImage(url, keep);
    ASSERT_TRUE(Pump([&] { return !h->IsRunning(); }));
  }
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(m->appIcon, previous);
  EXPECT_TRUE(Logged("HTTP/1.1 404"));
  EXPECT_TRUE(Logged("not a picture"));
  // An empty address asks nothing.
  EXPECT_FALSE(m->GetImage("", keep)->IsRunning());
}

TEST_F(CrossPromoTest, videoCopyIsMadeOnceAndStaysInItsOwnFolder) {
  CrossPromotionManager* m = MakeManager();
  std::vector<std::string> paths;
  m->GetVideo(server.Url("/video/a.mp4"), [&](const std::string& p) { paths.push_back(p); });
  ASSERT_TRUE(Pump([&] { return !paths.empty(); }));
  EXPECT_EQ(paths[0], (dataDir() / "cross_promotion_videos" / "a.mp4").string());
  EXPECT_EQ(Read(paths[0]), std::string(2000, 'v'));
  // The copy already exists, so the callback runs inside this call, with no frame pumped and no
  // second request to the server.
  m->GetVideo(server.Url("/video/a.mp4"), [&](const std::string& p) { paths.push_back(p); });
  EXPECT_EQ(paths.size(), 2u);  // at once, from the copy
  EXPECT_EQ(server.Hits("/video/a.mp4"), 1);

  // Refused endings: no name at all, the parent folder, a name with backslashes, a hidden file and
  // a name with a space. None may call back, so the list stays at two paths.
  for (const std::string& bad : {server.Url("/video/"), server.Url("/video/.."), std::string("http://h/a\\..\\b"),
                                 server.Url("/video/.prefs.sqlite3"), server.Url("/video/a b.mp4")}) {
    m->GetVideo(bad, [&](const std::string& p) { paths.push_back(p); });
    RunFor(0.2);
  }
  EXPECT_EQ(paths.size(), 2u);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "its address does not end in a file name"));

  // An address named like one of the game's own files lands in the video folder, beside nothing
  // of the game's.
  std::ofstream(dataDir() / "sdk_settings.json") << "{}";
  server.Get("/video/sdk_settings.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("not settings", "video/mp4");
  });
  // The query after the question mark is not part of the file name. The copy is called
  // sdk_settings.json inside the video folder, and the game's file of the same name keeps its
  // content.
  m->GetVideo(server.Url("/video/sdk_settings.json?v=2"), [&](const std::string& p) { paths.push_back(p); });
  ASSERT_TRUE(Pump([&] { return paths.size() == 3; }));
  EXPECT_EQ(paths[2], (dataDir() / "cross_promotion_videos" / "sdk_settings.json").string());
  EXPECT_EQ(Read((dataDir() / "sdk_settings.json").string()), "{}");

  // Installation check without an Android side to ask: an error, and false.
  Sdk::Android::CurrentDevice().isAndroid = false;
  EXPECT_FALSE(m->CheckAppInstallation("com.maker.a"));
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "CheckAppInstallation"));
}

TEST_F(CrossPromoTest, textAndRequestDownloads) {
  server.Get("/note.txt", [](const httplib::Request&, httplib::Response& res) { res.set_content("promo note", "text/plain"); });
  CrossPromotionManager* m = MakeManager();
  std::string text;
  long status = 0;
  m->GetText(server.Url("/note.txt"), [&](const std::string& t) { text = t; });
  // Unlike the picture download, this one hands the finished request to its callback even on an
  // error status, so the caller must look at the code. 0 here means that no answer has come yet.
  m->StartCoroutine(m->loadFileFromURL(server.Url("/missing"), [&](Engine::Web::WebRequest& r) { status = r.responseCode(); }));
  ASSERT_TRUE(Pump([&] { return !text.empty() && status != 0; }));
  EXPECT_EQ(text, "promo note");
  EXPECT_TRUE(Logged("promo note"));
  EXPECT_EQ(status, 404);
}

TEST_F(CrossPromoTest, onlyOneManagerLivesAndItAnswersRemoteConfiguration) {
  CrossPromotionManager* first = MakeManager();
  Engine::Ref<Engine::GameObject> second(Engine::GameObject::Create("Second"));
  second->AddComponent<CrossPromotionManager>();
  Step();
  EXPECT_EQ(CrossPromotionManager::instance.get(), first);
  // The whole second game object goes, not just its component, so nothing else should share an
  // object with a manager.
  EXPECT_FALSE(second);
  ASSERT_TRUE(RemoteConfig::crossPromotionSetUp);
  Engine::Destroy(first->gameObject());
  Step();
  // The hook is cleared along with its manager; otherwise the next configuration would call into a
  // destroyed object.
  EXPECT_FALSE(RemoteConfig::crossPromotionSetUp);
}

// ---- the older frame's panels ---------------------------------------------------------------------

class MirelPanelsTest : public CrossPromoTest {
 protected:
  void SetUp() override {
    CrossPromoTest::SetUp();
    promo = MakeManager();
    Engine::GameObject* root = Engine::Instantiate(Engine::ContentLoader::LoadTemplate("Services/MirelCrossPromotion"));
    ASSERT_NE(root, nullptr);
    panels = root->GetComponent<Mirel::CrossPromotionManager>();
    ASSERT_NE(panels, nullptr);
    Step();
  }
  // Panels are shown and hidden through the player's parent, so visibility is read there and not
  // on the player.
  Engine::GameObject* Panel(Engine::VideoPlayer* p) { return p->transform()->parent()->gameObject(); }
  void Promote(bool on, bool videoOnStart, bool videoOnEnd, bool bannerOnSetting, const std::string& videoUrl) {
    // Sets the manager's fields directly, with no remote configuration involved. The cursor is the
    // smallest valid one: one app with one address. The icon switches are left as they were.
    promo->EnableCrossPromotion = on;
    promo->EnableVideoOnStart = videoOnStart;
    promo->EnableVideoOnEndgame = videoOnEnd;
    promo->EnableBannerOnSetting = bannerOnSetting;
    promo->CurrentCrossVideoInfo = CrossInfo{"com.maker.v", 0, 0, videoUrl, 1, 1};
  }
  CrossPromotionManager* promo = nullptr;
  Mirel::CrossPromotionManager* panels = nullptr;
};

TEST_F(MirelPanelsTest, templateIsWiredAndStartsHidden) {
  ASSERT_TRUE(panels->videoPlayer && panels->videoPlayerWin && panels->videoPlayerLose && panels->sprBannerSetting);
  EXPECT_EQ(Panel(panels->videoPlayer)->name(), "VideoMenu");
  EXPECT_EQ(Panel(panels->videoPlayerWin)->name(), "VideoWin");
  EXPECT_EQ(Panel(panels->videoPlayerLose)->name(), "VideoLose");
  for (auto* p : {panels->videoPlayer.get(), panels->videoPlayerWin.get(), panels->videoPlayerLose.get()})
    EXPECT_FALSE(Panel(p)->activeSelf());
  EXPECT_EQ(Mirel::CrossPromotionManager::instance.get(), panels);
}

TEST_F(MirelPanelsTest, videoPanelsFollowTheSwitches) {
  const std::string video = server.Url("/video/a.mp4");
  struct Case {
    const char* what;
    bool on, start, end;
    std::string url;
    bool menuShown;
    const char* log;
  };
  // The shown case comes last on purpose: nothing closes the panel after it, and the streaming
  // checks below go on with it.
  const Case cases[] = {
      {"promotion off", false, true, true, video, false, nullptr},
      {"menu switch off", true, false, true, video, false, nullptr},
      {"no address", true, true, true, "", false, "No Video"},
      {"shown", true, true, true, video, true, "Video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Promote(c.on, c.start, c.end, false, c.url);
    // Log lines of earlier cases remain, so only the increase is checked.
    size_t logs = c.log ? LoggedCount(c.log) : 0;
    panels->ShowVideoMenu();
    EXPECT_EQ(Panel(panels->videoPlayer)->activeSelf(), c.menuShown);
    if (c.log) {
      EXPECT_EQ(LoggedCount(c.log), logs + 1);
    }
  }
  // The shown panel's player streams the address.
  EXPECT_EQ(panels->videoPlayer->url, video);
  ASSERT_TRUE(Pump([&] { return panels->videoPlayer->isPlaying(); })) << LogDump();
  EXPECT_EQ(server.Hits("/video/a.mp4"), 1);
  // Closing has to stop the player as well as hide its panel.
  panels->PressedCloseVideoMain();
  EXPECT_FALSE(Panel(panels->videoPlayer)->activeSelf());
  EXPECT_FALSE(panels->videoPlayer->isPlaying());

  // Promotion switched off hides a panel that is up; the menu switch alone does not.
  Promote(true, true, true, false, video);
  panels->ShowVideoMenu();
  Promote(true, false, true, false, video);
  panels->ShowVideoMenu();
  EXPECT_TRUE(Panel(panels->videoPlayer)->activeSelf());
  Promote(false, true, true, false, video);
  panels->ShowVideoMenu();
  EXPECT_FALSE(Panel(panels->videoPlayer)->activeSelf());
}

TEST_F(MirelPanelsTest, endGamePanelsAlreadyUpAreLeftAlone) {
  Promote(true, false, true, false, server.Url("/video/a.mp4"));
  panels->ShowVideoWin();
  ASSERT_TRUE(Panel(panels->videoPlayerWin)->activeSelf());
  // Taken after the first call, so that the second one can be shown to return without logging
  // anything.
  size_t logs = LoggedCount("Video");
  // Switched off since: a panel already up is not touched by a second call.
  Promote(false, false, false, false, "");
  panels->ShowVideoWin();
  EXPECT_TRUE(Panel(panels->videoPlayerWin)->activeSelf());
  EXPECT_EQ(LoggedCount("Video"), logs);
  // This panel was never up, so the switched-off promotion does apply to it and it stays hidden.
  panels->ShowVideoLose();
  EXPECT_FALSE(Panel(panels->videoPlayerLose)->activeSelf());
  panels->PressedCloseVideoWin();
  EXPECT_FALSE(Panel(panels->videoPlayerWin)->activeSelf());
}

TEST_F(MirelPanelsTest, bannerAndIconShowTheDownloadedPictures) {
  Engine::Image* banner = panels->sprBannerSetting.get();
  Promote(false, false, false, true, "");
  panels->ShowBannerInSettings();
  EXPECT_FALSE(banner->gameObject()->activeSelf());

  Promote(true, false, false, true, "");
  // The switches allow the banner but no picture has been downloaded yet: both messages are logged
  // and the banner stays hidden.
  panels->ShowBannerInSettings();
  EXPECT_TRUE(Logged("Show Banner Cross"));
  EXPECT_TRUE(Logged("No Banner Cross"));
  EXPECT_FALSE(banner->gameObject()->activeSelf());

  promo->appBanner = std::make_shared<Engine::Texture2D>(16, 5);
  panels->ShowBannerInSettings();
  ASSERT_TRUE(banner->gameObject()->activeSelf());
  ASSERT_TRUE(banner->sprite());
  EXPECT_EQ(banner->sprite()->texture, promo->appBanner);
  // The sprite covers the whole 16 x 5 picture, with its pivot in the middle.
  EXPECT_FLOAT_EQ(banner->sprite()->rect.width, 16);
  EXPECT_FLOAT_EQ(banner->sprite()->rect.height, 5);
  EXPECT_FLOAT_EQ(banner->sprite()->pivot.x, 0.5f);
  // Already shown: left as it is even when promotion goes off.
  Promote(false, false, false, true, "");
  panels->ShowBannerInSettings();
  EXPECT_TRUE(banner->gameObject()->activeSelf());

  Engine::Transform* iconAt = panels->transform()->Find("IconHolder/Icon");
  ASSERT_NE(iconAt, nullptr);
  auto* icon = iconAt->gameObject()->GetComponent<Engine::Image>();
  ASSERT_NE(icon, nullptr);
  // The holder is shown first so that the call without a picture has something to hide.
  icon->transform()->parent()->gameObject()->SetActive(true);
  panels->ShowIcon(icon);
  EXPECT_TRUE(Logged("No Icon"));
  EXPECT_FALSE(icon->transform()->parent()->gameObject()->activeSelf());
  promo->appIcon = std::make_shared<Engine::Texture2D>(4, 2);
  // Promotion is still switched off from the step above, yet the icon appears: this method goes by
  // the picture alone, so checking the switches is up to its caller.
  panels->ShowIcon(icon);
  EXPECT_TRUE(icon->transform()->parent()->gameObject()->activeSelf());
  EXPECT_EQ(icon->sprite()->texture, promo->appIcon);
}

TEST_F(MirelPanelsTest, aTapOpensThePromotedAppsStorePageAndCountsIt) {
  auto* facade = MakeFacade();
  facade->isCheckFirebase = true;
  Promote(true, true, true, true, server.Url("/video/a.mp4"));
  panels->clickCrossPromotionGame();
  // The whole list is compared, so one tap opens exactly one page, that of the app the video
  // cursor names.
  EXPECT_EQ(Engine::Web::LinkOpener::Get().opened(),
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.maker.v"});
  auto names = sdk().EventNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "cross_promotion"), names.end()) << LogDump();
}

// ---- the video player ---------------------------------------------------------------------------

TEST_F(CrossPromoTest, videoPlayerStreamsAndReportsWhatDoesNotOpen) {
  std::string range;
  server.Get("/video/b.mp4", [&](const httplib::Request& req, httplib::Response& res) {
    range = req.get_header_value("Range");
    res.set_content(std::string(300000, 'b'), "video/mp4");  // a server that ignores the range
  });
  auto* player = Engine::GameObject::Create("Player")->AddComponent<Engine::VideoPlayer>();
  // The served bytes are no real clip, so the length is set here. 2.5 s of play then passes the
  // end once, and without looping the player stops there.
  player->clipSeconds = 2;
  player->isLooping = false;
  int prepared = 0, ended = 0;
  std::string error;
  player->prepareCompleted = [&](Engine::VideoPlayer&) { ++prepared; };
  player->loopPointReached = [&](Engine::VideoPlayer&) { ++ended; };
  player->errorReceived = [&](Engine::VideoPlayer&, const std::string& m) { error = m; };
  player->url = server.Url("/video/b.mp4");
  player->Play();
  // Play only starts the request; the player counts as playing once the address has answered.
  EXPECT_FALSE(player->isPlaying());
  ASSERT_TRUE(Pump([&] { return player->isPlaying(); })) << LogDump();
  // Bytes 0 to 65535 are the first 64 KiB. The server ignores this and sends all 300000, which
  // must still play.
  EXPECT_EQ(range, "bytes=0-65535");
  EXPECT_EQ(prepared, 1);
  RunFor(2.5);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(player->isPlaying());

  // In order: an address the server does not know, a port where nothing listens, a scheme that is
  // not supported, and an empty address.
  const std::string failing[] = {server.Url("/video/none.mp4"),
                                 "http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/v.mp4",
                                 "ftp://example.org/v.mp4", ""};
  for (const std::string& url : failing) {
    SCOPED_TRACE(url);
    // Cleared each round, otherwise the previous message would end the wait at once.
    error.clear();
    player->url = url;
    player->Play();
    ASSERT_TRUE(Pump([&] { return !error.empty(); }));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "VideoPlayer cannot play \"" + url + "\""));
  }

  // A local file elsewhere is refused; a copy in the data folder plays.
  std::filesystem::path elsewhere = TestSupport::MakeTempDir("rr-video") / "other.mp4";
  std::ofstream(elsewhere) << "not ours";
  // The second path begins with the data folder but climbs out of it through "..", so comparing
  // the beginning of the text would not be enough to refuse it.
  for (const std::string& url : {elsewhere.string(), "file://" + (dataDir() / ".." / elsewhere.parent_path().filename() / "other.mp4").string()}) {
    error.clear();
    player->url = url;
    player->Play();
    // Refused inside Play itself, so no frame has to pass before the error is there.
    EXPECT_EQ(error, "local videos play from the data folder only") << url;
  }
  std::filesystem::remove_all(elsewhere.parent_path());
  std::ofstream(dataDir() / "local.mp4") << "local video";
  player->url = (dataDir() / "local.mp4").string();
  player->Play();
  EXPECT_TRUE(player->isPlaying());
}

// ---- the older controller ---------------------------------------------------------------------

class CrossControllerTest : public CrossPromoTest {
 protected:
  CrossPromotionController* Make() {
    return Engine::GameObject::Create("Controller")->AddComponent<CrossPromotionController>();
  }
};

TEST_F(CrossControllerTest, setUpStoresSwitchesAppendsListsAndFetchesPictures) {
  CrossPromotionController* c = Make();
  // The lists are split at the dashes. The switches alternate between 1 and 0, so two neighbours
  // swapped on their way into the preferences would be noticed. The iOS list is expected to stay
  // empty although one is passed.
  c->SetUrl(server.Url("/icon/a1.png"), server.Url("/banner/a.png"), "v1-v2-v3", "p1-p2-p3", "i1-i2", 1, 0, 1, 0, 1, 0, 1);
  EXPECT_EQ(c->videoURLList, (std::vector<std::string>{"v1", "v2", "v3"}));
  EXPECT_EQ(c->AndroidAppPackageList, (std::vector<std::string>{"p1", "p2", "p3"}));
  EXPECT_TRUE(c->IOSAppIdList.empty());
  EXPECT_TRUE(c->EnableCrossPromotion);
  EXPECT_EQ(PlayerPrefs::GetInt("EnableVideoOnStart"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("EnableVideoOnEndgame"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("EnableIconOnMenu"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("EnableBannerOnSetting"), 1);
  EXPECT_FALSE(c->EnableBannerOnEndGame());
  ASSERT_TRUE(Pump([&] { return c->appIcon && c->appBanner; }));
  EXPECT_EQ(c->appIcon->width(), 4);
  EXPECT_EQ(c->appBanner->width(), 16);

  // Lists are extended, not replaced, so three new videos after the first three make six.
  // Switches, on the other hand, are overwritten each time.
  c->SetUrl("", "", "v4-v5-v6", "", "", 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(c->videoURLList.size(), 6u);
  EXPECT_FALSE(c->EnableCrossPromotion);
  EXPECT_FALSE(c->EnableVideoOnStart());
}

TEST_F(CrossControllerTest, theVideoListTurnsOncePerDayOfTheYear) {
  CrossPromotionController* c = Make();
  EXPECT_EQ(c->GetVideoURL(), "");  // nothing set up yet
  c->SetUrl("", "", "v1-v2-v3", "p1-p2", "", 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(c->day(), 166);  // 15 June 2026
  EXPECT_EQ(c->lastCheck(), 166);  // nothing stored: today
  // Asking twice on the same day must not move the list; the package follows the video's index,
  // here p1 for v1.
  EXPECT_EQ(c->GetVideoURL(), "v1");
  EXPECT_EQ(c->GetVideoURL(), "v1");
  EXPECT_EQ(c->AndroidAppPackage, "p1");

  // Each new day moves one step: v2, v3, then past the end back to v1. The second call within a
  // day repeats the answer.
  const std::pair<int, const char*> days[] = {{16, "v2"}, {17, "v3"}, {18, "v1"}};
  for (const auto& [day, expect] : days) {
    Engine::DeviceClock::Get().SetLocal(Engine::DateTime::At(2026, 6, day, 9, 0, 0));
    EXPECT_EQ(c->GetVideoURL(), expect) << day;
    EXPECT_EQ(c->GetVideoURL(), expect) << day;
  }
  // 18 June is day 151 + 18 = 169 in a year without a leap day, and it is stored as text.
  EXPECT_EQ(PlayerPrefs::GetString("last_check_cross"), "169");
  // The package list is shorter than the videos: the third video has no package.
  Engine::DeviceClock::Get().SetLocal(Engine::DateTime::At(2026, 6, 20, 9, 0, 0));
  // Two days have passed since the 18th, but the list moves one step for a changed day, not one
  // per day gone by: v1 becomes v2 here, and v3 on the 21st.
  c->GetVideoURL();
  Engine::DeviceClock::Get().SetLocal(Engine::DateTime::At(2026, 6, 21, 9, 0, 0));
  EXPECT_EQ(c->GetVideoURL(), "v3");
  // The third video has index 2 while the packages end at index 1, so the package is empty instead
  // of being read past the list.
  EXPECT_EQ(c->AndroidAppPackage, "");

  // An index stored past the list (an earlier run had more videos) starts the list again.
  PlayerPrefs::SetInt("indexVideoOnList", 9);
  EXPECT_EQ(c->GetVideoURL(), "v1");
}
