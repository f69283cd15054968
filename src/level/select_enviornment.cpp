/*
 * Restores the stored season when the scene starts and switches seasons on request. Both routes,
 * the delayed ChangeEnviornment and the immediate ChangeEnviornment1, store the id first and then
 * call apply, which changes terrain, materials, objects and lastly lighting. The id doubles as the
 * index into the per-season lists and kSeasonLight, so their order must stay autumn, summer,
 * winter. Scene references that are unset and lists that are too short are skipped, leaving the
 * other steps to run.
 */
#include "level/select_enviornment.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/media/render_settings.h"
#include "platform/store/key_value_store.h"

namespace game {
namespace {

constexpr std::string_view kThemeKey = "themeNumber";
constexpr float kApplyDelay = 0.1f;
// Both the length of kSeasonLight and the upper bound that apply checks. A further season also
// needs its own branch in apply's selections, where an id other than 0 or 1 means winter.
constexpr int kSeasons = 3;
constexpr int kWinter = 2;
constexpr int kAutumn = 0;

// The table below fills these members by position, so reordering them would change what its
// numbers mean. ground is a single grey level, widened to a colour in applyLighting.
struct SeasonLight {
  glm::vec4 sky, equator;
  float ground;
  glm::vec4 fog;
  float fogStart, fogEnd;
};

// Ambient and fog per season: autumn, summer, winter.
constexpr std::array<SeasonLight, kSeasons> kSeasonLight{{
    {{0.8588235f, 0.6235294f, 0.4313726f, 1.0f},
     {0.5f, 0.2853774f, 0.2853774f, 1.0f},
     0.8509804f,
     {0.4980392f, 0.5647059f, 0.454902f, 1.0f},
     5.0f,
     120.0f},
    {{1.0f, 0.8350204f, 0.3820755f, 1.0f},
     {0.4716981f, 0.4472232f, 0.4472232f, 1.0f},
     0.6037736f,
     {0.3140138f, 0.8897059f, 0.8569133f, 0.5019608f},
     25.0f,
     100.0f},
    {{0.4f, 0.5960785f, 0.7647059f, 1.0f},
     {0.509804f, 0.509804f, 0.509804f, 1.0f},
     0.8509804f,
     {0.345098f, 0.5803922f, 0.6431373f, 1.0f},
     5.0f,
     60.0f},
}};

// Copies the properties and keeps the shared material object itself, because the scene's objects
// refer to that object. If either side is unset, the shared material keeps its present look.
void copyInto(const SelectEnviornment::MaterialPtr& shared,
              const SelectEnviornment::MaterialPtr& source) {
  if (shared && source) shared->copyPropertiesFrom(*source);
}

void setActive(const rh::ObjectRef& ref, bool on) {
  if (rh::SceneObject* o = ref.get()) o->setActive(on);
}

// Returns a pointer into the list, or null when it has no such entry. Testing id >= 0 first
// matters, since a negative id cast to size_t would become a huge index.
template <class T>
const T* at(const std::vector<T>& list, int id) {
  return id >= 0 && static_cast<size_t>(id) < list.size() ? &list[static_cast<size_t>(id)]
                                                          : nullptr;
}

}  // namespace

SelectEnviornment::SelectEnviornment() {
  defineOperation("ChangeEnviornment1", &SelectEnviornment::ChangeEnviornment1);
}

void SelectEnviornment::onFirstFrame() {
  rh::KeyValueStore& store = engine().store();
  // On a first run there is no stored choice, so autumn (0) is written before the read below.
  if (!store.has(kThemeKey)) storeTheme(0);
  const int id = store.getInt(kThemeKey, 0);
  rh::Log::info(std::to_string(id));
  // Goes through the delayed route, which stores the same id once more before it waits.
  startSequence(ChangeEnviornment(id));
}

rh::Sequence SelectEnviornment::ChangeEnviornment(int id) {
  // Stored before the wait, so the choice is already recorded if the sequence does not get to
  // apply it.
  storeTheme(id);
  co_await rh::wait(kApplyDelay);
  apply(id);
}

void SelectEnviornment::ChangeEnviornment1(int id) {
  storeTheme(id);
  apply(id);
}

void SelectEnviornment::storeTheme(int id) {
  rh::KeyValueStore& store = engine().store();
  store.setInt(kThemeKey, id);
  // A failed save is only logged. The value has already been set in the store, and the callers go
  // on to apply the season.
  if (!store.save()) rh::Log::warning("SelectEnviornment: the season could not be saved yet");
}

void SelectEnviornment::apply(int id) {
  // This check also protects applyLighting, which indexes kSeasonLight without a test of its own.
  if (id < 0 || id >= kSeasons) return;
  const bool winter = id == kWinter;

  // 1. Terrain layers.
  if (rh::Terrain* t = terrain.get()) {
    // The chosen season's list replaces the terrain's layers as a whole; nothing is merged with
    // the previous season's.
    t->layers = id == 0 ? AutumnLayers : id == 1 ? SummerLayers : WinterLayers;
  }
  // 2. Seasonal materials into the shared ones.
  copyInto(TreeBark, id == 0 ? TreeBarkAutumn : id == 1 ? TreeBarkSummer : TreeBarkSnow);
  // Each copy starts from a seasonal source, not from the shared material's current state, so
  // seasons can be switched in any order and as often as needed.
  copyInto(TreeBranch, id == 0 ? TreeBranchAutumn : id == 1 ? TreeBranchSummer : TreeBranchSnow);
  copyInto(BroadLeafTreeBark, id == 0   ? BroadLeafTreeBarkAutumn
                              : id == 1 ? BroadLeafTreeBarkSummer
                                        : BroadLeafTreeBarkSnow);
  // The shared leaves material takes its properties from the sources named Branch; there are no
  // separate seasonal leaves materials.
  copyInto(BroadLeafTreeLeaves, id == 0   ? BroadLeafTreeBranchAutumn
                                : id == 1 ? BroadLeafTreeBranchSummer
                                          : BroadLeafTreeBranchSnow);
  copyInto(CommonCliff, id == 0 ? AutumnCliff : id == 1 ? SummerCliff : WinterCliff);
  copyInto(CommonFlower, id == 0 ? AutumnFlower : id == 1 ? SummerFlower : WinterFlower);
  // 3. Shrub texture.
  if (const auto* texture = at(ShrubsTextures, id); texture && Shrubs)
    Shrubs->mainTexture = *texture;
  // 4. Snow decorations, only in winter.
  for (size_t i = 0; i < SnowObjects.size() && i < 2; ++i) setActive(SnowObjects[i], winter);
  // 5, 6. The season's particles and sun.
  for (const rh::ObjectRef& o : LeafParticles) setActive(o, false);
  // The loop above has switched the whole list off, so the previous season's particles cannot stay
  // on. With only two entries, winter (2) finds none and no particles remain.
  if (const auto* o = at(LeafParticles, id)) setActive(*o, true);
  for (const rh::ObjectRef& o : DirectionalLights) setActive(o, false);
  // Same pattern for the sun: the lights are all off at this point, so at most this one ends up
  // on.
  if (const auto* o = at(DirectionalLights, id)) setActive(*o, true);
  // 7. Sky, ambient and fog.
  applyLighting(id);
}

void SelectEnviornment::applyLighting(int id) {
  rh::RenderSettings& render = rh::RenderSettings::of(engine());
  const SeasonLight& l = kSeasonLight[static_cast<size_t>(id)];
  // Null when Skybox has no entry for this season; the sky already in the render settings then
  // stays.
  const MaterialPtr* sky = at(Skybox, id);
  // Winter sets the sky before the colours, the other seasons after them.
  if (id == kWinter && sky) render.skybox = *sky;
  // Summer and winter still set the fog colour and distances below, but leave this flag as they
  // find it.
  if (id == kAutumn) render.fog = true;  // no season switches fog off
  render.ambientSkyColor = l.sky;
  render.ambientEquatorColor = l.equator;
  // The same level goes into red, green and blue with full alpha, so autumn's 0.8509804 becomes a
  // light neutral grey.
  render.ambientGroundColor = glm::vec4(l.ground, l.ground, l.ground, 1.0f);
  render.fogColor = l.fog;
  // Start and end come as a pair from the table: winter's fog runs from 5 to 60, autumn's from 5
  // to 120.
  render.fogStartDistance = l.fogStart;
  render.fogEndDistance = l.fogEnd;
  // The id test keeps winter, which has set its sky above, from setting it a second time.
  if (id != kWinter && sky) render.skybox = *sky;
  // What the renderer will draw with, read back from the render settings.
  const glm::vec4& ambient = render.ambientSkyColor;
  rh::Log::debug("Season " + std::to_string(id) + ": fog " + (render.fog ? "on " : "off ") +
                 rh::formatShortest(render.fogStartDistance) + "-" +
                 rh::formatShortest(render.fogEndDistance) + ", ambient sky " +
                 rh::formatShortest(ambient.r) + " " + rh::formatShortest(ambient.g) + " " +
                 rh::formatShortest(ambient.b));
}

void SelectEnviornment::describe(rh::FieldTable<SelectEnviornment>& f) {
  using S = SelectEnviornment;
  // The three layer lists each belong to one season and are used whole, unlike the lists at the
  // end of this table, which hold one entry per season.
  f.field("terrain", &S::terrain);
  f.field("AutumnLayers", &S::AutumnLayers);
  f.field("SummerLayers", &S::SummerLayers);
  f.field("WinterLayers", &S::WinterLayers);
  // These four are written to by apply; the Autumn, Summer and Snow materials that follow are only
  // read.
  f.field("TreeBark", &S::TreeBark);
  f.field("TreeBranch", &S::TreeBranch);
  f.field("BroadLeafTreeBark", &S::BroadLeafTreeBark);
  f.field("BroadLeafTreeLeaves", &S::BroadLeafTreeLeaves);
  f.field("TreeBarkAutumn", &S::TreeBarkAutumn);
  f.field("TreeBranchAutumn", &S::TreeBranchAutumn);
  f.field("TreeBarkSummer", &S::TreeBarkSummer);
  f.field("TreeBranchSummer", &S::TreeBranchSummer);
  f.field("TreeBarkSnow", &S::TreeBarkSnow);
  f.field("TreeBranchSnow", &S::TreeBranchSnow);
  f.field("BroadLeafTreeBarkAutumn", &S::BroadLeafTreeBarkAutumn);
  f.field("BroadLeafTreeBranchAutumn", &S::BroadLeafTreeBranchAutumn);
  f.field("BroadLeafTreeBarkSummer", &S::BroadLeafTreeBarkSummer);
  f.field("BroadLeafTreeBranchSummer", &S::BroadLeafTreeBranchSummer);
  f.field("BroadLeafTreeBarkSnow", &S::BroadLeafTreeBarkSnow);
  f.field("BroadLeafTreeBranchSnow", &S::BroadLeafTreeBranchSnow);
  f.field("CommonFlower", &S::CommonFlower);
  f.field("AutumnFlower", &S::AutumnFlower);
  f.field("SummerFlower", &S::SummerFlower);
  f.field("WinterFlower", &S::WinterFlower);
  f.field("CommonCliff", &S::CommonCliff);
  f.field("AutumnCliff", &S::AutumnCliff);
  f.field("SummerCliff", &S::SummerCliff);
  f.field("WinterCliff", &S::WinterCliff);
  f.field("Shrubs", &S::Shrubs);
  // Indexed by season id: entry 0 is autumn, 1 summer, 2 winter. LeafParticles, DirectionalLights
  // and Skybox follow the same order.
  f.field("ShrubsTextures", &S::ShrubsTextures);
  // Not indexed by season: apply switches entries 0 and 1 together, on for winter and off
  // otherwise, and leaves further entries alone.
  f.field("SnowObjects", &S::SnowObjects);
  f.field("LeafParticles", &S::LeafParticles);
  f.field("DirectionalLights", &S::DirectionalLights);
  f.field("Skybox", &S::Skybox);
}

}  // namespace game
