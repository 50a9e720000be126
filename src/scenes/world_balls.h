// The five ball templates and the mini magma ball template.
#pragma once

#include <string>

#include "host/world.h"

class MapGenerator;
class Menui;
class PowerUps;

namespace scenes {

// Kind is the ball's tag and level key: "SnowBall", "DirtBall", "StoneBall", "MagmaBall",
// "TNTBall". nullptr for any other name.
const host::Template* ball_template(const std::string& kind);
const host::Template* mini_magma_template();

// Hands the five ball templates to the components that make balls: the map generator (the
// saved field), the ball shop and the power-ups (whose super ball is the TNT ball).
void GiveBallTemplates(MapGenerator& mapa);
void GiveBallTemplates(Menui& shop);
void GiveBallTemplates(PowerUps& pu);

}  // namespace scenes
