// Every static of the game in one place: what outlives a component, who sets it, and when it
// goes back to its start value. Two lifetimes, and a reset for each:
//
// The process: kept across scene loads; back to the start value only when a process starts
// (reset_process_statics: the app calls it first thing, tests and benches before and after each
// game, so each one plays as a fresh process).
//   UIScript::PicoDamage                 Player, at start-up and on a pickaxe upgrade
//   MapGenerator::indiceBioma            the generator and the saved map; 0 on a data reset
//   Menui::tntTimer, fastTimer,          Menui fills the ability bars; UIScript empties one
//     bigTimer, SplitterTimer              when its ability fires
//   Menui::tntDuration, FastDuration,    seconds to fill each bar; no one changes them
//     BigDuration, SplitterDuration
//   AdsScript::instance,                 the clients kept across loads: set when made,
//     LogrosLeader::instanceLeader,        cleared (the pointers) or reading missing (the
//     MusicSingleton::instance             handle) once destroyed
//   Player::onBannerRequest,             seams AdsScript fills when it is made, so the HUD,
//     UIScript::cargarBanner,              the pickaxe and the menus reach the live client
//     UIScript::destruirBanner,
//     Menui::mostrarIntersticial
//   host::summary_fields()               the game scene's builders, by name, each build
//   PowerUps::efectoEnCurso              the effect the countdown shows: set when one starts,
//                                          cleared when it ends (kept if the scene goes first)
//
// A game scene: from its start-up (the first frame after it is built) to the next one.
//   UIScript::mainMenu, BallMultiplier,  back to their start values when the game scene starts
//     DestroyBlocks, powerUp               (start_game_scene_statics, run by GameSceneStart
//                                          just before the HUD's own start-up); set by the
//                                          panel and the power-up effects meanwhile
//   UIScript::instancia,                 the scene's own components, set when they are made;
//     UIManager::instancia,                the handles read missing, AudioManager's pointer is
//     MineralPooler::instancia,            cleared, once the scene is gone
//     AudioManager::instancia
//   PowerUps::currentFadeCoroutine       the timer label's running fade; ends with its entity
//
// Never reset, since every run makes them the same: the art's texture, sound and song caches
// and the scenes' template tables.
#pragma once

#include "host/entity.h"

namespace scenes {

// Every static above back to its start value, as a fresh process has them.
void reset_process_statics();

// The game scene's own statics back to their start values.
void start_game_scene_statics();

// Starts a game scene's statics: the game scene's builder adds it to the HUD just before the
// HUD's UIScript, so its start-up runs right before the HUD's.
class GameSceneStart : public host::Component {
 public:
  void OnStartup() override { start_game_scene_statics(); }
};

}  // namespace scenes
