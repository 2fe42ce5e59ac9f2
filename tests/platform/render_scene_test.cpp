// Drawing the world offscreen: backgrounds, flat shading, blending, occlusion order, culling
// masks, camera depth, render textures, sprites, lines, particles, outlines and captures.
#include "platform/content/content_loader.h"
#include "platform/device/application.h"
#include "platform/physics/collider.h"
#include "platform/render/overlay.h"
#include "platform/render/particle_system.h"
#include "platform/render/software_painter.h"
#include "tests/platform/render_fixture.h"

namespace {

using namespace Engine;
using RenderTesting::RenderTest;

// The three channels differ and none is 0 or 1, so the background cannot be mistaken for a pure
// test colour or for a grey.
const Color kSky(0.2f, 0.3f, 0.4f, 1);

// With Front's camera one unit is 6.4 pixels and the world origin falls on pixel 32, so a point x
// lands at 32 + 6.4 * x, and y likewise. The pixel numbers in the tests below come from this: a
// 2-unit box at the origin spans 25.6 to 38.4.
class SceneTest : public RenderTest {
 protected:
  // An orthographic camera at z = -10 looking along +z; 10 units span the 64 pixels.
  Camera* Front(Color bg = kSky) { return MakeCamera("cam", {0, 0, -10}, {0, 0, 0}, true, 5, bg); }
};

TEST_F(SceneTest, backgroundBoxAndTranslucentQuad) {
  Front();
  MakeMesh("box", "box", {0, 0, 0}, {2, 2, 2}, Flat(Color::red()));
  // A half-transparent green quad in front, over the right half of the view.
  MakeMesh("glass", "quad", {2.5f, 0, -2}, {5, 10, 1}, Flat(Color(0, 1, 0, 0.5f)));
  // The quad begins at pixel 32 and the box ends at 38.4, so x = 29 is box alone, 34 is both and
  // 60 is quad over sky. Half green over kSky gives (0.1, 0.65, 0.2).
  auto img = Render();
  EXPECT_TRUE(Near(img->GetPixel(0, 0), kSky)) << "corner";
  EXPECT_TRUE(Near(img->GetPixel(29, 32), Color::red())) << "box left of the quad";
  EXPECT_TRUE(Near(img->GetPixel(34, 32), Color(0.5f, 0.5f, 0, 1))) << "quad over the box";
  EXPECT_TRUE(Near(img->GetPixel(60, 5), Color(0.1f, 0.65f, 0.2f, 1))) << "quad over the sky";
  EXPECT_TRUE(Near(img->GetPixel(5, 60), kSky));
}

TEST_F(SceneTest, flatShadingFollowsTheDirectionalLight) {
  Front(Color::black());
  RenderService::Get().ambientLight = Color(0.3f, 0.3f, 0.3f, 1);
  const Color albedo(1, 0.5f, 0.25f, 1);
  MakeMesh("box", "box", {0, 0, 0}, {4, 4, 4}, Flat(albedo, "Standard"));
  GameObject* sun = GameObject::Create("sun");
  auto* light = sun->AddComponent<Light>();
  light->intensity = 0.5f;
  // The expected shade is ambient 0.3 plus intensity 0.5 times the cosine of the angle between the
  // light and the face's normal: 0.8 head on, 0.55 at 60 degrees, and ambient alone at 90. It
  // scales each albedo channel.
  struct Case {
    const char* what;
    Vector3 euler;
    bool on;
    float lit;  // ambient plus the light's share on the face towards the camera
  } cases[] = {
      {"light along the view", {0, 0, 0}, true, 0.8f},
      {"light from the side", {0, 90, 0}, true, 0.3f},
      {"light at 60 degrees", {0, 60, 0}, true, 0.3f + 0.5f * 0.5f},
      {"light off", {0, 0, 0}, false, 0.3f},
  };
  // One scene serves all the cases; only the light changes, so each Render has to read its
  // direction and enabled state afresh.
  for (auto& c : cases) {
    sun->transform()->SetEulerAngles(c.euler);
    light->SetEnabled(c.on);
    auto img = Render();
    EXPECT_TRUE(Near(img->GetPixel(32, 32), Color(albedo.r * c.lit, albedo.g * c.lit, albedo.b * c.lit, 1))) << c.what;
  }
  // Unlit shaders ignore the light.
  GameObject* flat = MakeMesh("flat", "quad", {0, 0, -3}, {1, 1, 1}, Flat(albedo, "Unlit/Color"));
  // The quad at z = -3 stands before the box's front face at z = -2, so it owns the centre pixel.
  // The light is still off from the last case; a lit surface would show 0.3 of the albedo here,
  // not all of it.
  auto img = Render();
  EXPECT_TRUE(Near(img->GetPixel(32, 32), albedo));
  (void)flat;
}

TEST_F(SceneTest, aShadowLightDarkensTheSurfaceUnderACasterOnTheFarSideFromTheLight) {
  // Seen from straight above: a white floor (a thin collider) and a red box standing on it.
  MakeCamera("top", {0, 10, 0}, {90, 0, 0}, true, 5, kSky);
  const Color white(1, 1, 1, 1);
  // The floor's top is at y = 0, where the box's underside also lies: the box reaches from y = 0
  // to 2 and from -1 to 1 in x and z.
  GameObject* floor = MakeMesh("floor", "box", {0, -0.05f, 0}, {10, 0.1f, 10}, Flat(white));
  // The collider is what lets the shadow find the floor; the last check switches it off and the
  // shadow goes.
  floor->AddComponent<BoxCollider>();
  GameObject* box = MakeMesh("box", "box", {0, 1, 0}, {2, 2, 2}, Flat(Color::red()));
  GameObject* sun = GameObject::Create("sun");
  sun->transform()->SetEulerAngles({45, 0, 0});  // down and along +z: the shadow falls towards +z
  auto* light = sun->AddComponent<Light>();
  // Each call renders again, so a change to the light, the caster or the collider shows in the
  // next probe.
  auto pixel = [&](float x, float z) {
    auto img = Render();
    // x and z in world units; 10 units span 64 pixels, +z is up the picture.
    return img->GetPixel(static_cast<int>(32 + x * 6.4f), static_cast<int>(32 + z * 6.4f));
  };
  EXPECT_TRUE(Near(pixel(0, 2), white)) << "no shadow without a shadow light";
  light->shadows = LightShadows::Hard;
  EXPECT_TRUE(Near(pixel(0, 0), Color::red())) << "the caster stays on top of its shadow";
  // The box's top edge at z = 1 is 2 units high, so at 45 degrees its shadow ends at z = 3. The
  // probe at z = 2 is inside it and the one at 3.5 is past its end.
  Color dark = pixel(0, 2);
  EXPECT_LT(dark.r, 0.8f) << "behind the box, away from the light";
  // The shade itself is left open: green and blue are compared with the pixel's own red, so any
  // neutral grey passes but a tint does not.
  EXPECT_TRUE(Near(dark, Color(dark.r, dark.r, dark.r, 1))) << "a grey shade of the white floor";
  EXPECT_TRUE(Near(pixel(0, -2), white)) << "nothing on the lit side";
  EXPECT_TRUE(Near(pixel(0, 3.5f), white)) << "as long as the box is high: 2 units at 45 degrees";
  // A caster that casts none, and one with nothing under it.
  box->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::Off;
  EXPECT_TRUE(Near(pixel(0, 2), white));
  // Casting is turned on again first, so that the missing shadow below is due to the disabled
  // collider alone.
  box->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::On;
  floor->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_TRUE(Near(pixel(0, 2), white)) << "no surface found under the caster";
}

// The near box covers x from -0.5 to 1.5 and the far one from -1.5 to 0.5, so they overlap at the
// centre of the view. Creation order is swapped under both projections, since it must not decide
// which box is seen.
TEST_F(SceneTest, nearerObjectsCoverFartherOnesWhateverTheirOrder) {
  struct Case {
    const char* what;
    bool nearFirst;
    bool perspective;
  } cases[] = {{"near made first", true, false},
               {"far made first", false, false},
               {"perspective, near first", true, true},
               {"perspective, far first", false, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Camera* cam = c.perspective ? MakeCamera("cam", {0, 0, -10}, {0, 0, 0}, false, 60, kSky) : Front();
    auto makeNear = [&] { return MakeMesh("near", "box", {0.5f, 0, -1}, {2, 2, 2}, Flat(Color::blue())); };
    auto makeFar = [&] { return MakeMesh("far", "box", {-0.5f, 0.5f, 1}, {2, 2, 2}, Flat(Color::red())); };
    GameObject *a, *b;
    if (c.nearFirst) {
      a = makeNear();
      b = makeFar();
    } else {
      a = makeFar();
      b = makeNear();
    }
    auto img = Render();
    EXPECT_TRUE(Near(img->GetPixel(32, 32), Color::blue())) << "overlap shows the near box";
    // This point is on the far box's front face at z = 0, left of and above the near box.
    // Projecting it through the camera gives the right pixel for both projections.
    Vector3 farOnly = cam->WorldToScreenPoint({-1.3f, 1.3f, 0});
    EXPECT_TRUE(Near(img->GetPixel(int(farOnly.x), int(farOnly.y)), Color::red())) << "far box where uncovered";
    // The cases share one fixture and no Step runs between them, so the boxes and the camera have
    // to go at once or they would appear in the next case's picture.
    DestroyImmediate(a);
    DestroyImmediate(b);
    DestroyImmediate(cam->gameObject());
  }
}

// Touching boxes are the hard part: the cupboard's back lies in the plane of the wall's front at z
// = 3, and the crate's underside in that of the floor's top at y = 0. Neither the wall nor the
// floor may cover what touches it.
TEST_F(SceneTest, boxesOnAFloorAndAgainstAWallFromARoomCamera) {
  // The room view: above and to the side, looking down at the floor's far corner.
  Camera* cam = MakeCamera("cam", {7, 7, -7}, {35, -45, 0}, true, 4, kSky);
  MakeMesh("floor", "box", {0, -0.05f, 0}, {6, 0.1f, 6}, Flat(Color(0.8f, 0.6f, 0.4f, 1)));
  MakeMesh("wall", "box", {0, 1.5f, 3.05f}, {6, 3, 0.1f}, Flat(Color(0.9f, 0.9f, 0.9f, 1)));
  MakeMesh("cupboard", "box", {0, 1, 2.5f}, {1, 2, 1}, Flat(Color::red()));    // against the wall
  MakeMesh("crate", "box", {0, 0.25f, -1}, {0.5f, 0.5f, 0.5f}, Flat(Color::blue()));  // on the floor
  auto img = Render();
  // Each point lies on a face turned towards the camera, worked out from centre and half size: the
  // cupboard's front is at 2.5 - 0.5 = 2 and the crate's top at 0.25 + 0.25 = 0.5.
  for (auto [what, p, want] : {std::tuple{"cupboard front", Vector3(0, 1, 2.0f), Color::red()},
                               std::tuple{"cupboard top", Vector3(0, 2.0f, 2.5f), Color::red()},
                               std::tuple{"crate top", Vector3(0, 0.5f, -1), Color::blue()},
                               std::tuple{"crate side", Vector3(0.25f, 0.2f, -1), Color::blue()},
                               std::tuple{"floor", Vector3(1.5f, 0, -1.5f), Color(0.8f, 0.6f, 0.4f, 1)},
                               std::tuple{"wall", Vector3(2, 2.5f, 3), Color(0.9f, 0.9f, 0.9f, 1)}}) {
    Vector3 s = cam->WorldToScreenPoint(p);
    EXPECT_TRUE(Near(img->GetPixel(int(s.x), int(s.y)), want)) << what;
  }
}

TEST_F(SceneTest, cullingMaskAndCameraDepth) {
  Camera* back = Front();
  // All layer bits are set but bit 8. The last argument of MakeMesh below is the layer, so only
  // the second box passes this mask.
  back->cullingMask = ~(1 << 8);
  MakeMesh("hidden", "box", {0, 0, 0}, {2, 2, 2}, Flat(Color::red()), 8);
  MakeMesh("shown", "box", {3, 3, 0}, {2, 2, 2}, Flat(Color::green()), 0);
  auto img = Render();
  EXPECT_TRUE(Near(img->GetPixel(32, 32), kSky)) << "layer 8 is masked out";
  // The box centre at 3 units lands on pixel 32 + 3 * 6.4 = 51.2.
  EXPECT_TRUE(Near(img->GetPixel(51, 51), Color::green()));

  // A second camera drawn later (higher depth) that only sees layer 8 and keeps what is there.
  Camera* over = MakeCamera("over", {0, 0, -10}, {0, 0, 0}, true, 5, Color::white());
  over->cullingMask = 1 << 8;
  over->depth = 1;
  // A depth-only clear leaves the colours of the first camera in place, so its sky and green box
  // survive around the red one.
  over->clearFlags = CameraClearFlags::Depth;
  img = Render();
  EXPECT_TRUE(Near(img->GetPixel(32, 32), Color::red()));
  EXPECT_TRUE(Near(img->GetPixel(51, 51), Color::green()));
  EXPECT_TRUE(Near(img->GetPixel(2, 2), kSky));

  // Drawn later with a clear of its own: it covers the first camera.
  over->clearFlags = CameraClearFlags::SolidColor;
  // The white clear also wipes out the green box, because this camera sees layer 8 alone and does
  // not draw it again.
  img = Render();
  EXPECT_TRUE(Near(img->GetPixel(2, 2), Color::white()));
  EXPECT_TRUE(Near(img->GetPixel(51, 51), Color::white()));
  // Lower depth than the first: drawn first, then cleared over.
  over->depth = -1;
  // The first camera now clears last. The centre turns to sky, not red, because that camera cannot
  // see layer 8.
  img = Render();
  EXPECT_TRUE(Near(img->GetPixel(2, 2), kSky));
  EXPECT_TRUE(Near(img->GetPixel(32, 32), kSky));
}

TEST_F(SceneTest, cameraWithTargetTextureDrawsIntoItNotTheScreen) {
  Front(kSky);
  Camera* thumb = MakeCamera("thumb", {0, 0, -10}, {0, 0, 0}, true, 1.5f, Color(0, 0, 0, 0));
  // The view is 3 units high over 8 pixels, or 2.67 pixels per unit, so the unit box covers about
  // 6.7 to 9.3 across and 2.7 to 5.3 up. Pixel (8, 4) is inside it.
  thumb->targetTexture = std::make_shared<RenderTexture>(16, 8);
  thumb->cullingMask = 1 << 9;
  MakeMesh("item", "box", {0, 0, 0}, {1, 1, 1}, Flat(Color::blue()), 9);
  auto img = Render();
  EXPECT_TRUE(Near(img->GetPixel(32, 32), Color::blue())) << "the screen camera sees every layer";
  auto& rt = *thumb->targetTexture;
  EXPECT_EQ(rt.drawCount, 1u);
  EXPECT_TRUE(Near(rt.GetPixel(8, 4), Color::blue()));
  EXPECT_TRUE(Near(rt.GetPixel(0, 0), Color(0, 0, 0, 0))) << "a render texture keeps the background's alpha";
  // Released and resized: the next draw makes it at the new size.
  rt.SetWidth(32);
  rt.Release();
  EXPECT_FALSE(rt.IsCreated());
  // This draws the one camera directly, which raises drawCount to 2. The height is unchanged and
  // so is the scale; only the middle moves, from x = 8 to 16.
  thumb->Render();
  EXPECT_EQ(rt.width(), 32);
  EXPECT_EQ(rt.drawCount, 2u);
  EXPECT_TRUE(Near(rt.GetPixel(16, 4), Color::blue()));
}

TEST_F(SceneTest, hiddenThingsAreNotDrawn) {
  Front();
  GameObject* box = MakeMesh("box", "box", {0, 0, 0}, {2, 2, 2}, Flat(Color::red()));
  // Each way of hiding the box is tried alone and undone before the next, with visible pictures in
  // between, so that one switch cannot hide the effect of another.
  box->GetComponent<MeshRenderer>()->SetEnabled(false);
  EXPECT_TRUE(Near(Render()->GetPixel(32, 32), kSky)) << "renderer disabled";
  box->GetComponent<MeshRenderer>()->SetEnabled(true);
  EXPECT_TRUE(Near(Render()->GetPixel(32, 32), Color::red()));
  box->SetActive(false);
  EXPECT_TRUE(Near(Render()->GetPixel(32, 32), kSky)) << "object inactive";
  box->SetActive(true);
  // Changes made through this pointer reach the picture without handing the material back to the
  // renderer.
  auto m = box->GetComponent<MeshRenderer>()->material();
  m->SetFloat("_Opacity", 0);
  EXPECT_TRUE(Near(Render()->GetPixel(32, 32), kSky)) << "opacity 0";
  m->SetFloat("_Opacity", 0.6f);
  // At opacity 0.6 the result is 0.4 of the sky plus 0.6 of red: (0.68, 0.12, 0.16).
  EXPECT_TRUE(Near(Render()->GetPixel(32, 32), Color::LerpUnclamped(kSky, Color::red(), 0.6f)));
  Destroy(box);
  // Destroy needs this Step to take effect. Afterwards the renderer must also have left the
  // service's list, not just the picture.
  Step();
  EXPECT_TRUE(Near(Render()->GetPixel(32, 32), kSky)) << "destroyed";
  EXPECT_TRUE(RenderService::Get().renderers().empty());
}

TEST_F(SceneTest, spritesFadeAndSortByOrder) {
  Front(Color::black());
  auto white = std::make_shared<Texture2D>(8, 8, Color::white());
  // The texture is 8 pixels wide at 4 pixels per unit, and the pivot is its middle, so the sprite
  // spans screen pixels 25.6 to 38.4.
  auto sprite = Sprite::Create(white, {0, 0, 8, 8}, {0.5f, 0.5f}, 4);  // 2 units wide
  GameObject* a = GameObject::Create("a");
  auto* ra = a->AddComponent<SpriteRenderer>();
  ra->sprite = sprite;
  ra->color = Color(1, 0, 0, 0.5f);
  auto img = Render();
  EXPECT_TRUE(Near(img->GetPixel(32, 32), Color(0.5f, 0, 0, 1)));
  EXPECT_TRUE(Near(img->GetPixel(32, 40), Color::black())) << "2 units are 12.8 pixels";

  // Nearer but lower in order: drawn first, so the higher order stays on top.
  GameObject* b = GameObject::Create("b");
  b->transform()->SetPosition({0, 0, -5});
  auto* rb = b->AddComponent<SpriteRenderer>();
  rb->sprite = sprite;
  rb->color = Color::green();
  // Made opaque, so that the upper sprite alone decides the colour of the centre pixel.
  ra->color = Color::red();
  ra->sortingOrder = 2;
  EXPECT_TRUE(Near(Render()->GetPixel(32, 32), Color::red()));
  // The second sprite keeps its default order, which lies between 2 and -2, so this flips which
  // one is on top without moving either.
  ra->sortingOrder = -2;
  EXPECT_TRUE(Near(Render()->GetPixel(32, 32), Color::green()));
}

TEST_F(SceneTest, linesAndParticlesShow) {
  Front(Color::black());
  GameObject* g = GameObject::Create("line");
  auto* line = g->AddComponent<LineRenderer>();
  line->SetPositions({{-4, 0, 0}, {4, 0, 0}});
  // One unit of width is 6.4 pixels, so the line fills rows 28.8 to 35.2 and columns 6.4 to 57.6.
  // The probes at row 40 and column 2 are just off it.
  line->SetWidth(1, 1);
  line->SetColors(Color::yellow(), Color::yellow());
  auto img = Render();
  EXPECT_TRUE(Near(img->GetPixel(32, 32), Color::yellow()));
  EXPECT_TRUE(Near(img->GetPixel(32, 40), Color::black()));
  EXPECT_TRUE(Near(img->GetPixel(2, 32), Color::black())) << "the line ends at x = -4";
  // The line crosses the centre pixel, which the particle checks below expect to be black once the
  // burst is over.
  line->SetEnabled(false);

  GameObject* fx = GameObject::Create("fx");
  fx->SetActive(false);  // fields first, as content sets them before the object wakes
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->duration = 0.2f;
  // With no speed and no spawn radius all five particles stay at the origin, so the centre pixel
  // is sure to show them.
  ps->startSpeed = 0;
  ps->startSize = 3;
  ps->startLifetime = 0.5f;
  ps->shapeRadius = 0;
  ps->burstCount = 5;
  ps->startColor = Color::white();
  ps->endColor = Color::white();
  fx->SetActive(true);
  // Waking the object must not start the effect, since playOnAwake was cleared before the object
  // became active.
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  Step();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_GT(Render()->GetPixel(32, 32).r, 0.5f) << "the burst is visible";
  // The last particle is gone at the latest after duration plus lifetime, 0.2 + 0.5 = 0.7 seconds,
  // and one Step has already passed.
  RunFor(0.7);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying()) << "a finished burst stops";
  EXPECT_TRUE(Near(Render()->GetPixel(32, 32), Color::black()));
  // Looping keeps the effect emitting past its duration, so the second Play below meets a running
  // effect. A new burst would raise the count by five.
  ps->looping = true;
  ps->Play();
  Step(3);
  int count = ps->particleCount();
  ps->Play();  // still emitting: no second burst
  Step();
  EXPECT_EQ(ps->particleCount(), count);
  // The living particles go at once: the count is 0 with no Step in between.
  ps->Stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());

