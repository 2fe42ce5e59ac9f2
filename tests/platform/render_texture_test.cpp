// Textures and sprites (PNG files, resources) and meshes (built-in shapes, channels, files).
#include <filesystem>
#include <fstream>

#include "platform/device/application.h"
#include "tests/platform/render_fixture.h"

namespace {

using namespace Engine;
using RenderTesting::RenderTest;

// Checks textures, sprites and meshes by writing small files, loading them back and comparing
// exact bytes, sizes or geometry. The fixture points the process-wide content path at a temporary
// folder, so what a test writes through Resource() can be found by Resources::Load under its name
// without the extension. Files that are opened by full path go to dataDir() instead. The shape
// tests need neither folder and run without the fixture.
class TextureTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    content_ = TestSupport::MakeTempDir("rr-render-tex");
    // Kept because the content path outlives the test; TearDown() puts it back.
    previous_ = Application::contentPath();
    Application::SetContentPath(content_.string());
  }
  void TearDown() override {
    // Restored before the folder goes, so the path never names a deleted directory.
    Application::SetContentPath(previous_);
    // With an error code, a failed removal neither throws nor fails the test.
    std::error_code ec;
    std::filesystem::remove_all(content_, ec);
    RenderTest::TearDown();
  }
  // Makes the parent folders only; the caller writes the file at the returned path.
  std::string Resource(const std::string& rel) {
    auto f = content_ / "Resources" / rel;
    std::filesystem::create_directories(f.parent_path());
    return f.string();
  }
  std::filesystem::path content_;
  std::string previous_;
};

TEST_F(TextureTest, pngRoundTripKeepsEveryByteAndOrientation) {
  Texture2D t(5, 3, Color::clear());
  // Alpha runs from 0 at (0, 0) to 6/6 at (4, 2), so pixels that are partly or wholly transparent
  // must keep their colour bytes as well.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) t.SetPixel(x, y, Color(x / 4.0f, y / 2.0f, 0.5f, (x + y) / 6.0f));
  t.SetPixel(0, 0, Color::red());  // bottom left: the last row in memory
  t.Apply();
  // Row 2 of 3 in memory is y = 0: pixel 2 * 5 + 0 = 10, whose red is byte 40.
  EXPECT_EQ(t.pixels()[(2 * 5 + 0) * 4 + 0], 255);
  std::string file = (dataDir() / "t.png").string();
  ASSERT_TRUE(t.SavePng(file));
  Texture2D back;
  ASSERT_TRUE(back.LoadPng(file));
  EXPECT_EQ(back.width(), 5);
  EXPECT_EQ(back.height(), 3);
  EXPECT_EQ(back.pixels(), t.pixels());
  EXPECT_TRUE(back.GetPixel(0, 0) == Color::red());
  EXPECT_GT(back.version(), 1u);
  auto viaFile = Texture2D::FromFile(file);
  ASSERT_TRUE(viaFile);
  EXPECT_EQ(viaFile->pixels(), t.pixels());
}

TEST_F(TextureTest, unreadableAndEmptyTexturesFail) {
  Texture2D t;
  EXPECT_FALSE(t.LoadPng((dataDir() / "missing.png").string()));
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "missing.png"));
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // LoadPng() reads it.
  std::ofstream((dataDir() / "junk.png").string()) << "not a picture";
  EXPECT_FALSE(t.LoadPng((dataDir() / "junk.png").string()));
  EXPECT_EQ(Texture2D::FromFile((dataDir() / "junk.png").string()), nullptr);
  // Two different failures: here the folder exists but there are no pixels, below there are pixels
  // but no folder.
  EXPECT_FALSE(Texture2D().SavePng((dataDir() / "empty.png").string()));
  EXPECT_FALSE(Texture2D(2, 2).SavePng((dataDir() / "no-such-folder" / "x.png").string()));
  // Reads outside clamp to the edge; writes outside are ignored.
  Texture2D small(2, 2, Color::blue());
  small.SetPixel(5, 5, Color::red());
  // (7, -3) clamps to (1, 0).
  EXPECT_TRUE(small.GetPixel(7, -3) == Color::blue());
}

