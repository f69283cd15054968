/*
 * Reads the ranges a plan may ask for and tests a plan against them. The guns come from the click
 * arguments wired to the shop template's buttons, the campaign and open-world counts from the
 * lengths of list fields in the scene files, and the saved level from the preferences. Each source
 * is read on its own, so one that fails leaves its limit unset and the others still count.
 * checkPlanFits skips unset limits and returns the first mismatch it finds as a message.
 */
#include "bots/game_limits.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "state/prefs_manager.h"

namespace game {
namespace {

using Json = nlohmann::json;

constexpr const char* kGunSelectionTemplate = "templates/main/gun_selection";
constexpr std::string_view kGunButtonOperation = "OnClickGunButton";

std::vector<int> gunButtons(rh::SceneObject& shop) {
  std::vector<rh::Button*> buttons;
  shop.getComponentsInChildren(buttons, true);
  std::vector<int> guns;
  for (const rh::Button* b : buttons) {
    for (const rh::TargetCall& call : b->onClick) {
      // A button can carry several calls, and just those with the gun operation give a number. The
      // fallback of -1 can't match a plan, since checkPlanFits looks up guns from 0 upwards.
      if (call.operation == kGunButtonOperation)
        guns.push_back(rh::argInt(call.argument.value, -1));
    }
  }
  // unique drops only neighbouring duplicates, so the sort has to come first: 3, 1, 3 becomes 1,
  // 3, 3 and then 1, 3. The message in checkPlanFits lists the guns in this order.
  std::sort(guns.begin(), guns.end());
  guns.erase(std::unique(guns.begin(), guns.end()), guns.end());
  return guns;
}

// The length of the list field `field` of the first component of `type` in a scene file.
std::optional<int> listLengthInScene(const std::string& path, std::string_view type,
                                     std::string_view field) {
  std::ifstream in(path);
  // With exceptions turned off, a file that is absent or malformed gives a discarded value, which
  // ends here as "unknown".
  const Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("objects")) return std::nullopt;
  // A stack of objects still to visit replaces recursion. Its pointers lead into doc, which must
  // outlive the loop. The last one pushed is visited first, so among several matches a later
  // sibling wins.
  std::vector<const Json*> open;
  for (const Json& o : doc["objects"]) open.push_back(&o);
  while (!open.empty()) {
    const Json& object = *open.back();
    open.pop_back();
    if (!object.is_object()) continue;
    if (const auto components = object.find("components"); components != object.end()) {
      for (const Json& c : *components) {
        if (c.value("type", "") != type) continue;
        const auto fields = c.find("fields");
        if (fields == c.end() || !fields->contains(field)) continue;
        const Json& list = (*fields)[std::string(field)];
        // An empty array gives 0, a known length, unlike nullopt. A field that is not an array is
        // passed over and the search goes on.
        if (list.is_array()) return static_cast<int>(list.size());
      }
    }
    if (const auto children = object.find("children"); children != object.end()) {
      for (const Json& child : *children) open.push_back(&child);
    }
  }
  return std::nullopt;
}

std::string joined(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

}  // namespace

GameLimits readGameLimits(rh::Engine& engine) {
  GameLimits limits;
  std::string error;
  if (rh::SceneObject* shop = engine.loadTemplate(kGunSelectionTemplate, &error)) {
    limits.guns = gunButtons(*shop);
  } else {
    rh::Log::warning("Autopilot: the shop's guns are unknown (" + error +
                     "); gun=N is not checked");
  }
  const std::string scenes = engine.assetsDir() + "/scenes/";
  limits.levels = listLengthInScene(scenes + "Gameplay.json", "LevelsController", "levels");
  if (!limits.levels)
    rh::Log::warning("Autopilot: the campaign's levels are unknown; levels=N is not checked");
  if (const std::optional<int> steps =
          listLengthInScene(scenes + "Razehold.json", "OpenworldLevel", "gungame")) {
    // Five entries leave 4 to unlock; an empty list gives 0 instead of -1.
    limits.unlocks = std::max(0, *steps - 1);  // the first entry is the weapon it starts with
  } else {
    rh::Log::warning("Autopilot: the open world's weapons are unknown; unlocks=N is not checked");
  }
  limits.currentLevel = PrefsManager::getCurrentLevel();
  return limits;
}

std::string checkPlanFits(const AutoplayPlan& plan, const GameLimits& limits) {
  // A negative gun asks for none, so there is nothing to look up.
  if (plan.gun >= 0 && limits.guns &&
      std::find(limits.guns->begin(), limits.guns->end(), plan.gun) == limits.guns->end()) {
    return "plan key \"gun\": the shop has no gun " + std::to_string(plan.gun) + " (its guns are " +
           joined(*limits.guns) + ")";
  }
  if (plan.levels > 0 && limits.levels) {
    // The clamp keeps a saved level outside the campaign from distorting the count. With 10
    // levels, index 7 leaves 3, while index 12 is taken as 10 and leaves 0.
    const int left =
        std::max(0, *limits.levels - std::clamp(limits.currentLevel, 0, *limits.levels));
    if (plan.levels > left) {
      return "plan key \"levels\": " + std::to_string(plan.levels) +
             " levels cannot be completed: the campaign has " + std::to_string(*limits.levels) +
             " and the saved game is at level " + std::to_string(limits.currentLevel + 1) +
             ", so " + std::to_string(left) + " are left";
    }
  }
  if (limits.unlocks) {
    if (plan.unlocks > *limits.unlocks) {
      return "plan key \"unlocks\": the open world has " + std::to_string(*limits.unlocks) +
             " weapons to unlock, not " + std::to_string(plan.unlocks);
    }
    // The advert needs a weapon still locked when it comes. With 4 to unlock, an advert after 3
    // fits and one after 4 is refused; kNever asks for no advert and is exempt.
    if (plan.unlocksBeforeAdvert != AutoplayPlan::kNever &&
        plan.unlocksBeforeAdvert >= *limits.unlocks) {
      return "plan key \"unlockad\": after " + std::to_string(plan.unlocksBeforeAdvert) +
             " unlocks no weapon is left for the advert (the open world has " +
             std::to_string(*limits.unlocks) + ")";
    }
  }
  return {};
}

}  // namespace game
