// Materials: instances against shared materials, the game's equality, material files.
#include <filesystem>
#include <fstream>

#include "platform/device/application.h"
#include "tests/platform/render_fixture.h"

namespace {

using namespace Engine;
using RenderTesting::RenderTest;

// Each test gets an empty content folder of its own, so the materials and textures it loads are
// the ones it wrote itself.
class MaterialTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    content_ = TestSupport::MakeTempDir("rr-render-content");
    // Saved before the path is replaced, because TearDown has to put the old one back for later
    // tests.
    previous_ = Application::contentPath();
    Application::SetContentPath(content_.string());
  }
  void TearDown() override {
    Application::SetContentPath(previous_);
    std::error_code ec;
    // Taking an error code keeps a failed removal from throwing out of the teardown.
    std::filesystem::remove_all(content_, ec);
    RenderTest::TearDown();
  }
  // The resource name includes the extension here but not when loading: "Materials/Wood.json" is
  // written under Resources and loaded as "Materials/Wood". The stream is a temporary, so the file
  // is closed before the function returns.
  void Write(const std::string& resource, const std::string& text) {
    auto file = content_ / "Resources" / resource;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Adds the extension itself, unlike Write. A failed assertion leaves this helper but not the
  // calling test, which goes on with the failure recorded.
  void WriteTexture(const std::string& resource, Color c) {
    auto file = content_ / "Resources" / (resource + ".png");
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(Texture2D(4, 4, c).SavePng(file.string()));
  }
  // One material slot for each entry, in order; an empty list makes a renderer without materials.
  MeshRenderer* MakeRenderer(const std::string& name, std::vector<std::shared_ptr<Material>> mats) {
    GameObject* g = GameObject::Create(name);
    auto* r = g->AddComponent<MeshRenderer>();
    r->SetSharedMaterials(std::move(mats));
    return r;
  }

  std::filesystem::path content_;
  std::string previous_;
};

TEST_F(MaterialTest, instanceIsACopyOnFirstUseAndSharedStaysUntouched) {
  Write("Materials/Wood.json", R"({"shader": "Standard", "color": [0.5, 0.25, 0, 1], "floats": {"_Opacity": 1}})");
  auto wood = Resources::Load<Material>("Materials/Wood");
  ASSERT_TRUE(wood);
  MeshRenderer* a = MakeRenderer("a", {wood});
  MeshRenderer* b = MakeRenderer("b", {wood});

  // The first call copies the shared material and puts the copy in the renderer's slot, which is
  // why sharedMaterial returns it further down.
  auto inst = a->material();
  ASSERT_TRUE(inst);
  EXPECT_NE(inst.get(), wood.get());
  EXPECT_EQ(inst->name, "Wood (Instance)");
  // Checked before the edits below: the copy is another object, but its contents still match.
  EXPECT_TRUE(MaterialsEqual(inst, wood));
  inst->SetFloat("_Opacity", 0.6f);
  inst->SetColor(Color::red());
  EXPECT_FLOAT_EQ(wood->GetFloat("_Opacity"), 1.0f);
  EXPECT_TRUE(wood->color() == Color(0.5f, 0.25f, 0, 1));
  // The other renderer keeps the loaded material, so the change to one object does not spread.
  EXPECT_EQ(b->sharedMaterial().get(), wood.get());
  // The renderer now holds its instance; asking again gives the same one.
  EXPECT_EQ(a->sharedMaterial().get(), inst.get());
  EXPECT_EQ(a->material().get(), inst.get());
  // Loading the path again gives the same object, still the unchanged one.
  EXPECT_EQ(Resources::Load<Material>("Materials/Wood").get(), wood.get());
}

