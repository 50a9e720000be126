// Block kinds 0 to 50, the seventeen biomes with their weights, and the block templates.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <string_view>

#include "art/effects.h"
#include "art/sounds.h"
#include "economy/keys.h"
#include "host/physics.h"
#include "host/render.h"
#include "scenes/style.h"
#include "scenes/world_content.h"
#include "world/bloques.h"
#include "world/destello.h"

namespace scenes {

namespace {

using P = art::BlockPattern;

// Mineral fleck colours: the palette's, shared with the pickups, counters and pickaxe heads.
constexpr uint32_t kCobre = style::pal::kMineral[0].mid, kRubi = style::pal::kMineral[1].mid,
                   kOro = style::pal::kMineral[2].mid, kDiamante = style::pal::kMineral[3].mid,
                   kEsmeralda = style::pal::kMineral[4].mid;

// Rock colours reused by the ore kinds so an ore reads as its host rock.
constexpr uint32_t kDirt = 0x8a5a33, kStone = 0x8c8c94, kGranite = 0xa8867a, kBasalt = 0x3d3a40,
                   kSlate = 0x4f5866, kObsidian = 0x231a33, kMarble = 0xf0ece4,
                   kAmethyst = 0x7b4fb0, kLava = 0x5a1e12;

std::vector<BlockKind> MakeKinds() {
  // clang-format off
  return {
    {0,  "Pasto",            3,  {P::Grass,    0x7a4e2d, 0x5cb85c, 0, 11}, "grass"},
    {1,  "Bedrock",          0,  {P::Bedrock,  0x2a2630, 0x4a4452, 0, 12}, "stone"},
    {2,  "Tierra",           6,  {P::Dirt,     kDirt,    0x6b4226, 0, 13}, "dirt"},
    {3,  "TierraOscura",     8,  {P::Dirt,     0x5e3d24, 0x452c1a, 0, 14}, "dirt"},
    {4,  "Arcilla",          9,  {P::Strata,   0xb86b4b, 0x9a553a, 0, 15}, "dirt"},
    {5,  "Grava",            9,  {P::Gravel,   0x8d8a86, 0x6a6662, 0, 16}, "stone"},
    {6,  "Arena",            5,  {P::Sand,     0xe0c47e, 0xc9a960, 0, 17}, "sand"},
    {7,  "Arenisca",         10, {P::Strata,   0xd19a5c, 0xb07d45, 0, 18}, "sand"},
    {8,  "Piedra",           12, {P::Stone,    kStone,   0x6e6e78, 0, 19}, "stone"},
    {9,  "PiedraMusgo",      12, {P::Moss,     0x7d8a7a, 0x4f8a3e, 0, 20}, "stone"},
    {10, "Granito",          16, {P::Granite,  kGranite, 0x6e5650, 0, 21}, "stone"},
    {11, "Pizarra",          16, {P::Strata,   kSlate,   0x3b4350, 0, 22}, "stone"},
    {12, "Basalto",          20, {P::Basalt,   kBasalt,  0x2c2a30, 0, 23}, "stone"},
    {13, "Hielo",            10, {P::Ice,      0x9fd8ef, 0xe6f7ff, 0, 24}, "ice"},
    {14, "Nieve",            6,  {P::Snow,     0xeef4f8, 0xc8d8e4, 0, 25}, "sand"},
    {15, "HieloAzul",        16, {P::Ice,      0x4f8fd9, 0x9cc7f2, 0, 26}, "ice"},
    {16, "Amatista",         18, {P::Crystal,  kAmethyst,0xc59af0, 0, 27}, "crystal"},
    {17, "Cuarzo",           18, {P::Crystal,  0xd8d0e4, 0xffffff, 0, 28}, "crystal"},
    {18, "Obsidiana",        26, {P::Obsidian, kObsidian,0x5a3f80, 0, 29}, "magma"},
    {19, "Magma",            22, {P::Lava,     kLava,    0xff7a1a, 0, 30}, "magma"},
    {20, "Ceniza",           14, {P::Gravel,   0x5a5458, 0x3e393c, 0, 31}, "sand"},
    {21, "Caliza",           11, {P::Stone,    0xd9d2bf, 0xb8b09a, 0, 32}, "stone"},
    {22, "Marmol",           18, {P::Marble,   kMarble,  0xb9b2c4, 0, 33}, "stone"},
    {23, "Micelio",          12, {P::Mushroom, 0x6b4a6e, 0xd76d9c, 0, 34}, "dirt"},
    {24, "Raices",           10, {P::Roots,    0x5e3d24, 0xa87a4a, 0, 35}, "dirt"},
    {25, "Fosil",            14, {P::Fossil,   0xc9b99a, 0xf2ead8, 0, 36}, "stone"},
    {26, "Carbon",           14, {P::Stone,    0x6e6e78, 0x55555e, 0x1e1e22, 37}, "stone"},
    {27, "Hierro",           16, {P::Stone,    0x7e7a80, 0x5e5a60, 0xe6c3b0, 38}, "metal"},
    {28, "CobreTierra",      8,  {P::Dirt,     kDirt,    0x6b4226, kCobre, 39}, "metal", keys::kCobre},
    {29, "CobrePiedra",      14, {P::Stone,    kStone,   0x6e6e78, kCobre, 40}, "metal", keys::kCobre},
    {30, "RubiPiedra",       16, {P::Stone,    kStone,   0x6e6e78, kRubi, 41}, "crystal", keys::kRubi},
    {31, "RubiGranito",      20, {P::Granite,  kGranite, 0x6e5650, kRubi, 42}, "crystal", keys::kRubi},
    {32, "OroPiedra",        18, {P::Stone,    kStone,   0x6e6e78, kOro, 43}, "metal", keys::kOro},
    {33, "OroBasalto",       24, {P::Basalt,   kBasalt,  0x2c2a30, kOro, 44}, "metal", keys::kOro},
    {34, "DiamantePizarra",  24, {P::Strata,   kSlate,   0x3b4350, kDiamante, 45}, "crystal", keys::kDiamante},
    {35, "DiamanteObsidiana",30, {P::Obsidian, kObsidian,0x5a3f80, kDiamante, 46}, "crystal", keys::kDiamante},
    {36, "EsmeraldaMarmol",  26, {P::Marble,   kMarble,  0xb9b2c4, kEsmeralda, 47}, "crystal", keys::kEsmeralda},
    {37, "EsmeraldaCristal", 30, {P::Crystal,  kAmethyst,0xc59af0, kEsmeralda, 48}, "crystal", keys::kEsmeralda},
    {38, "TNT",              1,  {P::Tnt,      0xd23c2f, 0xf2e8d0, 0, 49}, "stone", nullptr, true},
    {39, "TNTTemporizada",   1,  {P::Tnt,      0x3c62d2, 0xf2d26a, 0, 50}, "stone", nullptr, true, true},
    // 40 to 46: the player's TNT charges, tiers 0 to 6 (drawn by art::tnt_charge_texture).
    {40, "CargaTNT0",        1,  {P::Tnt,      0xc8302a, 0xf2e8d0, 0, 51}, "stone", nullptr, true, true},
    {41, "CargaTNT1",        1,  {P::Tnt,      0xc8302a, 0xf2d26a, 0, 52}, "stone", nullptr, true, true},
    {42, "CargaTNT2",        1,  {P::Tnt,      0xc8302a, 0xf29a3a, 0, 53}, "stone", nullptr, true, true},
    {43, "CargaTNT3",        1,  {P::Tnt,      0xc8302a, 0xe85a5a, 0, 54}, "stone", nullptr, true, true},
    {44, "CargaTNT4",        1,  {P::Tnt,      0xc8302a, 0xc070f0, 0, 55}, "stone", nullptr, true, true},
    {45, "CargaTNT5",        1,  {P::Tnt,      0xc8302a, 0x70c0f0, 0, 56}, "stone", nullptr, true, true},
    {46, "CargaTNT6",        1,  {P::Tnt,      0xc8302a, 0xffffff, 0, 57}, "stone", nullptr, true, true},
    {47, "Geoda",            24, {P::Crystal,  0x3a2f4f, 0x9af0e0, 0, 58}, "crystal"},
    {48, "PiedraLunar",      22, {P::Void,     0x2e3450, 0xaab4ff, 0, 59}, "stone"},
    {49, "Nucleo",           30, {P::Lava,     0xb8321a, 0xffd24a, 0, 60}, "magma"},
    {50, "OroMagma",         28, {P::Lava,     kLava,    0xff7a1a, kOro, 61}, "metal", keys::kOro},
  };
  // clang-format on
}

// Biome recipes: (kind, weight), the weights in percent of the cells before the rock and
// richness factors below. Copper shows in every
// biome, so it never dries up for the copper-priced tiers; every mineral shows in every biome,
// so a price in any of them always has its mineral flowing; the mix leans from copper and
// ruby near the surface to diamond and emerald at the bottom of the cycle, where the dearest
// tiers are paid. Rock thins with depth while it hardens. The opening biomes hold little TNT,
// so their dense rock is dug by the pickaxe rather than blown open.
struct Receta {
  const char* nombre;
  std::vector<std::pair<int, float>> pesos;
};

std::vector<Receta> MakeRecetas() {
  return {
      {"Pradera", {{2, 26}, {3, 9.6f}, {4, 4.8f}, {24, 3.9f}, {28, 35}, {30, 12}, {38, 0.24f}, {32, 4}, {34, 2}, {36, 2}}},
      {"TierraProfunda", {{2, 15}, {3, 12}, {5, 5}, {24, 3.3f}, {28, 32}, {8, 2.5f}, {30, 14}, {32, 9}, {38, 0.25f}, {34, 4}, {36, 3}}},
      {"Arenas", {{6, 15}, {7, 11}, {25, 2.2f}, {28, 17}, {29, 13}, {30, 14}, {32, 15}, {34, 8}, {38, 0.22f}, {39, 0.11f}, {36, 5}}},
      {"Cantera", {{8, 14}, {5, 4.7f}, {21, 3.7f}, {29, 25}, {26, 2.5f}, {30, 22}, {32, 14}, {34, 8}, {36, 6}, {38, 0.19f}}},
      {"CuevaMusgosa", {{9, 11}, {8, 6.7f}, {23, 2.7f}, {29, 20}, {30, 28}, {27, 1.6f}, {32, 13}, {34, 10}, {36, 7}, {38, 0.16f}}},
      {"Hongos", {{23, 11}, {3, 4.8f}, {9, 3.6f}, {28, 16}, {30, 28}, {32, 18}, {34, 10}, {36, 8}, {38, 0.71f}, {39, 0.24f}}},
      {"Granitos", {{10, 11}, {8, 4.7f}, {29, 15}, {31, 28}, {27, 1.9f}, {32, 22}, {36, 8}, {38, 0.71f}, {34, 9}}},
      {"Fosiles", {{21, 7.5f}, {25, 5.4f}, {7, 3.2f}, {29, 14}, {30, 22}, {32, 25}, {34, 12}, {36, 10}, {38, 0.43f}, {39, 0.43f}}},
      {"Glaciar", {{14, 7.5f}, {13, 7.5f}, {15, 2.6f}, {29, 13}, {32, 26}, {30, 18}, {34, 15}, {37, 10}, {38, 0.43f}}},
      {"HieloAzul", {{15, 7.8f}, {13, 4.9f}, {17, 1.9f}, {29, 11}, {30, 15}, {32, 25}, {34, 22}, {39, 0.39f}, {36, 12}}},
      {"Pizarras", {{11, 7.2f}, {8, 2.4f}, {26, 1.9f}, {29, 10}, {31, 14}, {32, 24}, {34, 27}, {37, 13}, {38, 0.48f}}},
      {"Cuarzos", {{17, 5.9f}, {16, 4.2f}, {22, 2.5f}, {29, 10}, {31, 13}, {34, 30}, {32, 20}, {37, 14}, {39, 0.34f}}},
      {"Volcan", {{12, 6}, {20, 5.2f}, {19, 2.1f}, {29, 9}, {31, 13}, {33, 26}, {34, 24}, {36, 14}, {38, 0.69f}}},
      {"RioDeLava", {{19, 8.2f}, {12, 5.1f}, {29, 9}, {31, 12}, {49, 1.6f}, {50, 23}, {33, 17}, {36, 13}, {38, 0.62f}, {39, 0.41f}, {34, 10}}},
      {"Obsidiana", {{18, 6.3f}, {12, 2.1f}, {29, 7}, {31, 9}, {33, 14}, {35, 32}, {47, 1.1f}, {36, 28}, {38, 0.42f}}},
      {"Marmoles", {{22, 6}, {17, 2}, {29, 7}, {30, 9}, {32, 13}, {36, 40}, {35, 22}, {47, 0.66f}, {39, 0.4f}}},
      {"Abismo", {{48, 5.1f}, {47, 2.6f}, {18, 1.9f}, {29, 6}, {31, 8}, {33, 12}, {37, 38}, {35, 25}, {49, 0.77f}, {38, 0.38f}, {39, 0.26f}}},
  };
}

// Block life in biome b: rock has (6 + 0.3 b) times its base life, ore half its base life
// growing a tenth per biome.
constexpr float kDurezaRoca = 6.0f;
constexpr float kCrecimientoRoca = 0.3f;
constexpr float kVidaMineral = 0.5f;
constexpr float kCrecimientoMineral = 0.1f;

// Late in the first hour every price left on sale is 500 or more, most of them in gold,
// diamond and emerald: a fifth less rock and richer veins of those three keep a player who
// spends everything at each visit from waiting minutes for one mineral to climb that far.
// Copper, ruby and TNT keep their share.
constexpr float kFactorRoca = 0.8f;
constexpr std::array<float, 5> kRiqueza{1.0f, 1.0f, 1.2f, 1.4f, 1.3f};

float Peso(const BlockKind& k, float peso) {
  if (k.mineral) {
    for (size_t m = 0; m < keys::kWallet.size(); ++m)
      if (std::string_view(k.mineral) == keys::kWallet[m]) return peso * kRiqueza[m];
    return peso;
  }
  return k.tnt ? peso : peso * kFactorRoca;
}

host::ClipPtr Sonido(const std::string& nombre) { return art::sound(nombre); }

// Fills one block entity: tag, sprite, solid collider and the block component.
void ConstruirBloque(host::Entity& e, const BlockKind& k, int vida, const WorldTemplates& wt,
                     const std::string& textura, host::TexturePtr tex, float lado) {
  e.set_tag("Bloque");
  auto& s = e.add<host::Sprite>();
  s.texture = tex ? tex : art::block_texture(k.look, textura);
  s.size = {lado, lado};
  auto& box = e.add<host::BoxCollider>();
  box.size = {lado, lado};
  box.material.friction = 0.3f;
  auto& b = e.add<Bloques>();
  b.vida = vida;
  b.bloque = k.numero;
  b.esIrrompible = k.numero == 1;
  b.esTNT = k.tnt;
  b.explotarSoloConTimer = k.soloTimer;
  b.bx2d = &box;
  b.normalSound = Sonido(std::string("break_") + k.familia);
  b.golpeSound = Sonido(std::string("hit_") + (b.esIrrompible ? "bedrock" : k.familia));
  b.efectoRotura = wt.efectoRotura;
  b.colorRotura = art::crumb_color(k.look);
  if (k.tnt) {
    b.explosionSound = Sonido("explosion_tnt");
    b.explosionEffectPrefab = wt.explosion;
    b.radioExplosion = k.soloTimer ? 1.6f : 1.3f;
  }
  if (k.mineral) {
    const std::string m = k.mineral;
    b.cobre = m == keys::kCobre;
    b.rubi = m == keys::kRubi;
    b.oro = m == keys::kOro;
    b.diamante = m == keys::kDiamante;
    b.esmeralda = m == keys::kEsmeralda;
  }
}

}  // namespace

const std::vector<BlockKind>& block_kinds() {
  static const std::vector<BlockKind> kinds = MakeKinds();
  return kinds;
}

int vida_en_bioma(const BlockKind& k, int bioma) {
  if (k.vida <= 0) return 0;
  const float b = float(bioma);
  // Ore stays easy to break (minerals are the reward); rock is dense from the start, so the
  // opening biomes last a while against the first pickaxe, and hardens with depth.
  const float f = k.mineral ? kVidaMineral * (1.0f + kCrecimientoMineral * b)
                            : kDurezaRoca + kCrecimientoRoca * b;
  return std::max(1, int(std::lround(float(k.vida) * f)));
}

// Defined in world_tiers.cpp: the TNT charges and the pickaxe template.
void AgregarCargasTNT(WorldTemplates& wt, std::deque<host::Template>& store);
void AgregarPico(WorldTemplates& wt, std::deque<host::Template>& store);

// The explosion's art, with its flash swelling to a size of the charge's own.
void build_explosion(host::Entity& e, bool player_charge) {
  host::Entity& flash = art::build_explosion_effect(e, player_charge);
  flash.add<Destello>().escalaFinal = player_charge ? 5.0f : 3.6f;
  Destello& core = art::add_flash_core(e).add<Destello>();
  core.duracion = 0.12f;
  core.escalaInicial = 0.8f;
  core.escalaFinal = player_charge ? 3.0f : 2.4f;
  // The ring outruns the flash to past the blast's reach and thins away.
  Destello& ring = art::add_shock_ring(e, player_charge).add<Destello>();
  ring.duracion = 0.35f;
  ring.escalaInicial = 0.5f;
  ring.escalaFinal = player_charge ? 6.0f : 4.0f;
}

const WorldTemplates& world_templates() {
  static std::deque<host::Template> store;  // stable addresses
  static const WorldTemplates wt = [] {
    WorldTemplates t;
    const auto& kinds = block_kinds();
    store.push_back({"EfectoRotura", [](host::Entity& e) { art::build_break_effect(e); }});
    t.efectoRotura = &store.back();
    store.push_back({"Explosion", [](host::Entity& e) { build_explosion(e, false); }});
    t.explosion = &store.back();
    store.push_back({"ExplosionJugador", [](host::Entity& e) { build_explosion(e, true); }});
    t.explosionJugador = &store.back();

    auto bloque = [&](const BlockKind& k, int bioma, const std::string& nombre) {
      const int vida = vida_en_bioma(k, bioma);
      const std::string textura = std::string("block_") + k.nombre;
      // Built at instantiation, once the table is complete.
      store.push_back({nombre, [&k, vida, textura](host::Entity& e) {
                         ConstruirBloque(e, k, vida, world_templates(), textura, nullptr, 1.2f);
                       }});
      return &store.back();
    };
    t.pasto = bloque(kinds[0], 0, "Pasto");
    t.bedrock = bloque(kinds[1], 0, "Bedrock");

    const auto recetas = MakeRecetas();
    for (size_t i = 0; i < recetas.size(); ++i) {
      MapGenerator::Bioma b;
      for (auto [numero, peso] : recetas[i].pesos) {
        const BlockKind& k = kinds[size_t(numero)];
        // Names carry the biome: the restore finds templates by name, and each biome's life
        // differs.
        b.bloques.push_back(bloque(k, int(i), std::string(k.nombre) + "_" + std::to_string(i)));
        b.probabilidades.push_back(Peso(k, peso));
      }
      t.biomas.push_back(std::move(b));
      t.nombresBiomas.push_back(recetas[i].nombre);
    }
    AgregarCargasTNT(t, store);
    AgregarPico(t, store);
    return t;
  }();
  return wt;
}

const std::array<const host::Template*, 7>& tnt_templates() { return world_templates().tnt; }

const std::array<host::Color, 6>& background_colors() {
  static const std::array<host::Color, 6> colores{
      host::Color::hex(0x4a3426),  // earth: warm brown
      host::Color::hex(0x24403a),  // caves: moss teal
      host::Color::hex(0x2a4a66),  // ice: cold blue
      host::Color::hex(0x5a2418),  // volcano: ember red
      host::Color::hex(0x2e1f4a),  // obsidian and marble: deep violet
      host::Color::hex(0x0e1024),  // the abyss: near black
  };
  return colores;
}

}  // namespace scenes
