// The start values of every static of the game (the lifetimes are in statics.h).
#include "scenes/statics.h"

#include "audio/audio_manager.h"
#include "audio/music_singleton.h"
#include "economy/mineral_pooler.h"
#include "economy/ui_manager.h"
#include "economy/ui_script.h"
#include "host/summary_fields.h"
#include "menus/logros_leader.h"
#include "menus/menui.h"
#include "powerups/ads_script.h"
#include "powerups/power_ups.h"
#include "world/map_generator.h"
#include "world/player.h"

namespace scenes {

void start_game_scene_statics() {
  UIScript::mainMenu = false;
  UIScript::BallMultiplier = 1;
  UIScript::DestroyBlocks = false;
  UIScript::powerUp = false;
}

void reset_process_statics() {
  // The process's.
  UIScript::PicoDamage = 3;  // tier 0 damage, so a hit never does nothing
  MapGenerator::indiceBioma = 0;
  Menui::tntTimer = Menui::fastTimer = Menui::bigTimer = Menui::SplitterTimer = 0.0f;
  Menui::tntDuration = 150.0f;
  Menui::FastDuration = 120.0f;
  Menui::BigDuration = 170.0f;
  Menui::SplitterDuration = 200.0f;
  AdsScript::instance = {};
  LogrosLeader::instanceLeader = nullptr;
  MusicSingleton::instance = nullptr;
  Player::onBannerRequest = nullptr;
  UIScript::cargarBanner = nullptr;
  UIScript::destruirBanner = nullptr;
  Menui::mostrarIntersticial = nullptr;
  host::clear_summary_fields();
  PowerUps::efectoEnCurso.reset();

  // A game scene's.
  start_game_scene_statics();
  UIScript::instancia = {};
  UIManager::instancia = {};
  MineralPooler::instancia = {};
  AudioManager::instancia = nullptr;
  PowerUps::currentFadeCoroutine = {};
}

}  // namespace scenes
