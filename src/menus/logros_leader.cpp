// LogrosLeader: the game-services client (sign-in, score, screens, achievements).
#include "menus/logros_leader.h"

#include <exception>

#include "host/app.h"
#include "host/log.h"
#include "menus/game_services_ids.h"
#include "menus/menui.h"

namespace {

// Matches exact thresholds only: 50 gives an identifier, but 51 gives nullptr, which Desbloquear
// ignores. A caller that jumps from 49 to 51 therefore unlocks nothing.
const char* PorNivelDeProfundidad(int level) {
  switch (level) {
    case 10: return GameServicesIds::achievement_just_getting_started;
    case 25: return GameServicesIds::achievement_quarter_way_down;
    case 50: return GameServicesIds::achievement_halfway_hammered;
    case 75: return GameServicesIds::achievement_deep_delver;
    case 100: return GameServicesIds::achievement_full_descent;
    case 200: return GameServicesIds::achievement_double_trouble;
    case 500: return GameServicesIds::achievement_quintuple_digger;
    case 1000: return GameServicesIds::achievement_thousand_percent_club;
    default: return nullptr;
  }
}

// The position is the level given to Minerals1000: 0 is copper, 4 is emerald. Reordering the
// entries would unlock the wrong achievement.
constexpr const char* kLogrosMineral[] = {
    GameServicesIds::achievement_copper_collector, GameServicesIds::achievement_ruby_royalty,
    GameServicesIds::achievement_golden_hoarder, GameServicesIds::achievement_diamond_dominator,
    GameServicesIds::achievement_emerald_emperor};

constexpr const char* kLogrosBolas[] = {
    GameServicesIds::achievement_snowball_warlock, GameServicesIds::achievement_dirt_overload,
    GameServicesIds::achievement_stone_crusher, GameServicesIds::achievement_magma_overlord,
    GameServicesIds::achievement_king_of_tntball};

// N is deduced from the array, so the bound follows the table's length. With five entries, level 4
// is the last valid one; 5 and -1 both give nullptr.
template <size_t N>
const char* PorIndice(const char* const (&table)[N], int level) {
  return level >= 0 && size_t(level) < N ? table[level] : nullptr;
}

}  // namespace

// An sdk that is set takes precedence over the host's services. The choice is made again on each
// call.
host::GameServices& LogrosLeader::platform() { return sdk ? *sdk : host::game_services(); }

void LogrosLeader::OnCreate() {
  if (instanceLeader && instanceLeader != this) {
    // The client of an earlier scene is already running.
    duplicate_ = true;
    // Destruction is deferred to later in the frame, so OnStartup can still reach this component;
    // duplicate_ makes it return early there.
    entity().destroy();
    return;
  }
  instanceLeader = this;
  entity().keep_across_loads();
}

void LogrosLeader::OnDestroy() {
  // A duplicate also passes through here, and must not clear the pointer to the surviving
  // instance.
  if (instanceLeader == this) instanceLeader = nullptr;
}

void LogrosLeader::OnStartup() {
  if (duplicate_) return;
  // A throw from any step skips the remaining ones and is logged, so the game carries on without
  // sign-in.
  try {
    host::GameServices& p = platform();
    host::ServicesConfig config = p.build_config(true);
    p.initialize(config);
    p.set_debug_logging(true);
    p.activate();
    // The result is ignored because later calls check authenticated() themselves.
    p.authenticate([](bool) {});
  } catch (const std::exception& e) {
    host::log::error(e.what());
  }
}

// True means the score was handed to the platform, not that it was accepted, since the report's
// result is discarded. When not signed in, the score is dropped and false returned.
bool LogrosLeader::enviarPuntuacion(int puntuacion) {
  host::GameServices& p = platform();
  if (!p.authenticated()) return false;
  p.report_score(puntuacion, GameServicesIds::leaderboard_master_of_depths, [](bool) {});
  return true;
}

void LogrosLeader::mostrarRanking() { AbrirPantalla(true); }
void LogrosLeader::mostrarLogros() { AbrirPantalla(false); }

void LogrosLeader::AbrirPantalla(bool ranking) {
  // Captures ranking by value because the sign-in callback keeps a copy that may run after this
  // method has returned.
  auto show = [ranking](host::GameServices& p) {
    if (ranking)
      p.show_leaderboard(GameServicesIds::leaderboard_master_of_depths);
    else
      p.show_achievements();
  };
  host::GameServices& p = platform();
  if (p.authenticated()) {
    show(p);
    return;
  }
  // Sign-in may finish after this component is destroyed, so the callback holds a Ref and checks
  // it instead of using a raw this.
  host::Ref<LogrosLeader> self(this);
  p.authenticate([self, show](bool success) {
    if (!success) {
      // The App is checked first, since the world is reached through it; without an App or an
      // active menu, the failure goes to the log.
      if (Menui* menu = host::App::exists() ? host::world().find<Menui>() : nullptr)
        menu->Message("User authentication failed, try again later");
      else
        host::log::warning("User authentication failed and no menu is there to say so");
      return;
    }
    host::log::info("Usuario autenticado correctamente.");
    if (LogrosLeader* l = self.get()) show(l->platform());
  });
}

// Reports full progress at once. A null identifier or a signed-out player makes this a no-op, and
// nothing is queued for a later sign-in.
void LogrosLeader::Desbloquear(const char* achievement) {
  host::GameServices& p = platform();
  if (!p.authenticated() || !achievement) return;
  p.report_progress(achievement, 100.0, [](bool) {});
}

// The log line appears even for a level that has no achievement.
void LogrosLeader::PorcentajeLogro(int level) {
  host::log::info("Logro de " + std::to_string(level) + "%");
  Desbloquear(PorNivelDeProfundidad(level));
}

void LogrosLeader::Minerals1000(int level) {
  host::log::info("Logro de " + std::to_string(level) + " mineral 1000");
  Desbloquear(PorIndice(kLogrosMineral, level));
}

void LogrosLeader::GodPickaxe() {
  host::log::info("Logro de GodPickaxe");
  Desbloquear(GameServicesIds::achievement_god_pickaxe);
}

void LogrosLeader::BoomMaster() {
  host::log::info("Logro de BoomMaster");
  Desbloquear(GameServicesIds::achievement_boom_master);
}

void LogrosLeader::MaximizeBalls(int level) {
  host::log::info("Logro de " + std::to_string(level) + " Maximize ball");
  Desbloquear(PorIndice(kLogrosBolas, level));
}