TEST_F(MaterialTest, runtimeMaterialsAreUsedAsTheyAre) {
  Write("Materials/Wood.json", R"({"color": "#808080"})");
  auto wood = Resources::Load<Material>("Materials/Wood");
  // It does not come from Resources::Load, so the renderer is expected to use it as it is and not
  // copy it again.
  auto mask = std::make_shared<Material>(*wood);  // a copy made by game code
  mask->name = "OutlineMask (Instance)";
  MeshRenderer* r = MakeRenderer("r", {wood, mask});
  auto all = r->materials();
  ASSERT_EQ(all.size(), 2u);
  // The loaded material in the first slot is replaced by an instance, while the mask in the second
  // stays the same object.
  EXPECT_NE(all[0].get(), wood.get());
  EXPECT_EQ(all[1].get(), mask.get());
  // Swapping materials at run time keeps what was given.
  r->SetMaterials({all[0], mask, mask});
  // The same material may fill more than one slot; the list is not reduced to distinct entries.
  EXPECT_EQ(r->sharedMaterials().size(), 3u);
  EXPECT_EQ(r->materials()[2].get(), mask.get());
  MeshRenderer* empty = MakeRenderer("empty", {});
  EXPECT_EQ(empty->material(), nullptr);
}

TEST_F(MaterialTest, equalityBySameShaderColourAndTexture) {
  WriteTexture("Textures/Wood", Color::red());
  WriteTexture("Textures/Stone", Color::gray());
  auto wood = Resources::Load<Texture2D>("Textures/Wood");
  auto stone = Resources::Load<Texture2D>("Textures/Stone");
  ASSERT_TRUE(wood && stone);
  // Each call makes a separate object, so the pairs below can only be equal by their contents.
  auto make = [](const char* shader, Color c, std::shared_ptr<Texture2D> t) {
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->SetColor(c);
    m->SetMainTexture(std::move(t));
    return m;
  };
  const Color base(0.2f, 0.4f, 0.6f, 1);
  // The two small colour differences bracket the tolerance: 1e-6 in a channel still counts as
  // equal and 1e-4 does not. Null materials are compared as well, and two nulls are equal.
  struct Case {
    const char* what;
    std::shared_ptr<Material> a, b;
    bool equal;
  } cases[] = {
      {"identical", make("Standard", base, wood), make("Standard", base, wood), true},
      {"colour off by 1e-6 in one channel", make("Standard", base, wood),
       make("Standard", Color(0.2f, 0.4f + 1e-6f, 0.6f, 1), wood), true},
      {"colour off by 1e-4", make("Standard", base, wood), make("Standard", Color(0.2f, 0.4001f, 0.6f, 1), wood), false},
      {"alpha differs", make("Standard", base, wood), make("Standard", base.WithAlpha(0.5f), wood), false},
      {"other shader", make("Standard", base, wood), make("Unlit/Color", base, wood), false},
      {"other texture", make("Standard", base, wood), make("Standard", base, stone), false},
      {"no textures on either", make("Standard", base, nullptr), make("Standard", base, nullptr), true},
      {"texture on one only", make("Standard", base, wood), make("Standard", base, nullptr), false},
      {"one missing material", make("Standard", base, wood), nullptr, false},
      {"both missing", nullptr, nullptr, true},
  };
  for (auto& c : cases) {
    EXPECT_EQ(MaterialsEqual(c.a, c.b), c.equal) << c.what;
    // Swapping the arguments checks that the result does not depend on their order, which matters
    // most where one side is null.
    EXPECT_EQ(MaterialsEqual(c.b, c.a), c.equal) << c.what << " (swapped)";
  }
  // Other properties play no part.
  auto x = make("Standard", base, wood), y = make("Standard", base, wood);
  x->SetFloat("_Opacity", 0.1f);
  EXPECT_TRUE(MaterialsEqual(x, y));
}

TEST_F(MaterialTest, fileGivesShaderColourTexturesAndNamedProperties) {
  WriteTexture("Textures/Dots", Color::white());
  // The colour is given in both forms the loader reads, as a hex string and as a list of numbers
  // from 0 to 1.
  Write("Materials/DottedOutline2.json", R"({
    "shader": "Custom/DottedOutlineFill", "color": "#FF000080", "mainTexture": "Textures/Dots",
    "renderQueue": 3100, "floats": {"_OutlineExtrusion": 0.8, "_Opacity": 0.5},
    "colors": {"_OutlineColor": [0, 1, 0, 1]}, "textures": {"_Mask": "Textures/Dots"}})");
  auto m = Resources::Load<Material>("Materials/DottedOutline2");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shader(), Shader::Find("Custom/DottedOutlineFill"));
  EXPECT_TRUE(m->shader()->outline());
  EXPECT_FALSE(m->shader()->outlineMask());
  // The last two hex digits are the alpha: 80 is 128, so about 0.502.
  EXPECT_NEAR(m->color().a, 128 / 255.0f, 1e-4f);
  // Both texture entries name one path, and they have to share the one loaded object instead of
  // each getting a copy.
  EXPECT_EQ(m->mainTexture().get(), Resources::Load<Texture2D>("Textures/Dots").get());
  EXPECT_EQ(m->GetTexture("_Mask").get(), m->mainTexture().get());
  EXPECT_EQ(m->renderQueue, 3100);
  EXPECT_FLOAT_EQ(m->GetFloat("_OutlineExtrusion"), 0.8f);
  EXPECT_FLOAT_EQ(m->GetFloat(Shader::PropertyToID("_Opacity")), 0.5f);
  EXPECT_TRUE(m->GetColor("_OutlineColor") == Color::green());
  // A property that the file does not name is not reported as present.
  EXPECT_FALSE(m->HasProperty("_Glossiness"));
  // The name is the last part of the path, without folder or extension.
  EXPECT_EQ(m->name, "DottedOutline2");
}

