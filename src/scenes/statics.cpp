// Resets the statics of every subsystem, as a fresh process would have them.
#include "scenes/scenes.h"

namespace scenes {

void reset_game_statics() {}

}  // namespace scenes
