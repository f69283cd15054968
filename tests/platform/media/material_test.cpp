// Materials: the property bag, copying, unique instances, material files and renderer slots.

#include "platform/media/material.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "media_test_support.h"
#include "platform/media/mesh_renderer.h"

namespace rh::media_test {
namespace {

// Checks that a material's properties survive copying, instancing and loading from a file, and
// that a renderer hands out a material of its own for each slot. fullMaterial sets the fixed
// fields and adds entries to each of the three named maps, and expectSameProperties compares that
// same set. The two have to grow together: a property missing from either could be lost in a copy
// without a test failing. The file tests write JSON into a temporary folder that serves as the
// engine's assets folder.
std::shared_ptr<Material> fullMaterial() {
  auto m = std::make_shared<Material>();
  m->setName("Source");
  m->color = {0.1f, 0.2f, 0.3f, 0.4f};
  m->mainTexture = Texture::solid("wood grain", {0.5f, 0.3f, 0.1f, 1.0f});
  m->mainTextureScale = {2, 3};
  m->mainTextureOffset = {0.25f, 0.5f};
  m->shader = "Unlit";
  m->renderQueue = 3000;
  m->setFloat("glossiness", 0.7f);
  m->setFloat("cutoff", 0.5f);
  m->setColor("emission", {1, 0, 0, 1});
  m->setTexture("normalMap", Texture::solid("bumps", {0.5f, 0.5f, 1.0f, 1.0f}));
  return m;
}

// Names are left out because a copy keeps or gets its own. Textures are compared as pointers, so a
// copy has to share them with its source and not duplicate them.
void expectSameProperties(const Material& a, const Material& b) {
  EXPECT_EQ(a.color, b.color);
  EXPECT_EQ(a.mainTexture, b.mainTexture);
  EXPECT_EQ(a.mainTextureScale, b.mainTextureScale);
  EXPECT_EQ(a.mainTextureOffset, b.mainTextureOffset);
  EXPECT_EQ(a.shader, b.shader);
  EXPECT_EQ(a.renderQueue, b.renderQueue);
  EXPECT_EQ(a.floats(), b.floats());
  EXPECT_EQ(a.colors(), b.colors());
  EXPECT_EQ(a.textures(), b.textures());
}

TEST(MaterialTest, NamedPropertiesSetReplaceAndFallBack) {
  Material m;
  EXPECT_FALSE(m.hasFloat("glossiness"));
  EXPECT_EQ(m.getFloat("glossiness", 0.5f), 0.5f);
  m.setFloat("glossiness", 0.2f);
  m.setFloat("glossiness", 0.9f);
  EXPECT_EQ(m.getFloat("glossiness"), 0.9f);
  // Setting a name twice replaces the value and adds no second entry.
  EXPECT_EQ(m.floats().size(), 1u);
  EXPECT_EQ(m.getColor("rim", glm::vec4(7)), glm::vec4(7));
  m.setColor("rim", glm::vec4(1, 1, 0, 1));
  EXPECT_TRUE(m.hasColor("rim"));
  EXPECT_FALSE(m.hasFloat("rim")) << "each kind has its own names";
  EXPECT_EQ(m.getTexture("detail"), nullptr);
  m.setTexture("detail", nullptr);
  // A texture set to null still counts as present. getTexture returns null in both cases, so only
  // hasTexture can tell them apart.
  EXPECT_TRUE(m.hasTexture("detail"));
}

TEST(MaterialTest, CopyPropertiesFromCopiesEveryPropertyAndDropsStaleOnes) {
  auto source = fullMaterial();
  Material target;
  target.setName("Target");
  // Each kind gets a leftover entry. Copying must replace the maps, not merge into them; the
  // comparison of whole maps below catches leftover colours and textures too.
  target.setFloat("stale", 1.0f);
  target.setColor("stale", glm::vec4(1));
  target.setTexture("stale", nullptr);
  target.copyPropertiesFrom(*source);
  expectSameProperties(target, *source);
  EXPECT_FALSE(target.hasFloat("stale"));
  EXPECT_EQ(target.name(), "Target") << "the name is not a property";
  // The copy is independent of the source afterwards.
  source->setFloat("glossiness", 0.0f);
  source->color = glm::vec4(1);
  EXPECT_EQ(target.getFloat("glossiness"), 0.7f);
  EXPECT_EQ(target.color, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
  // Copying a material onto itself must not clear the maps before they are read.
  target.copyPropertiesFrom(target);
  EXPECT_EQ(target.getFloat("glossiness"), 0.7f);
}

TEST(MaterialTest, InstancesAreUniqueCopiesOutsideTheRegistry) {
  auto shared = AssetRegistry<Material>::get("TestShared");
  ASSERT_NE(shared, nullptr);
  // The registry hands out the same object for the same name, so a change made through one holder
  // is seen by the others. Instances avoid that.
  EXPECT_EQ(shared, AssetRegistry<Material>::get("TestShared"));
  EXPECT_FALSE(shared->isInstance());
  EXPECT_EQ(shared->color, glm::vec4(1)) << "no file: plain white";
  const auto source = fullMaterial();
  auto a = Material::createInstance(*source);
  auto b = Material::createInstance(*source);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->isInstance());
  EXPECT_EQ(a->name(), "Source (Instance)");
  expectSameProperties(*a, *source);
  a->setFloat("glossiness", 0.1f);
  // Both instances came from the same source, so a change to one must not reach the other.
  EXPECT_EQ(b->getFloat("glossiness"), 0.7f);
}

TEST(MaterialTest, MeshRendererMakesOneUniqueMaterialPerSlot) {
  Engine engine;
  auto* r = engine.createObject("Vase").addComponent<MeshRenderer>();
  auto shared = fullMaterial();
  r->materials = {shared, nullptr};
  auto unique = r->uniqueMaterial();
  ASSERT_NE(unique, nullptr);
  EXPECT_NE(unique, shared);
  EXPECT_EQ(r->uniqueMaterial(), unique) << "made once per slot";
  // uniqueMaterial puts the copy into the slot, so sharedMaterial returns the copy from then on.
  // The original stays as it was for its other users.
  EXPECT_EQ(r->sharedMaterial(), unique);
  unique->color = glm::vec4(0, 1, 0, 1);
  EXPECT_NE(shared->color, unique->color);
  // Slot 1 exists but is empty and slot 5 doesn't exist; both give null, and no material is made
  // up for them.
  EXPECT_EQ(r->uniqueMaterial(1), nullptr);
  EXPECT_EQ(r->uniqueMaterial(5), nullptr);
}

class MaterialFileTest : public ::testing::Test {
 protected:
  MaterialFileTest() : dir(makeAssetsDir()), engine(dir.string()) {}
  // This body runs before the members are destroyed, so the folder disappears while the engine
  // still exists.
  ~MaterialFileTest() override { std::filesystem::remove_all(dir); }
  // One folder per test and process: ctest may run these side by side.
  static std::filesystem::path makeAssetsDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto path =
        std::filesystem::temp_directory_path() /
        ("rh_material_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path / "materials");
    return path;
  }
  void write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // test loads it.
    std::ofstream(dir / "materials" / (name + ".json")) << text;
  }