TEST_F(MaterialTest, badFilesFailLoudlyNamingFileAndField) {
  // A misspelt key is an error of its own and is not skipped, so the whole material fails to load.
  Write("Materials/Unknown.json", R"({"shader": "Standard", "colour": [1, 0, 0, 1]})");
  Write("Materials/BadColour.json", R"({"color": "pink"})");
  Write("Materials/NoTexture.json", R"({"mainTexture": "Textures/Missing"})");
  Write("Materials/NotAnObject.json", R"([1, 2, 3])");
  struct Case {
    const char* path;
    // Text that the log message has to contain. When the file is not an object there is no field
    // to name, so the expected kind of value stands in its place.
    const char* field;
  } cases[] = {{"Materials/Unknown", "colour"},
               {"Materials/BadColour", "color"},
               {"Materials/NoTexture", "mainTexture"},
               {"Materials/NotAnObject", "JSON object"}};
  for (auto& c : cases) {
    // Remembering the count limits the search to messages from this load, so an earlier case
    // cannot satisfy a later one.
    size_t before = Engine::LogCapture::Get().Count();
    EXPECT_EQ(Resources::Load<Material>(c.path), nullptr) << c.path;
    // File and field have to appear in the same error entry. substr(10) drops "Materials/",
    // leaving for example "Unknown", so the message may give the path in any form that ends in the
    // name.
    bool named = false;
    for (auto& e : Engine::LogCapture::Get().Since(before))
      if (e.level == LogLevel::Error && e.text.find(std::string(c.path).substr(10)) != std::string::npos &&
          e.text.find(c.field) != std::string::npos)
        named = true;
    EXPECT_TRUE(named) << c.path << "\n" << LogDump();
  }
  // For a missing file just the null result is checked, not the log.
  EXPECT_EQ(Resources::Load<Material>("Materials/Absent"), nullptr);
}

TEST_F(MaterialTest, shadersAreOnePerNameAndPropertyIdsStable) {
  // Shaders are compared by pointer, so Find has to return one object per name.
  EXPECT_EQ(Shader::Find("Standard"), Shader::Find("Standard"));
  EXPECT_NE(Shader::Find("Standard"), Shader::Find("Unlit/Color"));
  EXPECT_EQ(Shader::PropertyToID("_Opacity"), Shader::PropertyToID("_Opacity"));
  EXPECT_NE(Shader::PropertyToID("_Opacity"), Shader::PropertyToID("_Color"));
  EXPECT_EQ(Shader::IDToProperty(Shader::PropertyToID("_OutlineColor")), "_OutlineColor");
  EXPECT_TRUE(Shader::Find("Standard")->lit());
  EXPECT_FALSE(Shader::Find("Unlit/Texture")->lit());
  EXPECT_FALSE(Shader::Find("Sprites/Default")->lit());
  EXPECT_TRUE(Shader::Find("Custom/DottedOutlineMask")->outlineMask());
  Material m;
  // A material made without a shader starts as white Standard.
  EXPECT_EQ(m.shader(), Shader::Find("Standard"));
  EXPECT_TRUE(m.color() == Color::white());
}

}  // namespace