  // By default an effect plays as soon as its object is active.
  GameObject* puff = GameObject::Create("puff");
  auto* auto_ = puff->AddComponent<ParticleSystem>();
  // The object is active when the component is added, so playing begins there, before any Step.
  // Particles appear only once time moves on.
  EXPECT_TRUE(auto_->isPlaying());
  Step();
  EXPECT_GT(auto_->particleCount(), 0);
}

TEST_F(SceneTest, outlineDrawsSilhouetteOfAnInvisibleCopy) {
  Front(Color::black());
  auto body = Flat(Color::red());
  // The body itself draws nothing, so green in the picture can only come from the outline passes,
  // which still use the body's shape.
  body->SetFloat("_Opacity", 0);
  auto mask = std::make_shared<Material>(Shader::Find("Custom/DottedOutlineMask"));
  auto fill = std::make_shared<Material>(Shader::Find("Custom/OutlineFill"));
  fill->SetColor("_OutlineColor", Color::green());
  fill->SetFloat("_OutlineExtrusion", 1);
  GameObject* g = MakeMesh("target", "box", {0, 0, 0}, {3.2f, 3.2f, 3.2f}, body);
  // The renderer draws one mesh with three materials: the unseen body, the mask and the fill that
  // carries the outline's colour and extrusion.
  g->GetComponent<MeshRenderer>()->SetMaterials({body, mask, fill});
  auto img = Render();
  EXPECT_TRUE(Near(img->GetPixel(32, 32), Color::black())) << "inside stays clear";
  // The box spans pixels 21.76 .. 42.24: its edges are outlined.
  EXPECT_TRUE(Near(img->GetPixel(22, 32), Color::green()));
  // The centre of pixel 42 is 42.5, a little outside the top edge at 42.24, while that of pixel 22
  // is 22.5, a little inside the left edge at 21.76. The outline has to reach both.
  EXPECT_TRUE(Near(img->GetPixel(32, 42), Color::green()));
  EXPECT_TRUE(Near(img->GetPixel(10, 32), Color::black()));
}

