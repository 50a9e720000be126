// The five minerals side by side in every look they wear: their ore in each host rock, the
// pickup, the HUD counter and the price tag lit and dimmed. `shot --scene minerals` draws it,
// to check by eye (and through colour-blind filters) that no two can be mistaken.
#include <string>

#include "art/blocks.h"
#include "art/icons.h"
#include "economy/keys.h"
#include "host/render.h"
#include "scenes/hud_widgets.h"
#include "scenes/scenes.h"
#include "scenes/shop_glance.h"
#include "scenes/style.h"
#include "scenes/world_content.h"

namespace scenes {

void build_mineral_sheet(host::World& world) {
  using host::Vec2;
  world.build([&] {
    auto& cam = world.create("Main Camera").add<host::Camera>();
    cam.ortho_size = 8.0f;
    cam.background = host::Color::hex(style::pal::kInk);
    host::Entity& canvas = world.create("Canvas");
    host::World& w = world;
    const float column = 1080.0f / 5.0f;
    auto x_of = [&](int m) { return column * (float(m) + 0.5f); };
    auto caption = [&](const std::string& text, float y) {
      hud::Text(w, "Titulo" + text, &canvas, {540.0f, y}, {1000.0f, 60.0f}, text, style::kSmall,
                style::kTextQuiet);
    };

    // Ore: every kind that drops the mineral, in the shaft's texture, at the field's texel
    // size scaled up (a block is 16 texels).
    caption("Ore", 60.0f);
    for (int m = 0; m < keys::kMineralCount; ++m) {
      float y = 170.0f;
      for (const BlockKind& k : block_kinds()) {
        if (!k.mineral || std::string(k.mineral) != keys::kWallet[size_t(m)]) continue;
        hud::Picture(w, std::string("Mena") + k.nombre, &canvas, {x_of(m), y}, {160.0f, 160.0f},
                     art::block_texture(k.look, k.nombre));
        y += 176.0f;
      }
    }

    // The pickup as it flies to the collector, and the HUD's counter.
    caption("Pickup and counter", 760.0f);
    for (int m = 0; m < keys::kMineralCount; ++m) {
      hud::Picture(w, "Recogida" + std::to_string(m), &canvas, {x_of(m), 870.0f},
                   {128.0f, 128.0f}, art::mineral_icon(m));
      hud::Panel(w, "Contador" + std::to_string(m), &canvas, {x_of(m), 1010.0f},
                 {column - 16.0f, 84.0f}, style::kInk.with_alpha(0.6f), 30.0f);
      hud::Picture(w, "ContadorIcono" + std::to_string(m), &canvas, {x_of(m) - 50.0f, 1010.0f},
                   {52.0f, 52.0f}, art::mineral_icon(m));
      hud::Text(w, "ContadorTexto" + std::to_string(m), &canvas, {x_of(m) + 30.0f, 1010.0f},
                {110.0f, 70.0f}, std::to_string(120 * (m + 1)), style::kSmall);
    }

    // Price tags as the panel's buttons wear them: payable, then under the unpayable veil.
    caption("Price, payable and not", 1120.0f);
    for (int dimmed = 0; dimmed < 2; ++dimmed)
      for (int m = 0; m < keys::kMineralCount; ++m) {
        const std::string id = std::to_string(dimmed) + std::to_string(m);
        const Vec2 at{x_of(m), 1250.0f + 170.0f * float(dimmed)};
        const Vec2 size{column - 16.0f, 140.0f};
        host::Image& btn = hud::Panel(w, "Precio" + id, &canvas, at, size, style::kButton, 36.0f,
                                      5.0f, style::kInk);
        hud::Picture(w, "PrecioIcono" + id, &btn.entity(), {-46.0f, 0.0f}, {76.0f, 76.0f},
                     art::mineral_icon(m));
        host::Label& price = hud::Text(w, "PrecioTexto" + id, &btn.entity(), {40.0f, 0.0f},
                                       {100.0f, 100.0f}, std::to_string(100 * (m + 1)),
                                       style::kSmall, style::kTextDark);
        price.outline = false;
        if (dimmed)
          hud::Panel(w, "PrecioVelo" + id, &btn.entity(), {0.0f, 0.0f}, size, kUnpayableShade,
                     36.0f);
      }
  });
}

}  // namespace scenes
