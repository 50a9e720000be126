// World content of the game scene: block kinds, biomes, the grass and bedrock templates, the
// pickaxe, the seven TNT charges and the effect templates (tiers in scenes/tiers.h). Built once per
// process; templates keep their addresses for the life of the program.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "art/blocks.h"
#include "host/math.h"
#include "host/world.h"
#include "world/map_generator.h"
#include "world/player.h"

namespace scenes {

constexpr int kBiomeCount = 17;

// One block kind: its statistics number, look and base life (grown per biome with depth).
struct BlockKind {
  int numero;
  const char* nombre;
  int vida;
  art::BlockLook look;
  const char* familia;  // sound family: dirt, grass, sand, stone, metal, crystal, ice, magma
  const char* mineral = nullptr;  // wallet key of the drop, or none
  bool tnt = false;
  bool soloTimer = false;
};
const std::vector<BlockKind>& block_kinds();  // numbers 0 to 50, in order

// Life of kind `k` in biome `b`: grows with depth so deeper biomes take longer to dig.
int vida_en_bioma(const BlockKind& k, int bioma);

struct WorldTemplates {
  const host::Template* pasto = nullptr;
  const host::Template* bedrock = nullptr;
  std::vector<MapGenerator::Bioma> biomas;  // indices 0 to 16
  std::vector<std::string> nombresBiomas;
  std::array<const host::Template*, 7> tnt{};  // player TNT charge per "TipoTNT" 0 to 6
  const host::Template* efectoRotura = nullptr;
  const host::Template* explosion = nullptr;
  const host::Template* explosionJugador = nullptr;
  const host::Template* pico = nullptr;  // the pickaxe (Splitter copies come from it too)
};
const WorldTemplates& world_templates();

// The seven TNT charge templates, indexed by "TipoTNT" (for the TNT ability).
const std::array<const host::Template*, 7>& tnt_templates();

// The generator's distanciaGeneracion for a view `mitadAlto` world units half-high whose
// centre sits `offsetY` below the pickaxe: rows reach past the bottom of the view with room
// for a fast fall, and never less far than on a 9:16 screen.
float distancia_generacion(float mitadAlto, float offsetY);

// Background colour of each colour group (biomes 0-3, 4-7, 8-11, 12-13, 14-15, 16+).
const std::array<host::Color, 6>& background_colors();

}  // namespace scenes
