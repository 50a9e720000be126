// The process's game-services platform: the local stand-in unless something else is installed.
#include "host/services.h"

#include "host/app.h"
#include "host/services_local.h"

namespace host {
namespace {

std::unique_ptr<GameServices> g_installed;
std::unique_ptr<LocalGameServices> g_local;
std::string g_local_dir;
GameServices* g_active = nullptr;

std::string current_data_dir() {
  return App::exists() ? App::current().options().data_dir : std::string();
}

}  // namespace

GameServices& game_services() {
  if (g_installed) return *g_installed;
  // One profile per data directory; a new app on another directory gets its own.
  std::string dir = current_data_dir();
  if (!g_local || dir != g_local_dir) {
    if (g_active == g_local.get()) g_active = nullptr;
    g_local_dir = dir;
    g_local = std::make_unique<LocalGameServices>(dir.empty() ? "" : dir + "/services.sqlite3");
  }
  return *g_local;
}

void install_game_services(std::unique_ptr<GameServices> services) {
  if (g_active == g_installed.get()) g_active = nullptr;
  g_installed = std::move(services);
}

GameServices* active_social_platform() { return g_active; }
void set_active_social_platform(GameServices* services) { g_active = services; }

}  // namespace host
