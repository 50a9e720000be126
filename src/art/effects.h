// Break crumbs and explosion effects: entity builders used by the scene's effect templates.
#pragma once

#include "host/entity.h"
#include "host/render.h"

namespace art {

// A few crumbs thrown out and falling (the block tints them with its own colour).
void build_break_effect(host::Entity& e);
// Fire, smoke, thrown debris, sparks and a bright flash; the player's charge burns whiter and
// bigger. Returns the flash's entity: the scene gives it the component that swells and fades it.
host::Entity& build_explosion_effect(host::Entity& e, bool player_charge);
// The shock ring that races out of a blast; returns its entity, to be swollen like the flash.
host::Entity& add_shock_ring(host::Entity& e, bool player_charge);
host::TexturePtr shock_ring();
// A short white flare at the heart of a blast; returns its entity, to be swollen like the flash.
host::Entity& add_flash_core(host::Entity& e);

}  // namespace art
