// The main menu scene.
#include "scenes/scenes.h"

namespace scenes {

void build_main_menu(host::World& /*world*/) {}

void ensure_persistent_clients(host::World& /*world*/) {}

}  // namespace scenes
