// The --autoplay hook: reads the plan, checks it against what the game holds, and installs the
// menu pilot, the autopilot, the range pilot and the watchdog that ends a run the menu pilot and
// the autopilot cannot take further.

#include <cstdio>
#include <string>

#include "bots/autopilot.h"
#include "bots/autoplay_plan.h"
#include "bots/game_limits.h"
#include "bots/menu_pilot.h"
#include "bots/progress_watchdog.h"
#include "bots/range_pilot.h"
#include "platform/log/log.h"

namespace game {

bool installAutopilot(rh::Engine& engine, const std::string& planText) {
  AutoplayPlan plan;
  if (!planText.empty()) {
    std::string error = parseAutoplayPlan(planText, plan);
    if (error.empty()) error = checkPlanFits(plan, readGameLimits(engine));
    if (!error.empty()) {
      std::fprintf(stderr, "razehold: --autoplay-plan: %s\n", error.c_str());
      return false;
    }
  }
  ProgressWatchdog& watchdog = ProgressWatchdog::install(engine);
  MenuPilot& menu = MenuPilot::install(engine);
  menu.setPlan(plan);
  menu.setWatchdog(&watchdog);
  Autopilot& pilot = Autopilot::install(engine);
  pilot.setPlan(plan);
  pilot.setWatchdog(&watchdog);
  RangePilot::install(engine);
  if (!planText.empty()) rh::Log::info("Autopilot: plan " + describePlan(plan));
  return true;
}

}  // namespace game