TEST_F(SceneTest, captureReadsTheFrameWithOverlays) {
  Front();
  MakeMesh("box", "box", {0, 0, 0}, {2, 2, 2}, Flat(Color::red()));
  // The overlay paints a white 8 by 8 square in the bottom left corner, in screen pixels and clear
  // of the box.
  int id = ctx().Get<OverlayRegistry>().Add(0, [](Painter& p) {
    std::vector<PaintVertex> q = {{{0, 0}, {}, Color::white()}, {{8, 0}, {}, Color::white()}, {{8, 8}, {}, Color::white()},
                                  {{0, 8}, {}, Color::white()}};
    p.DrawTriangles(q, {0, 1, 2, 0, 2, 3}, nullptr);
  });
  Texture2D card(20, 20, Color::clear());
  // The 16 by 16 block lands at (2, 2) and fills 2 to 17 of the card, so card pixel (10, 10) comes
  // from screen pixel 24 + 10 - 2 = 32. The test itself never calls Render; the read has to supply
  // a drawn frame.
  card.ReadPixels({24, 24, 16, 16}, 2, 2);  // the box's middle
  EXPECT_TRUE(Near(card.GetPixel(10, 10), Color::red()));
  EXPECT_TRUE(Near(card.GetPixel(0, 0), Color::clear())) << "outside the copied rectangle";
  Texture2D corner(8, 8);
  corner.ReadPixels({0, 0, 8, 8}, 0, 0);
  EXPECT_TRUE(Near(corner.GetPixel(4, 4), Color::white())) << "the overlay is drawn after the cameras";
  auto shot = RenderService::Get().CaptureScreen();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 64);
  EXPECT_TRUE(Near(shot->GetPixel(32, 32), Color::red()));
  // The id from Add is the handle for taking the overlay out again, so its square does not stay
  // registered.
  ctx().Get<OverlayRegistry>().Remove(id);
}