  // The order of these members matters: dir must be set before engine takes its path. log comes
  // last and so captures nothing from the engine's construction, which the check for an empty log
  // depends on.
  std::filesystem::path dir;
  Engine engine;
  ScopedLogCapture log;
};

TEST_F(MaterialFileTest, FileSetsEveryKindOfProperty) {
  write("Brick", R"({"color": "#FF8000", "mainTexture": "brick", "shader": "Standard",
                     "renderQueue": 2450, "mainTextureScale": [4, 2], "mainTextureOffset": [0, 0.5],
                     "floats": {"glossiness": 0.25}, "colors": {"emission": [0, 0, 1]},
                     "textures": {"normalMap": "brick_n"}})");
  auto m = Material::makeNamed("Brick");
  ASSERT_NE(m, nullptr);
  // The green part of #FF8000 is hex 80, which is 128 out of 255 or about 0.502.
  EXPECT_NEAR(m->color.g, 128.0f / 255.0f, 1e-6f);
  // Comparing with the registry's pointer shows that the file's texture names are resolved through
  // the registry, so materials naming the same texture share it.
  EXPECT_EQ(m->mainTexture, AssetRegistry<Texture>::get("brick"));
  EXPECT_EQ(m->renderQueue, 2450);
  EXPECT_EQ(m->mainTextureScale, glm::vec2(4, 2));
  EXPECT_EQ(m->mainTextureOffset, glm::vec2(0, 0.5f));
  EXPECT_EQ(m->getFloat("glossiness"), 0.25f);
  // The file gives three numbers for this colour, and the missing alpha becomes 1.
  EXPECT_EQ(m->getColor("emission"), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(m->getTexture("normalMap"), AssetRegistry<Texture>::get("brick_n"));
  EXPECT_TRUE(log->entries().empty());
}

TEST_F(MaterialFileTest, BadFilesLogWhatIsWrongAndGiveWhite) {
  // The three files fail in different ways: text that doesn't parse, a key that doesn't exist and
  // a value of the wrong type. In each case the caller still gets a usable material, and the log
  // names the file and, where there is one, the property.
  write("Broken", "{not json");
  write("Typo", R"({"colour": [1, 0, 0]})");
  write("BadFloat", R"({"floats": {"glossiness": "high"}})");
  for (const char* name : {"Broken", "Typo", "BadFloat"}) {
    auto m = Material::makeNamed(name);
    ASSERT_NE(m, nullptr) << name;
    // "Typo" asks for red, so white also shows that the misspelt key had no effect.
    EXPECT_EQ(m->color, glm::vec4(1)) << name;
  }
  EXPECT_TRUE(log->containsSubstring("Broken.json is not valid JSON"));
  EXPECT_TRUE(log->containsSubstring("Typo.json: 'colour': no such property"));
  EXPECT_TRUE(log->containsSubstring("BadFloat.json: 'floats': 'glossiness' must be a number"));
}

}  // namespace
}  // namespace rh::media_test
