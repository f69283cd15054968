/*
 * Ties the class names used in scene files to C++ types and hands the lower layers the game
 * functions they call back. The saved settings hook and the component types are recorded first,
 * then the setup functions that run for each engine as it is made, and last the level reports and
 * reward handlers. Most of what is recorded here is used later, so this has to run before the
 * first engine is made and before a scene naming one of these types is loaded.
 */
#include "game/game_registry.h"

#include "ads/ads_manager.h"
#include "ads/delay_ads_displayer.h"
#include "ads/main_thread_handle_work.h"
#include "ads/reward_failed_notice.h"
#include "ads/sample_script.h"
#include "frontend/age_question.h"
#include "frontend/button_shine.h"
#include "frontend/drag_window.h"
#include "frontend/level_selection.h"
#include "frontend/load_scene.h"
#include "frontend/loading.h"
#include "frontend/loading_game_manager.h"
#include "frontend/main_menu_button.h"
#include "frontend/main_ui_controller.h"
#include "frontend/small_dialogs.h"
#include "frontend/ui_customization.h"
#include "frontend/weapon_selection.h"
#include "frontend/weapon_status.h"
#include "game/player_look.h"
#include "game/reward_dispatch.h"
#include "level/auto_hide.h"
#include "level/cut_scene_player.h"
#include "level/level.h"
#include "level/level_hooks.h"
#include "level/level_reports.h"
#include "level/levels_controller.h"
#include "level/openworld_level.h"
#include "level/select_enviornment.h"
#include "level/ui_controller.h"
#include "platform/engine/component_type.h"
#include "platform/engine/engine_setup.h"
#include "platform/engine/engine_start_hooks.h"
#include "player/register.h"
#include "state/reward_handlers.h"
#include "ui/button_click_sound.h"
#include "ui/free_cash.h"
#include "ui/generic_popup.h"
#include "ui/modal_dialog.h"
#include "ui/more_game.h"
#include "ui/pause_key.h"
#include "ui/player_settings.h"
#include "ui/popup.h"
#include "ui/popup_exit.h"
#include "ui/quit_game_manager.h"
#include "ui/rate_us_popup.h"
#include "ui/settings_screen.h"
#include "ui/simple_tweens.h"
#include "ui/star_rating.h"
#include "ui/take_screenshot.h"
#include "ui/typer_writer.h"
#include "ui/ui_scroller_adjustment.h"
#include "ui/up_date_game.h"
#include "world/bounce_counter.h"
#include "world/car_explosion.h"
#include "world/chunked_prop.h"
#include "world/controls_on.h"
#include "world/corridor_lamp.h"
#include "world/desk_lamp.h"
#include "world/destroy_after.h"
#include "world/distance_draw_by_layer.h"
#include "world/door.h"
#include "world/edge_climb_trigger_activate.h"
#include "world/enable_disable.h"
#include "world/exploding_object.h"
#include "world/fracturing_object.h"
#include "world/keys.h"
#include "world/kill_volume.h"
#include "world/light_flicker.h"
#include "world/light_flicker_noise.h"
#include "world/light_optimize.h"
#include "world/lightswitch.h"
#include "world/metal_barrel.h"
#include "world/pedestrian_spawner.h"
#include "world/pickupable.h"
#include "world/police_way_path.h"
#include "world/prop_hit_handling.h"
#include "world/rag_doll.h"
#include "world/rotate.h"
#include "world/spawn_police.h"
#include "world/thief_animator.h"

