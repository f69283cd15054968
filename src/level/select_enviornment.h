#pragma once
// The season of the outdoor world: autumn (0), summer (1) or winter (2). Applying one swaps the
// terrain's texture layers, copies the season's materials into the shared tree, flower and cliff
// materials (so every object using them changes at once), changes the shrub texture, switches the
// snow objects, leaf particles and sun lights, and sets the sky box, ambient colours and fog. The
// choice is kept under "themeNumber" and applied again each time the scene starts.

#include <memory>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"
#include "platform/media/material.h"
#include "platform/media/terrain.h"

namespace game {

class SelectEnviornment : public rh::Component {
 public:
  using MaterialPtr = std::shared_ptr<rh::Material>;

  rh::Ref<rh::Terrain> terrain;
  std::vector<rh::TerrainLayer> AutumnLayers;
  std::vector<rh::TerrainLayer> SummerLayers;
  std::vector<rh::TerrainLayer> WinterLayers;

  // The shared materials the scene's trees, flowers, cliffs and shrubs use.
  MaterialPtr TreeBark, TreeBranch, BroadLeafTreeBark, BroadLeafTreeLeaves;
  // Their seasonal sources.
  MaterialPtr TreeBarkAutumn, TreeBranchAutumn, TreeBarkSummer, TreeBranchSummer, TreeBarkSnow,
      TreeBranchSnow;
  MaterialPtr BroadLeafTreeBarkAutumn, BroadLeafTreeBranchAutumn, BroadLeafTreeBarkSummer,
      BroadLeafTreeBranchSummer, BroadLeafTreeBarkSnow, BroadLeafTreeBranchSnow;
  MaterialPtr CommonFlower, AutumnFlower, SummerFlower, WinterFlower;
  MaterialPtr CommonCliff, AutumnCliff, SummerCliff, WinterCliff;
  MaterialPtr Shrubs;
  std::vector<std::shared_ptr<rh::Texture>> ShrubsTextures;  // one per season

  std::vector<rh::ObjectRef> SnowObjects;        // entries 0 and 1 are switched
  std::vector<rh::ObjectRef> LeafParticles;      // one per season
  std::vector<rh::ObjectRef> DirectionalLights;  // one per season
  std::vector<MaterialPtr> Skybox;               // one per season

  SelectEnviornment();
  static void describe(rh::FieldTable<SelectEnviornment>& f);

  void onFirstFrame() override;
  // Stores the season, waits 0.1 s of game time, then applies it.
  rh::Sequence ChangeEnviornment(int id);
  // Stores the season and applies it at once (the environment buttons).
  void ChangeEnviornment1(int id);

  // Applies a season now; any id other than 0, 1 or 2 changes nothing.
  void apply(int id);

 private:
  void storeTheme(int id);
  void applyLighting(int id);
};

}  // namespace game