// A PNG read from its header at once and decoded on first use, from a source that can make its
// pixels again after they are let go; what was written to it stays.
TEST_F(TextureTest, filePixelsAreDecodedOnFirstUseAndMadeAgainAfterUnloading) {
  Texture2D img(6, 4, Color::clear());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) img.SetPixel(x, y, Color(x / 5.0f, y / 3.0f, 0.25f, 1));
  std::string file = (dataDir() / "lazy.png").string();
  ASSERT_TRUE(img.SavePng(file));
  auto t = Texture2D::FromFile(file);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 6);
  EXPECT_EQ(t->height(), 4);
  EXPECT_FALSE(t->resident()) << "nothing has read it yet";
  // Read through a const reference so that the access can't count as a write; after a write,
  // Unload() refuses, as the SetPixel() below shows.
  const Texture2D& reader = *t;
  EXPECT_EQ(reader.pixels(), img.pixels());
  EXPECT_TRUE(t->resident());
  ASSERT_TRUE(t->Unload());
  EXPECT_FALSE(t->resident());
  EXPECT_TRUE(t->GetPixel(5, 3) == img.GetPixel(5, 3)) << "made again from the file";
  // Written pixels are the texture's own: nothing may throw them away any more.
  t->SetPixel(0, 0, Color::red());
  EXPECT_FALSE(t->Unload());
  EXPECT_TRUE(t->GetPixel(0, 0) == Color::red());

  // A file that is gone by the time the pixels are wanted: an error and a transparent image.
  auto late = Texture2D::FromFile(file);
  ASSERT_TRUE(late);
  // Only the header has been read so far, so removing the file now makes the later decode fail.
  std::filesystem::remove(file);
  EXPECT_TRUE(late->GetPixel(1, 1) == Color::clear());
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "lazy.png"));
}

TEST_F(TextureTest, aSourceMakesItsPixelsOnlyWhenRead) {
  // Declared before the texture because the source holds a reference to it.
  int made = 0;
  Texture2D t;
  t.SetSource(3, 2, [&made](uint8_t* rgba) {
    ++made;
    // Red is 0, 10, 20 in the first row and 30, 40, 50 in the second, so each pixel tells where it
    // came from.
    for (int i = 0; i < 6; ++i) rgba[i * 4] = static_cast<uint8_t>(10 * i), rgba[i * 4 + 3] = 255;
    return true;
  });
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(t.GetPixel(0, 1).r, 0.0f) << "top row first in memory";
  // y = 0 is the second row in memory: index 1 * 3 + 2 = 5, red 50.
  EXPECT_NEAR(t.GetPixel(2, 0).r, 50 / 255.0f, 1e-6f);
  EXPECT_EQ(made, 1);
  t.GetPixel(1, 1);
  EXPECT_EQ(made, 1) << "made once while kept";
  ASSERT_TRUE(t.Unload());
  EXPECT_NEAR(t.GetPixel(2, 0).r, 50 / 255.0f, 1e-6f);
  EXPECT_EQ(made, 2);
  // A source that fails leaves the image transparent.
  Texture2D bad;
  // Writes the alpha of the first pixel in memory, (0, 1), and then fails. The check reads that
  // same pixel, so half-made output must be thrown away.
  bad.SetSource(2, 2, [](uint8_t* rgba) {
    rgba[3] = 255;
    return false;
  });
  EXPECT_TRUE(bad.GetPixel(0, 1) == Color::clear());
}

TEST_F(TextureTest, texturesLoadAsResourcesAndSpritesMeasureInUnits) {
  Texture2D img(8, 4, Color::green());
  ASSERT_TRUE(img.SavePng(Resource("Textures/Coin.png")));
  auto tex = Resources::Load<Texture2D>("Textures/Coin");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 8);
  EXPECT_TRUE(tex->GetPixel(7, 3) == Color::green());
  // Asking by the base type must find the object already loaded as a Texture2D.
  EXPECT_EQ(Resources::Load<Texture>("Textures/Coin").get(), tex.get()) << "one object per resource";
  EXPECT_EQ(Resources::Load<Texture2D>("Textures/None"), nullptr);

  // At 4 pixels per unit 8x4 pixels measure 2x1. With the pivot at (0, 1) the centre lies at ((0.5
  // - 0) * 2, (0.5 - 1) * 1) = (1, -0.5).
  auto coin = Sprite::Create(tex, {0, 0, 8, 4}, {0, 1}, 4);
  EXPECT_EQ(coin->texture.get(), tex.get());
  Bounds b = coin->bounds();
  EXPECT_NEAR(b.size().x, 2, 1e-5f);
  EXPECT_NEAR(b.size().y, 1, 1e-5f);
  EXPECT_NEAR(b.center.x, 1, 1e-5f) << "pivot at the left edge";
  EXPECT_NEAR(b.center.y, -0.5f, 1e-5f) << "pivot at the top edge";
  EXPECT_FLOAT_EQ(Sprite::Create(tex, {0, 0, 8, 4}, {0.5f, 0.5f}, 0)->pixelsPerUnit, 100) << "no zero scale";
}