namespace rh {

// Every game component type is named here so scene files can use it. The layers' reports that
// run upwards (props to the level, rewards to the screens) are connected here too.
void registerGameComponents() {
  // The player's saved settings (language, ...) take effect before the first scene.
  setEngineStartHook("player settings", game::PlayerSettings::applyAll);
  // The player's component types keep their own list behind this call, so a new one belongs there
  // and not in the list below.
  game::registerPlayerComponents();
  // The template argument picks the class and the string is the name scene files use. The compiler
  // does not compare the two, so when a class is renamed the string has to stay, or scenes written
  // with the old name no longer find their type.
  ComponentRegistry::add<game::AdsManager>("AdsManager");
  ComponentRegistry::add<game::DelayAdsDisplayer>("DelayAdsDisplayer");
  ComponentRegistry::add<game::MainThreadHandleWork>("MainThreadHandleWork");
  ComponentRegistry::add<game::SampleScript>("SampleScript");
  // The reward dispatch shows its messages through GenericPopup::instance. Without a live popup
  // the text goes to the log as a warning and the reward is still granted.
  ComponentRegistry::add<game::GenericPopup>("GenericPopup");
  ComponentRegistry::add<game::RateUS_Popup>("RateUS_Popup");
  ComponentRegistry::add<game::Popup>("Popup");
  ComponentRegistry::add<game::PauseKey>("PauseKey");
  ComponentRegistry::add<game::popupExit>("popupExit");
  ComponentRegistry::add<game::FreeCash>("FreeCash");
  ComponentRegistry::add<game::MoreGame>("MoreGame");
  ComponentRegistry::add<game::UpDateGame>("UpDateGame");
  ComponentRegistry::add<game::QuitGame_Manager>("QuitGame_Manager");
  ComponentRegistry::add<game::ModalDialog>("ModalDialog");
  ComponentRegistry::add<game::SettingsScreen>("SettingsScreen");
  ComponentRegistry::add<game::SimpleFade>("SimpleFade");
  ComponentRegistry::add<game::SimpleMove>("SimpleMove");
  ComponentRegistry::add<game::SimpleRotate>("SimpleRotate");
  ComponentRegistry::add<game::SimpleScale>("SimpleScale");
  ComponentRegistry::add<game::TyperWriter>("TyperWriter");
  ComponentRegistry::add<game::TakeScreenshot>("TakeScreenshot");
  ComponentRegistry::add<game::uiSCrollerAdjustment>("uiSCrollerAdjustment");
  ComponentRegistry::add<game::ButtonClickSound>("ButtonClickSound");
  ComponentRegistry::add<game::StarRating>("StarRating");
  ComponentRegistry::add<game::LoadingGame_Manager>("LoadingGame_Manager");
  ComponentRegistry::add<game::Loading>("Loading");
  // Names are matched as written, so unusual case and spelling, as in loadscene, popupExit or
  // EcplodeCar, is part of the key and must not be tidied on one side only.
  ComponentRegistry::add<game::loadscene>("loadscene");
  ComponentRegistry::add<game::AgeQuestion>("AgeQuestion");
  // The cash rewards call OnGetReward through this type's Instance after the cash has been added,
  // so a scene without the main menu loses only that call.
  ComponentRegistry::add<game::MainUIController>("MainUIController");
  ComponentRegistry::add<game::MainMenuButton>("MainMenuButton");
  ComponentRegistry::add<game::PrivacyPolicy>("PrivacyPolicy");
  ComponentRegistry::add<game::_MoreGames>("_MoreGames");
  ComponentRegistry::add<game::facebook>("facebook");
  ComponentRegistry::add<game::Level>("Level");
  // Registering Level does not cover this type or the next; each class that a scene names needs
  // its own entry.
  ComponentRegistry::add<game::LevelTimeTrial>("LevelTimeTrial");
  ComponentRegistry::add<game::LevelFreeTime>("LevelFreeTime");
  ComponentRegistry::add<game::LevelsController>("LevelsController");
  // The "Sprint" and "continue" rewards work on the live object of this type. When there is none
  // they log a warning and grant nothing, while "Double" can still pay a pending amount into the
  // saved progress.
  ComponentRegistry::add<game::UIController>("UIController");
  // The "UnlockNextWeapon" reward reaches this type through its Instance and does nothing, without
  // a warning, when no such object is live.
  ComponentRegistry::add<game::OpenworldLevel>("OpenworldLevel");
  ComponentRegistry::add<game::CutScenePlayer>("CutScenePlayer");
  ComponentRegistry::add<game::AutoHide>("AutoHide");
  ComponentRegistry::add<game::DestroyAfter>("DestroyAfter");
  ComponentRegistry::add<game::ControlsOn>("ControlsOn");
  ComponentRegistry::add<game::SelectEnviornment>("SelectEnviornment");
  ComponentRegistry::add<game::Door>("Door");
  ComponentRegistry::add<game::Keys>("Keys");
  ComponentRegistry::add<game::Lightswitch>("Lightswitch");
  ComponentRegistry::add<game::LightFlicker>("LightFlicker");
  // Differs from the entry above only in the case of one letter. They are two classes under two
  // names, so neither entry is a duplicate that can be dropped.
  ComponentRegistry::add<game::Lightflicker>("Lightflicker");
  ComponentRegistry::add<game::LightOptimize>("LightOptimize");
  ComponentRegistry::add<game::DistanceDrawByLayer>("DistanceDrawByLayer");
  ComponentRegistry::add<game::EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate");
  ComponentRegistry::add<game::EnableDisable>("EnableDisable");
  ComponentRegistry::add<game::destruction>("destruction");
  ComponentRegistry::add<game::MetalBarrel>("MetalBarrel");
  ComponentRegistry::add<game::CorridorLamp>("CorridorLamp");
  ComponentRegistry::add<game::DeskLamp>("DeskLamp");
  ComponentRegistry::add<game::ExplodObject>("ExplodObject");
  ComponentRegistry::add<game::EcplodeCar>("EcplodeCar");
  ComponentRegistry::add<game::Destructible>("Destructible");
  ComponentRegistry::add<game::ShardSettler>("ShardSettler");
  ComponentRegistry::add<game::Pickupable>("Pickupable");
  ComponentRegistry::add<game::BounceCounter>("BounceCounter");
  ComponentRegistry::add<game::DESTROYER>("DESTROYER");
  ComponentRegistry::add<game::SpawnPolice>("SpawnPolice");
  ComponentRegistry::add<game::PoliceWayPath>("PoliceWayPath");
  ComponentRegistry::add<game::ThiefAnimator>("ThiefAnimator");
  ComponentRegistry::add<game::SPAWNER>("SPAWNER");
  ComponentRegistry::add<game::RagDoll>("RagDoll");
  ComponentRegistry::add<game::Rotate>("Rotate");
  // The shop and its entries find each other at run time: the shop asks an entry object for its
  // WeaponStatus, and the entry reaches the shop through WeaponSelection::instance. Both types
  // must therefore be registered for the weapon panel to work.
  ComponentRegistry::add<game::WeaponSelection>("WeaponSelection");
  ComponentRegistry::add<game::WeaponStatus>("WeaponStatus");
  ComponentRegistry::add<game::LevelSelection>("LevelSelection");
  ComponentRegistry::add<game::ButtonShine>("ButtonShine");
  ComponentRegistry::add<game::UICustomization>("UICustomization");
  ComponentRegistry::add<game::DragWindow>("DragWindow");
  // Every engine gets the game's handlers of the character layer's hooks as it is made.
  EngineSetup::add(game::installLevelHooks);
  EngineSetup::add(game::installPropHitHandling);  // after the level hooks: keeps their hit handler
  EngineSetup::add(game::installPoliceCalls);
  // Goes through EngineSetup because the look function is stored per engine; setting it once here
  // would have no engine to set it on.
  EngineSetup::add(game::installPlayerLook);
  // Takes no engine, so it is called directly at this point and not queued with the setup
  // functions above.
  game::installLevelReports();
  // The order matters: first the function that grants a reward, then the one for a failed reward.
  // Passing functions lets the state layer reach the screens without including their headers. A
  // "Cash" reward of 500, for example, arrives in dispatchReward, adds 500 to the total and shows
  // "500 cash has been added".
  game::installRewardHandlers({game::dispatchReward, game::showRewardFailedNotice});
}

}  // namespace rh
