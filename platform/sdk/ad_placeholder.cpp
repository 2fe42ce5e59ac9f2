#include "platform/sdk/ad_placeholder.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/runner/screen_audit.h"
#include "platform/sdk/analytics_delivery.h"
#include "platform/ui/ui.h"

namespace Engine::Sdk {

namespace {

GameObject* MakeRect(const std::string& name, GameObject* parent) {
  GameObject* g = GameObject::Create(name, true);
  if (parent) g->transform()->SetParent(parent->transform(), false);
  return g;
}

// With a zero size delta the rectangle is exactly the anchored part of its parent, so callers lay
// things out in fractions: {0.08, 0.3} to {0.92, 0.72} covers 84% of the width and 42% of the
// height.
void Stretch(RectTransform* r, Vector2 min = {0, 0}, Vector2 max = {1, 1}) {
  r->SetAnchors(min, max);
  r->SetPivot({0.5f, 0.5f});
  r->SetAnchoredPosition({0, 0});
  r->SetSizeDelta({0, 0});
}

// Screen pixels from the top-left corner, in a parent that covers the screen.
void PlaceTopLeft(RectTransform* r, const Rect& rect) {
  r->SetAnchors({0, 1}, {0, 1});
  r->SetPivot({0, 1});
  // Interface y grows upwards while the given rect grows downwards from the top edge, hence the
  // sign: a rect at y 100 sits at -100 from the top anchor.
  r->SetAnchoredPosition({rect.x, -rect.y});
  r->SetSizeDelta({rect.width, rect.height});
}

Image* AddImage(GameObject* g, const Color& c, bool raycast) {
  auto* img = g->AddComponent<Image>();
  img->SetColor(c);
  img->raycastTarget = raycast;
  return img;
}

Text* AddText(GameObject* parent, const std::string& name, const std::string& text, float pixels, const Color& colour,
              TextAnchor anchor, Vector2 anchorMin, Vector2 anchorMax, bool bold = false) {
  GameObject* g = MakeRect(name, parent);
  Stretch(g->rectTransform(), anchorMin, anchorMax);
  auto* t = g->AddComponent<Text>();
  t->SetText(text);
  // Rounded to whole pixels and held at 8 or more, so that small labels stay legible.
  t->SetFontSize(std::max(8, static_cast<int>(std::lround(pixels))));
  t->SetColor(colour);
  t->SetAlignment(anchor);
  t->SetFontStyle(bold ? FontStyle::Bold : FontStyle::Normal);
  t->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  t->SetVerticalOverflow(VerticalWrapMode::Overflow);
  // Labels lie over clickable images; one that took raycasts would catch the tap meant for the
  // button behind it.
  t->raycastTarget = false;
  return t;
}

Button* AddButton(GameObject* g, Image* target, std::function<void()> onClick) {
  auto* b = g->AddComponent<Button>();
  b->SetTargetGraphic(target);
  b->onClick().AddListener(std::move(onClick));
  return b;
}

// Scales the colour channels and leaves alpha alone, so the result is as opaque as the input.
Color Darker(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace

// A 1080 x 1920 screen gives 2.625 by either side. A 1536 x 2048 one gives about 3.73 by width and
// 2.8 by height, and the smaller counts.
float AdPlaceholder::Density() {
  // A window wider than 9:16 is a wider phone, not a taller one: density from the height there,
  // else a medium rectangle on a 3:4 window would take half the screen.
  float d = std::min(static_cast<float>(Engine::Screen::width()) / 411.43f,
                     static_cast<float>(Engine::Screen::height()) / 731.43f);
  return d < 1 ? 1 : d;
}

AdPlaceholder::AdPlaceholder(Context& ctx) : ctx_(ctx) {
  // Lowest layer of the settings: the run mode picks a default, the settings section may replace
  // it, and the environment is read last and wins.
  settings_.close = ctx.options().headless ? CloseMode::Auto : CloseMode::Button;
  nlohmann::json s = ReadSettingsSection("ad_placeholder");
  // An unknown word is warned about and leaves the mode chosen by the earlier layer in place.
  auto applyClose = [this](const std::string& v, const char* where) {
    if (v == "auto") settings_.close = CloseMode::Auto;
    else if (v == "button") settings_.close = CloseMode::Button;
    else Debug::LogWarning(std::string(where) + ": close is auto or button, not " + v);
  };
  if (auto it = s.find("close"); it != s.end() && it->is_string()) applyClose(it->get<std::string>(), "ad_placeholder");
  ReadSetting(s, "ad_placeholder", "auto_close_after", 0.0, kMaxSettingSeconds, settings_.autoCloseAfter);
  if (std::string v = Env("RR_ADS_CLOSE"); !v.empty()) applyClose(v, "RR_ADS_CLOSE");
  EnvSeconds("RR_ADS_AUTO_CLOSE", settings_.autoCloseAfter);
  // The hook holds a bare this pointer, which is why the destructor has to remove it.
  hook_ = ctx_.AddFrameHook(FramePhase::FrameStart, -90, [this] { Tick(); });
}

AdPlaceholder::~AdPlaceholder() { ctx_.RemoveFrameHook(hook_); }

// Returns the existing canvas while the reference still holds one and builds it otherwise, so both
// kinds of ad can call this first without caring who came earlier.
GameObject* AdPlaceholder::EnsureRoot() {
  if (root_) return root_.get();
  GameObject* g = GameObject::Create("Ad Placeholders", true);
  auto* canvas = g->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  auto* scaler = g->AddComponent<CanvasScaler>();
  // Constant pixel size at scale 1 makes one canvas unit one screen pixel. Box rects and the sizes
  // multiplied by the density depend on that.
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 1;
  canvas->UpdateRootRect();
  DontDestroyOnLoad(g);
  root_.Reset(g);
  return g;
}

// ---- full-screen ads --------------------------------------------------------------------------

int AdPlaceholder::ShowFullScreen(FullScreenSpec spec) {
  GameObject* root = EnsureRoot();
  const float d = Density();
  Screen s;
  s.id = nextId_++;
  s.shownAt = ctx_.clock().realtimeSinceStartup;

  GameObject* screen = MakeRect("FullScreen " + spec.format, root);
  Stretch(screen->rectTransform());
  // The backdrop takes every touch meant for the game beneath.
  AddImage(screen, {0.06f, 0.07f, 0.1f, 0.97f}, true);

  GameObject* card = MakeRect("Card", screen);
  Stretch(card->rectTransform(), {0.08f, 0.3f}, {0.92f, 0.72f});
  Image* cardImage = AddImage(card, spec.accent, true);
  // The handler needs its own copy of the id, since s is a local that is moved into the list
  // below.
  int id = s.id;
  AddButton(card, cardImage, [this, id] {
    if (Screen* sc = FindScreen(id); sc && sc->spec.onClicked) sc->spec.onClicked();
  });
  AddText(card, "Badge", "AD", 16 * d, {1, 1, 1, 0.85f}, TextAnchor::UpperLeft, {0.05f, 0.8f}, {0.5f, 0.96f}, true);
  AddText(card, "Format", spec.format, 34 * d, Color::white(), TextAnchor::MiddleCenter, {0.05f, 0.5f}, {0.95f, 0.75f},
          true);
  AddText(card, "Network", spec.network + " advertisement", 16 * d, {1, 1, 1, 0.9f}, TextAnchor::MiddleCenter,
          {0.05f, 0.36f}, {0.95f, 0.5f});
  // An ad without a placement name gets no line for it rather than an empty label.
  if (!spec.placement.empty())
    AddText(card, "Placement", "placement: " + spec.placement, 15 * d, {1, 1, 1, 0.9f}, TextAnchor::MiddleCenter,
            {0.05f, 0.22f}, {0.95f, 0.36f});
  s.countdown.Reset(AddText(screen, "Countdown", "", 16 * d, {0.9f, 0.9f, 0.9f, 1}, TextAnchor::MiddleLeft,
                            {0.05f, 0.92f}, {0.7f, 0.98f}));
  s.object.Reset(screen);
  // Moved only now, because the labels and colours above still read the spec.
  s.spec = std::move(spec);
  screens_.push_back(std::move(s));
  // This pass can already finish an ad whose length is 0: onRan then runs before the caller has
  // received the id, and with an auto-close delay of 0 so does onClosed.
  Tick();  // first countdown text at once
  return id;
}

// Erasing shifts the later entries of the vector, so Screen pointers taken earlier must be looked
// up again afterwards. An unknown id does nothing.
void AdPlaceholder::RemoveFullScreen(int id) {
  for (auto it = screens_.begin(); it != screens_.end(); ++it)
    if (it->id == id) {
      if (it->object) Destroy(it->object.get());
      screens_.erase(it);
      return;
    }
}

void AdPlaceholder::Close(int id) {
  Screen* s = FindScreen(id);
  if (!s) return;
  // Taken out before the removal destroys the spec that holds it, and called last, so a callback
  // that shows the next ad or counts the ads no longer finds this one. A second Close for the same
  // id finds nothing, so onClosed runs once.
  std::function<void()> onClosed = std::move(s->spec.onClosed);
  RemoveFullScreen(id);
  if (onClosed) onClosed();
}

bool AdPlaceholder::closeButtonShowing() const { return !screens_.empty() && screens_.back().closeButton; }

std::string AdPlaceholder::fullScreenText() const {
  if (screens_.empty() || !screens_.back().object) return {};
  std::string out;
  for (Text* t : screens_.back().object->GetComponentsInChildren<Text>()) {
    if (!out.empty()) out += "\n";
    out += t->text();
  }
  return out;
}

bool AdPlaceholder::PressClose() {
  if (!closeButtonShowing()) return false;
  // Goes through the button's own click event and so takes the same path to Close as a real press.
  if (Button* b = screens_.back().closeButton->GetComponent<Button>()) b->onClick().Invoke();
  return true;
}

// Calls the click handler directly instead of going through the card's button. True means that an
// ad was there to tap, even if it has no handler.
bool AdPlaceholder::TapFullScreen() {
  if (screens_.empty()) return false;
  int id = screens_.back().id;
  if (Screen* s = FindScreen(id); s && s->spec.onClicked) s->spec.onClicked();
  return true;
}

// An ad shown at 10.0 s for 5 s reads 3 at 12.3 s (2.7 left, rounded up), gets its close button
// from 15.0 s and, in auto mode with a delay of 1 s, closes from 16.0 s, each at the first frame
// that reaches the time.
void AdPlaceholder::Tick() {
  double now = ctx_.clock().realtimeSinceStartup;
  std::vector<int> toClose;
  // Callbacks may show or remove screens: walk ids, not the list.
  std::vector<int> ids;
  for (auto& s : screens_) ids.push_back(s.id);
  for (int id : ids) {
    Screen* s = FindScreen(id);
    if (!s) continue;
    if (!s->object) {  // its canvas went away (the world is ending)
      // Removed without going through Close, so onClosed is not called for an ad whose object
      // disappeared by itself.
      RemoveFullScreen(id);
      continue;
    }
    double left = s->shownAt + s->spec.seconds - now;
    // A negative ranAt means the ad is still running, so this branch is entered once per ad. The
    // small tolerance keeps rounding in the subtraction from delaying the end by a frame.
    if (s->ranAt < 0 && left <= 1e-9) {
      // Set before onRan is called: a callback that shows another ad re-enters Tick, which would
      // otherwise finish this ad a second time.
      s->ranAt = now;
      const float d = Density();
      GameObject* close = MakeRect("Close", s->object.get());
      float side = 56 * d;
      close->rectTransform()->SetAnchors({1, 1}, {1, 1});
      close->rectTransform()->SetPivot({1, 1});
      close->rectTransform()->SetAnchoredPosition({-16 * d, -16 * d});
      close->rectTransform()->SetSizeDelta({side, side});
      Image* img = AddImage(close, {0.85f, 0.85f, 0.88f, 1}, true);
      AddButton(close, img, [this, id] { Close(id); });
      AddText(close, "X", "\xC3\x97", 36 * d, {0.1f, 0.1f, 0.12f, 1}, TextAnchor::MiddleCenter, {0, 0}, {1, 1}, true);
      s->closeButton.Reset(close);
      if (s->countdown)
        s->countdown->SetText(s->spec.format == "Rewarded" ? "Reward earned" : "Ad finished");
      // Called through a copy, because the callback may remove this ad and with it the spec that
      // owns the function.
      std::function<void()> onRan = s->spec.onRan;
      if (onRan) onRan();
      // The callback may have added or removed ads and so moved the entries; the old pointer
      // cannot be used any more.
      s = FindScreen(id);
      if (!s) continue;
    } else if (s->ranAt < 0 && s->countdown) {
      // Rounds up, so the text stays at 1 until the end instead of showing 0. The tolerance keeps
      // a remainder a hair above 3 from reading 4.
      int secs = static_cast<int>(std::ceil(left - 1e-9));
      s->countdown->SetText((s->spec.format == "Rewarded" ? "Reward in " : "Ad ends in ") + std::to_string(secs));
    }
    // Tested apart from the branch above, so a delay of 0 closes the ad in the same pass in which
    // it finished, after onRan.
    if (s->ranAt >= 0 && settings_.close == CloseMode::Auto && now + 1e-9 >= s->ranAt + settings_.autoCloseAfter)
      toClose.push_back(id);
  }
  // Closed after the walk, by id; one that a callback has already removed is skipped inside Close.
  for (int id : toClose) Close(id);
}

// The pointer leads into a vector: it holds until an ad is added or removed, so look it up again
// after any callback.
AdPlaceholder::Screen* AdPlaceholder::FindScreen(int id) {
  for (auto& s : screens_)
    if (s.id == id) return &s;
  return nullptr;
}

// ---- boxes ------------------------------------------------------------------------------------

int AdPlaceholder::AddBox(BoxSpec spec) {
  GameObject* root = EnsureRoot();
  const float d = Density();
  Box b;
  b.id = nextId_++;
  GameObject* g = MakeRect("Box " + spec.title, root);
  PlaceTopLeft(g->rectTransform(), spec.rect);
  Image* bg = AddImage(g, spec.background, true);
  int id = b.id;
  AddButton(g, bg, [this, id] {
    if (Box* bx = FindBox(id); bx && bx->spec.onClicked) bx->spec.onClicked();
  });
  GameObject* stripe = MakeRect("Accent", g);
  Stretch(stripe->rectTransform(), {0, 0}, {0.02f, 1});
  AddImage(stripe, spec.accent, false);
  // Two lines from the top, whatever the box's height.
  b.title.Reset(AddText(g, "Title", spec.title, 15 * d, Color::white(), TextAnchor::MiddleLeft, {0, 1}, {1, 1}, true));
  b.detail.Reset(AddText(g, "Detail", spec.detail, 12 * d, {1, 1, 1, 0.85f}, TextAnchor::MiddleLeft, {0, 1}, {1, 1}));
  // The anchors span the box's top edge, so the negative width is an inset: each line starts 14
  // units in and ends 46 short of the right edge, clear of the corner button, which takes up 42
  // (36 wide plus a margin of 6). The lines occupy 4 to 26 and 26 to 48 units from the top.
  for (auto [text, top] : {std::pair{b.title.get(), 4.0f}, std::pair{b.detail.get(), 26.0f}}) {
    RectTransform* r = text->rectTransform();
    r->SetPivot({0, 1});
    r->SetAnchoredPosition({14 * d, -top * d});
    r->SetSizeDelta({-60 * d, 22 * d});
  }
  b.background.Reset(bg);
  b.object.Reset(g);
  b.spec = std::move(spec);
  g->SetActive(false);
  boxes_[id] = std::move(b);
  return id;
}

void AdPlaceholder::SetBoxVisible(int id, bool visible) {
  if (Box* b = FindBox(id); b && b->object) {
    if (visible) {
      // Later siblings draw on top, so the box shown last covers the other boxes. The loop below
      // then raises the full-screen ads from bottom to top, which keeps their own order.
      b->object->transform()->SetAsLastSibling();
      // Full-screen ads stay above every box.
      for (auto& s : screens_)
        if (s.object) s.object->transform()->SetAsLastSibling();
    }
    b->object->SetActive(visible);
  }
}

void AdPlaceholder::SetBoxRect(int id, const Rect& rect) {
  if (Box* b = FindBox(id); b && b->object) {
    // The spec is kept in step with the object, because BoxRect and ListAds answer from it.
    b->spec.rect = rect;
    PlaceTopLeft(b->object->rectTransform(), rect);
  }
}

void AdPlaceholder::SetBoxText(int id, const std::string& title, const std::string& detail) {
  if (Box* b = FindBox(id)) {
    b->spec.title = title;
    b->spec.detail = detail;
    if (b->title) b->title->SetText(title);
    if (b->detail) b->detail->SetText(detail);
  }
}

void AdPlaceholder::SetBoxBackground(int id, const Color& colour) {
  if (Box* b = FindBox(id)) {
    b->spec.background = colour;
    if (b->background) b->background->SetColor(colour);
  }
}

// Needs a box whose object exists, which SetBoxButton checks before calling.
void AdPlaceholder::BuildBoxButton(Box& b, const std::string& text) {
  const float d = Density();
  GameObject* g = MakeRect("Button", b.object.get());
  float side = 36 * d;
  g->rectTransform()->SetAnchors({1, 1}, {1, 1});
  g->rectTransform()->SetPivot({1, 1});
  g->rectTransform()->SetAnchoredPosition({-6 * d, -6 * d});
  g->rectTransform()->SetSizeDelta({side, side});
  // The shade comes from the background at the time of building: a grey of 0.5 gives a button of
  // 0.3.
  Image* img = AddImage(g, Darker(b.spec.background, 0.6f), true);
  int id = b.id;
  AddButton(g, img, [this, id] {
    if (Box* bx = FindBox(id); bx && bx->onButton) {
      // Runs a copy, since the handler may itself replace the button or remove the box and so
      // destroy the stored function.
      std::function<void()> fn = bx->onButton;
      fn();
    }
  });
  AddText(g, "Label", text, 20 * d, Color::white(), TextAnchor::MiddleCenter, {0, 0}, {1, 1}, true);
  b.button.Reset(g);
}

void AdPlaceholder::SetBoxButton(int id, const std::string& text, std::function<void()> onPressed) {
  Box* b = FindBox(id);
  if (!b || !b->object) return;
  // A box has at most one button: the old one and its handler go first, whether or not a new one
  // follows.
  if (b->button) {
    DestroyImmediate(b->button.get());
    b->button.Reset();
  }
  b->onButton = nullptr;
  if (text.empty()) return;
  b->onButton = std::move(onPressed);
  BuildBoxButton(*b, text);
}

void AdPlaceholder::RemoveBox(int id) {
  auto it = boxes_.find(id);
  if (it == boxes_.end()) return;
  if (it->second.object) Destroy(it->second.object.get());
  boxes_.erase(it);
}

bool AdPlaceholder::BoxVisible(int id) const {
  const Box* b = FindBox(id);
  // Checks the whole hierarchy, so a box under an inactive canvas counts as hidden even if it was
  // switched on itself.
  return b && b->object && b->object->activeInHierarchy();
}

// The rect last set, also for a hidden box; an unknown id gives an empty one.
Rect AdPlaceholder::BoxRect(int id) const {
  const Box* b = FindBox(id);
  return b ? b->spec.rect : Rect{};
}

std::string AdPlaceholder::BoxText(int id) const {
  const Box* b = FindBox(id);
  return b ? b->spec.title + "\n" + b->spec.detail : std::string();
}

bool AdPlaceholder::PressBoxButton(int id) {
  Box* b = FindBox(id);
  if (!b || !b->button || !BoxVisible(id)) return false;
  if (Button* button = b->button->GetComponent<Button>()) button->onClick().Invoke();
  return true;
}

// True means that the tap met a visible box, with or without a click handler.
bool AdPlaceholder::TapBox(int id) {
  Box* b = FindBox(id);
  if (!b || !BoxVisible(id)) return false;
  if (b->spec.onClicked) {
    std::function<void()> fn = b->spec.onClicked;
    fn();
  }
  return true;
}

// Map entries keep their address while other boxes come and go, so this pointer holds until this
// very box is removed.
AdPlaceholder::Box* AdPlaceholder::FindBox(int id) {
  auto it = boxes_.find(id);
  return it == boxes_.end() ? nullptr : &it->second;
}

const AdPlaceholder::Box* AdPlaceholder::FindBox(int id) const {
  auto it = boxes_.find(id);
  return it == boxes_.end() ? nullptr : &it->second;
}

void AdPlaceholder::ListAds(std::vector<ScreenAudit::Ad>& out) const {
  const float h = static_cast<float>(Engine::Screen::height());
  for (const auto& [id, b] : boxes_) {
    if (!b.object || !b.object->activeInHierarchy()) continue;
    const Rect& r = b.spec.rect;
    // The audit gets y measured from the bottom: on a screen 1920 high, a box at y 100 and 150
    // high is reported at 1920 - 100 - 150 = 1670.
    out.push_back({b.spec.title, {r.x, h - r.y - r.height, r.width, r.height}, b.object, false});
  }
  for (const auto& s : screens_)
    if (s.object && s.object->activeInHierarchy())
      out.push_back({s.spec.format, {0, 0, static_cast<float>(Engine::Screen::width()), h}, s.object, true});
}

namespace {
// Exists for its initialiser, which registers the source at start-up. The service is looked up at
// each audit rather than captured, so a context without one simply lists no ads.
const bool g_audit = [] {
  ScreenAudit::AddAdSource([](std::vector<ScreenAudit::Ad>& out) {
    if (auto* p = Context::Current().Find<AdPlaceholder>()) p->ListAds(out);
  });
  return true;
}();
}  // namespace

}  // namespace Engine::Sdk
