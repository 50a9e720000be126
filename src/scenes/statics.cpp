// Resets the statics of every subsystem, as a fresh process would have them.
#include "scenes/scenes.h"

#include "audio/audio_manager.h"
#include "audio/music_singleton.h"
#include "economy/mineral_pooler.h"
#include "economy/ui_manager.h"
#include "economy/ui_script.h"
#include "menus/logros_leader.h"
#include "menus/menui.h"
#include "powerups/ads_script.h"
#include "powerups/power_ups.h"
#include "world/map_generator.h"

namespace scenes {

void reset_game_statics() {
  UIScript::ResetStatics();
  MineralPooler::ResetStatics();
  UIManager::ResetStatics();
  MapGenerator::reset_statics();
  AudioManager::ResetStatics();
  MusicSingleton::ResetStatics();
  Menui::reset_statics();
  LogrosLeader::reset_statics();
  AdsScript::ResetStatics();
  PowerUps::ResetStatics();
}

}  // namespace scenes
