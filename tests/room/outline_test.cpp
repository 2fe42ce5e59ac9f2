// The target outline on its own: smoothed normals in the fourth texture channel, the two outline
// materials appended while it is on and taken away when it is off, and the pulse of its colour.
#include <gtest/gtest.h>

#include "platform/device/application.h"
#include "room/my_outline.h"
#include "tests/support/engine_fixture.h"

namespace {
using namespace Engine;
using Scripts::MyOutline;

// Points the engine at the sample content, then checks MyOutline from the inside out. The first
// two tests call its static mesh helpers on small hand-made meshes, with no scene object involved.
// The last one drives a live component through off, on and off again, reading the result from the
// renderer's material list and the fill material.
class OutlineTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    previous_ = Application::contentPath();
    Application::SetContentPath(std::string(RR_SOURCE_DIR) + "/content");
  }
  void TearDown() override {
    // The engine goes down while its content path is still set; only then does the old path return
    // for later tests.
    EngineTest::TearDown();
    Application::SetContentPath(previous_);
  }
  std::string previous_;
};

TEST_F(OutlineTest, cornersSharedByFacesGetOneNormalAndALoneVertexKeepsItsOwn) {
  Mesh m;
  // Two faces meeting at (0,0,0) and (1,0,0), and one vertex alone.
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}};
  m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {1, 0, 0}};
  auto smooth = MyOutline::SmoothNormals(m);
  ASSERT_EQ(smooth.size(), m.vertices.size());
  // The two face normals (0,0,-1) and (0,-1,0) add up to (0,-1,-1), about (0,-0.707,-0.707) at
  // unit length. Vertices 0 and 3 share one corner, 1 and 4 the other.
  Vector3 shared = glm::normalize(Vector3(0, -1, -1));
  for (size_t i : {0u, 1u, 3u, 4u}) EXPECT_LT(glm::distance(smooth[i], shared), 1e-6f) << i;
  EXPECT_EQ(smooth[2], Vector3(0, 0, -1));
  EXPECT_EQ(smooth[5], Vector3(0, -1, 0));
  EXPECT_EQ(smooth[6], Vector3(1, 0, 0));
}

TEST_F(OutlineTest, aMeshWithSeveralSubmeshesGainsOneDrawingItWhole) {
  struct Case {
    int submeshes;
    int materials;
    int after;
  } cases[] = {{1, 3, 1}, {2, 2, 3}, {2, 3, 3}, {3, 2, 3}};
  for (const Case& c : cases) {
    Mesh m;
    m.vertices.assign(9, Vector3(0));
    m.SetSubMeshCount(c.submeshes);
    for (int s = 0; s < c.submeshes; ++s) m.SetTriangles({3 * s % 9, (3 * s + 1) % 9, (3 * s + 2) % 9}, s);
    std::vector<std::shared_ptr<Material>> mats(static_cast<size_t>(c.materials), std::make_shared<Material>());
    MyOutline::CombineSubmeshes(m, mats);
    EXPECT_EQ(m.subMeshCount(), c.after) << c.submeshes << " submeshes, " << c.materials << " materials";
    if (c.after > c.submeshes) {
      // The added submesh holds the indices of all the others, so two triangles give 6.
      EXPECT_EQ(m.GetTriangles(c.after - 1).size(), static_cast<size_t>(3 * c.submeshes));
    }
  }
}

TEST_F(OutlineTest, onAddsTheMaskAndFillAndPulsesOffTakesThemAway) {
  GameObject* g = GameObject::Create("Vase");
  g->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBuiltin("cylinder");
  auto own = std::make_shared<Material>();
  g->AddComponent<MeshRenderer>()->SetSharedMaterials({own});
  auto* outline = g->AddComponent<MyOutline>();
  // Switched off before the first step, the component must still prepare its normals and
  // materials.
  outline->SetEnabled(false);
  Step();
  auto* r = g->GetComponent<MeshRenderer>();
  EXPECT_EQ(r->sharedMaterials().size(), 1u) << "off until asked";
  EXPECT_FALSE(g->GetComponent<MeshFilter>()->sharedMesh->uv4().empty()) << "smoothed normals in channel 3";
  ASSERT_NE(outline->outlineFillMaterial, nullptr);
  EXPECT_EQ(outline->outlineFillMaterial->name, "OutlineFill (Instance)");
  EXPECT_EQ(outline->outlineMaskMaterial->name, "OutlineMask (Instance)");

  outline->SetOutlineColor(Color(0, 1, 0, 1));
  outline->SetOutlineWidth(1);
  outline->SetEnabled(true);
  Step();
  ASSERT_EQ(r->sharedMaterials().size(), 3u);
  EXPECT_EQ(r->sharedMaterials()[0], own);
  EXPECT_EQ(r->sharedMaterials()[2], outline->outlineFillMaterial);
  EXPECT_FLOAT_EQ(outline->outlineFillMaterial->GetFloat("_OutlineExtrusion"), 1.0f);
  // Green to red in a second and back.
  RunFor(0.5);
  // Halfway through the first second red has risen from 0 to 0.5 and green has fallen from 1 to
  // 0.5.
  Color mid = outline->outlineFillMaterial->GetColor("_OutlineColor");
  EXPECT_NEAR(mid.r, 0.5f, 0.05f);
  EXPECT_NEAR(mid.g, 0.5f, 0.05f);
  RunFor(0.5);
  EXPECT_NEAR(outline->outlineFillMaterial->GetColor("_OutlineColor").r, 1.0f, 0.05f);
  RunFor(1.0);
  EXPECT_NEAR(outline->outlineFillMaterial->GetColor("_OutlineColor").g, 1.0f, 0.05f);

  outline->SetEnabled(false);
  ASSERT_EQ(r->sharedMaterials().size(), 1u);
  EXPECT_EQ(r->sharedMaterials()[0], own);
  Color stopped = outline->outlineFillMaterial->GetColor("_OutlineColor");
  RunFor(0.4);
  // A pulse still running would have moved red by about 0.4 in this time, so exact equality is a
  // fair test.
  EXPECT_EQ(outline->outlineFillMaterial->GetColor("_OutlineColor").r, stopped.r) << "the pulse stops";
}

}  // namespace