TEST(MeshShapes, builtInShapesFaceOutwards) {
  // A vertex count of 0 skips both count checks, leaving the cylinder and sphere free in how
  // finely they are divided. The box has 4 vertices for each of 6 faces, and the plane is a grid
  // of 11x11 vertices.
  struct Case {
    const char* name;
    int vertices;
    int triangles;
    Vector3 size;
  } cases[] = {{"box", 24, 12, {1, 1, 1}},   {"cube", 24, 12, {1, 1, 1}}, {"quad", 4, 2, {1, 1, 0}},
               {"plane", 121, 200, {10, 0, 10}}, {"cylinder", 0, 0, {1, 2, 1}}, {"sphere", 0, 0, {1, 1, 1}}};
  for (auto& c : cases) {
    auto m = Mesh::CreateBuiltin(c.name);
    ASSERT_TRUE(m) << c.name;
    if (c.vertices) {
      EXPECT_EQ(m->vertexCount(), c.vertices) << c.name;
      EXPECT_EQ(m->triangles().size(), size_t(c.triangles) * 3) << c.name;
    }
    EXPECT_NEAR(glm::distance(m->bounds.size(), c.size), 0, 1e-4f) << c.name;
    EXPECT_EQ(m->normals.size(), m->vertices.size());
    EXPECT_EQ(m->uv.size(), m->vertices.size());
    auto tris = m->triangles();
    for (size_t i = 0; i < tris.size(); i += 3) {
      Vector3 a = m->vertices[tris[i]], b = m->vertices[tris[i + 1]], cc = m->vertices[tris[i + 2]];
      // The winding alone gives this normal; its length is twice the triangle's area, so a
      // triangle without area fails the strict check below.
      Vector3 n = glm::cross(b - a, cc - a);
      Vector3 centre = (a + b + cc) / 3.0f;
      // For a closed shape around the origin the triangle's centre already points outwards. In a
      // flat one the centre lies in the plane and its dot product with the normal is 0, so the
      // facing side is named instead.
      Vector3 expected = c.name == std::string("quad") ? Vector3(0, 0, -1)
                         : c.name == std::string("plane") ? Vector3(0, 1, 0)
                                                          : centre;
      ASSERT_GT(glm::dot(n, expected), 0) << c.name << " triangle " << i / 3;
      ASSERT_GT(glm::dot(m->normals[tris[i]], n), 0) << c.name << " vertex normal agrees";
    }
  }
  EXPECT_EQ(Mesh::CreateBuiltin("teapot"), nullptr);
}

TEST(MeshShapes, channelsSubmeshesAndBadIndices) {
  auto m = Mesh::CreateBuiltin("box");
  EXPECT_FALSE(m->HasUVs(3));
  std::vector<Vector3> smooth(m->vertices.size(), Vector3(0, 1, 0));
  // One vertex unlike the rest, with a z to lose in the Vector2 read. The values are exact in
  // binary, so they can be compared with ==.
  smooth[5] = {0.5f, 0.25f, 0.125f};
  m->SetUVs(3, smooth);
  EXPECT_TRUE(m->HasUVs(3));
  // Channels count from 0, so channel 3 is uv4.
  EXPECT_EQ(m->uv4(), smooth);
  std::vector<Vector2> two;
  m->GetUVs(3, two);
  EXPECT_EQ(two[5], Vector2(0.5f, 0.25f));
  m->SetUVs(9, smooth);  // no such channel: ignored
  EXPECT_FALSE(m->HasUVs(9));

  EXPECT_EQ(m->subMeshCount(), 1);
  auto all = m->triangles();
  m->SetTriangles(all, 1);  // one more submesh holding everything
  EXPECT_EQ(m->subMeshCount(), 2);
  EXPECT_EQ(m->triangles().size(), all.size() * 2);
  // The box has 24 vertices, so 0, 1, 99 is dropped for its index, and 3, 4 because it lacks a
  // third.
  m->SetTriangles({0, 1, 2, 0, 1, 99, 3, 4}, 2);
  EXPECT_EQ(m->GetTriangles(2), (std::vector<int>{0, 1, 2})) << "broken triangles are dropped";
  EXPECT_TRUE(m->GetTriangles(7).empty());
}

TEST_F(TextureTest, meshFilesAndFilterInstances) {
  std::ofstream(Resource("Meshes/Tri.json"))
      << R"({"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "submeshes": [[0, 1, 2], [0, 1, 2]]})";
  auto tri = Resources::Load<Mesh>("Meshes/Tri");
  ASSERT_TRUE(tri);
  EXPECT_EQ(tri->subMeshCount(), 2);
  ASSERT_EQ(tri->normals.size(), 3u);
  // (0, 1, 0) x (1, 0, 0) = (0, 0, -1); the file itself gives no normals.
  EXPECT_NEAR(glm::distance(tri->normals[0], Vector3(0, 0, -1)), 0, 1e-5f) << "normals worked out from the winding";
  auto box = Resources::Load<Mesh>("box");
  ASSERT_TRUE(box);
  EXPECT_EQ(Resources::Load<Mesh>("box").get(), box.get());

  GameObject* g = GameObject::Create("g");
  auto* f = g->AddComponent<MeshFilter>();
  f->sharedMesh = box;
  // The first call makes the filter's own copy of the shared mesh and later calls return that
  // copy, so edits don't reach other users of the box.
  auto own = f->mesh();
  EXPECT_NE(own.get(), box.get());
  EXPECT_EQ(f->mesh().get(), own.get());
  own->vertices[0] = {9, 9, 9};
  EXPECT_NE(box->vertices[0], Vector3(9, 9, 9));
}

}  // namespace