TEST_F(SceneTest, framesAreDrawnOnlyWhenSomethingShowsThem) {
  Front();
  MakeMesh("box", "box", {0, 0, 0}, {2, 2, 2}, Flat(Color::red()));
  Step(3);
  // Three frames have passed, yet the value is still 0: stepping alone does not draw.
  EXPECT_EQ(RenderService::Get().lastRenderedFrame(), 0) << "headless frames draw nothing";
  Texture2D window(64, 64);
  SoftwarePainter painter(window);
  // The service gets the address of a local painter and uses it during Step, so it must be given
  // null again before the painter and its window go out of scope.
  RenderService::Get().SetPresentPainter(&painter);
  Step();
  EXPECT_EQ(RenderService::Get().lastRenderedFrame(), ctx().frameCount());
  EXPECT_TRUE(Near(window.GetPixel(32, 32), Color::red()));
  // The box's visible front face alone takes two triangles.
  EXPECT_GE(RenderService::Get().lastStats().triangles, 2);
  RenderService::Get().SetPresentPainter(nullptr);
}

// The sample room under tests/data: every field the content sets reaches the components.
TEST_F(SceneTest, contentRoomBuildsCamerasLightsAndRenderers) {
  // The content path is set for the whole application, so the old one is kept here and put back at
  // the end.
  std::string previous = Application::contentPath();
  Application::SetContentPath(std::string(RR_TEST_DATA_DIR) + "/render_room");
  Screen::SetSize(540, 960);
  // The order matters: the objects are loaded into the scene and it is marked as loaded before
  // WakeScene runs, so components wake with their content fields already set. The camera, the
  // light and the glass are looked up only after that.
  Scene* scene = ctx().CreateScene("Room", "", -1);
  ASSERT_TRUE(ContentLoader::LoadSceneInto(Application::contentPath() + "/Scenes/Room.json", scene)) << LogDump();
  ctx().MarkSceneLoaded(scene);
  ContentLoader::WakeScene(scene);
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 4.2f);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
  ASSERT_EQ(RenderService::Get().lights().size(), 1u);
  EXPECT_EQ(RenderService::Get().lights()[0]->type, LightType::Directional);
  EXPECT_FLOAT_EQ(RenderService::Get().lights()[0]->intensity, 0.8f);
  GameObject* glass = GameObject::Find("Room/Glass");
  ASSERT_TRUE(glass);
  auto mats = glass->GetComponent<MeshRenderer>()->sharedMaterials();
  // The glass has a see-through body in slot 0 and an outline material in slot 1, so the order of
  // the material list must survive loading.
  ASSERT_EQ(mats.size(), 2u);
  EXPECT_FLOAT_EQ(mats[0]->GetFloat("_Opacity"), 0.5f);
  EXPECT_TRUE(mats[1]->shader()->outline());
  auto img = Render(540, 960);
  // The point is projected through the loaded camera, so a wrong position, angle or size would
  // make the probe miss the bed.
  Vector3 bed = cam->WorldToScreenPoint({1, 0.6f, 1.8f});  // the bed's top, lit from above
  Color c = img->GetPixel(int(bed.x), int(bed.y));
  // The shade depends on the light, so only a clear lead of blue over red is asked for, not an
  // exact colour.
  EXPECT_GT(c.b, c.r + 0.2f) << "the bed is blue";
  // The background is written as 8-bit channels: 0x8F is 143, and 143 / 255 is about 0.56.
  EXPECT_TRUE(Near(img->GetPixel(5, 5), Color(0x8F / 255.0f, 0xB8 / 255.0f, 0xDE / 255.0f, 1))) << "sky";
  Application::SetContentPath(previous);
}

}  // namespace
