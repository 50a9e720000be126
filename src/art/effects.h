// Break crumbs and explosion effects: entity builders used by the scene's effect templates.
#pragma once

#include "host/entity.h"

namespace art {

// A few crumbs thrown out and falling (the block tints them with its own colour).
void build_break_effect(host::Entity& e);
// Fire particles, smoke and a bright flash; the player's charge burns bluer and bigger.
// Returns the flash's entity: the scene gives it the component that swells and fades it.
host::Entity& build_explosion_effect(host::Entity& e, bool player_charge);

}  // namespace art
