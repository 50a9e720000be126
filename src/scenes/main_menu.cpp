// The main menu scene (build index 0): title, play, ranking, achievements, settings with the
// statistics page, the delete-all confirmation and the message window. Also makes the
// long-lived clients every scene relies on.
#include <array>
#include <functional>
#include <string>

#include "art/blocks.h"
#include "art/icons.h"
#include "art/sounds.h"
#include "audio/audio_manager.h"
#include "audio/audio_settings.h"
#include "host/app.h"
#include "host/comfort.h"
#include "host/i18n.h"
#include "host/render.h"
#include "menus/logros_leader.h"
#include "menus/menui.h"
#include "scenes/ambience.h"
#include "scenes/hud_widgets.h"
#include "scenes/menu_anim.h"
#include "scenes/menu_scene.h"
#include "scenes/powerup_ads.h"
#include "scenes/scenes.h"
#include "scenes/style.h"
#include "scenes/world_content.h"

namespace scenes {
namespace {

// Esc presses the close and cancel buttons of the menu's windows.
host::Image& EsAtras(host::Image& boton) {
  if (auto* b = boton.entity().get<host::Button>()) b->back = true;
  return boton;
}


using host::Color;
using host::Vec2;

// Main-menu background per biome group: sky, topsoil, stone, ice, magma, the deep void.
constexpr std::array<Color, 6> kColoresMenu{Color::hex(0x5fa8d3), Color::hex(0x7a5a3c),
                                            Color::hex(0x56606e), Color::hex(0x7fb8d6),
                                            Color::hex(0x8a3326), Color::hex(0x2a1f45)};

constexpr Vec2 kCentro{host::kCanvasWidth / 2, host::kCanvasHeight / 2};
constexpr Vec2 kVentana{940, 1500};
constexpr float kFilaDispositivo = -220;  // the first device row of the settings window

using menu::Llamar;

host::Animator& Animar(host::Entity& e, host::AnimControllerPtr c) {
  auto& a = e.add<host::Animator>();
  a.set_controller(std::move(c));
  return a;
}

host::Image& Ventana(host::World& w, const std::string& name, host::Entity* canvas, Vec2 size) {
  host::Image& img = hud::Panel(w, name, canvas, kCentro, size, style::kPanel, 48, 8,
                                style::kPanelEdge);
  img.catches_input = true;  // presses inside the window never reach the menu behind it
  return img;
}

// What the player calls each block kind, by kind number.
constexpr const char* kNombresVisibles[51] = {
    "Grass",         "Bedrock",       "Dirt",          "Dark dirt",     "Clay",
    "Gravel",        "Sand",          "Sandstone",     "Stone",         "Mossy stone",
    "Granite",       "Slate",         "Basalt",        "Ice",           "Snow",
    "Blue ice",      "Amethyst",      "Quartz",        "Obsidian",      "Magma",
    "Ash",           "Limestone",     "Marble",        "Mycelium",      "Roots",
    "Fossil",        "Coal",          "Iron",          "Copper dirt",   "Copper stone",
    "Ruby stone",    "Ruby granite",  "Gold stone",    "Gold basalt",   "Diamond slate",
    "Deep diamond",  "Emerald marble", "Emerald geode", "TNT",          "Timed TNT",
    "TNT charge 1",  "TNT charge 2",  "TNT charge 3",  "TNT charge 4",  "TNT charge 5",
    "TNT charge 6",  "TNT charge 7",  "Geode",         "Moonstone",     "Core",
    "Gold magma"};

// A count keeps to its box: long ones (up to the ten digits and sign a stored int can have)
// take a smaller size. The font's digits all share one advance, so the width is known.
class CuentaAjustada : public host::Component {
 public:
  float tamanoBase = 28.0f;

  void OnLateFrame() override {
    auto* l = entity().get<host::Label>();
    if (!l || l->text == visto_) return;
    visto_ = l->text;
    const float ancho = kAvance * tamanoBase * float(l->text.size());
    l->font_size = ancho > l->size.x ? tamanoBase * l->size.x / ancho : tamanoBase;
  }

 private:
  static constexpr float kAvance = 0.72f;  // of the size, a bold digit with room to spare
  std::string visto_;
};

// The statistics page: 51 counters of broken blocks, three columns; each cell shows the
// block's picture, its name and the count beneath.
void PaginaEstadisticas(host::World& w, host::Entity& page, Menui& menu) {
  // The window's own title belongs to page 1; this page names itself.
  hud::Text(w, "StadisticsTitle", &page, {0, -660}, {700, 90}, "STATISTICS", style::kHeading,
            style::kButton);
  hud::Text(w, "StadisticsSubtitle", &page, {0, -570}, {800, 60}, "Blocks broken", style::kBody,
            style::kText);
  const std::vector<BlockKind>& kinds = block_kinds();
  constexpr int kColumnas = 3;
  constexpr float kPasoX = 290, kPasoY = 64, kTop = -496;
  for (int k = 0; k < 51; ++k) {
    const int col = k % kColumnas, fila = k / kColumnas;
    Vec2 pos{(col - 1) * kPasoX, kTop + fila * kPasoY};
    host::Image& celda = hud::Panel(w, "Celda" + std::to_string(k), &page, pos, {280, 60},
                                    style::kInk.with_alpha(0.45f), 14);
    celda.catches_input = false;
    if (size_t(k) < kinds.size()) {
      const BlockKind& kind = kinds[size_t(k)];
      hud::Picture(w, "Kind" + std::to_string(k), &celda.entity(), {-111, 0}, {48, 48},
                   art::block_texture(kind.look, kind.nombre));
    }
    host::Label& nombre =
        hud::Text(w, "KindName" + std::to_string(k), &celda.entity(), {25, -14}, {212, 30},
                  kNombresVisibles[k], 21.0f, style::kTextQuiet, host::Align::Left);
    nombre.outline = false;
    host::Label& n = hud::Text(w, "Bloque" + std::to_string(k), &celda.entity(), {25, 13},
                               {212, 32}, "0", 28.0f, style::kText, host::Align::Left);
    n.entity().add<CuentaAjustada>();
    menu.stadistics.emplace_back(&n);
  }
  hud::Text(w, "StadisticsBack", &page, {0, 626}, {800, 50}, "X goes back to the settings",
            style::kSmall * 0.8f, style::kTextQuiet);
}

}  // namespace

void build_main_menu(host::World& world) {
  ensure_persistent_clients(world);
  world.build([&] {
    // World side: the camera and the background the biome colours.
    host::Entity& cam = world.create("Main Camera");
    auto& camera = cam.add<host::Camera>();
    camera.ortho_size = 10.0f;
    camera.background = kColoresMenu[0];
    host::Entity& bg = world.create("BG", &cam);
    auto& bgSprite = bg.add<host::Sprite>();
    bgSprite.color = kColoresMenu[0];
    build_menu_ambience(world, &cam, &bg);  // the cave texture, tinted by the biome colour

    host::Entity& canvas = world.create("Canvas");
    host::Entity& menuEntity = world.create("Menu");
    Menui& menu = menuEntity.add<Menui>();
    menu.colores = kColoresMenu;
    menu.BG = host::Ref<host::Sprite>(&bgSprite);

    // Title.
    hud::Text(world, "Title", &canvas, {540, 400}, {1000, 180}, "PICKFALL", style::kTitle * 1.6f,
              style::kButton);
    hud::Text(world, "Subtitle", &canvas, {540, 530}, {1000, 70}, "dig down forever",
              style::kBody, style::kText);
    hud::Picture(world, "TitlePickaxe", &canvas, {540, 760}, {260, 260}, art::pickaxe_icon(5));

    // The three main buttons, each with its idle motion.
    host::Image& play = menu::Boton(world, "PlayButton", &canvas, {540, 1080}, {600, 210},
                                    style::kButton, "PLAY", style::kTitle, style::kTextDark,
                                    Llamar(menu, &Menui::PlayButton));
    menu.Play = host::Ref<host::Animator>(&Animar(play.entity(), menu::PlayIdleController()));
    host::Image& leader = menu::Boton(world, "Leader", &canvas, {290, 1370}, {420, 170},
                                      style::kButtonAlt, "RANKING", style::kBody, style::kText,
                                      Llamar(menu, &Menui::AbrirRanking));
    menu.Leader = host::Ref<host::Animator>(&Animar(leader.entity(), menu::LeaderIdleController()));
    host::Image& logros = menu::Boton(world, "Logros", &canvas, {790, 1370}, {420, 170},
                                      style::kButtonAlt, "ACHIEVEMENTS", style::kSmall,
                                      style::kText, Llamar(menu, &Menui::AbrirLogros));
    menu.Logros = host::Ref<host::Animator>(&Animar(logros.entity(), menu::LogrosIdleController()));
    menu::Boton(world, "SettingsAbrir", &canvas, {540, 1620}, {440, 130}, style::kPanel,
                "SETTINGS", style::kBody, style::kText, Llamar(menu, &Menui::SettingsAbrir));

    // Settings: dimming panel, then the window with its two pages.
    host::Image& panel = menu::Cubierta(world, "Panel", &canvas, style::kDim);
    menu.Panel = host::Ref<host::Animator>(&Animar(panel.entity(), menu::DimController()));
    host::Image& settings = Ventana(world, "SettingsWindow", &canvas, kVentana);
    host::Entity& sw = settings.entity();
    EsAtras(menu::Boton(world, "SettingsCerrar", &sw, {380, -660}, {110, 110}, style::kDanger, "X",
                style::kHeading, style::kText, Llamar(menu, &Menui::SettingsCerrar)));

    host::Entity& ui = hud::Node(world, "UI", &sw, {0, 0});
    hud::Text(world, "SettingsTitle", &ui, {0, -660}, {700, 90}, "SETTINGS", style::kHeading,
              style::kButton);
    hud::Text(world, "MusicLabel", &ui, {-240, -570}, {400, 84}, "Music", style::kBody,
              style::kText, host::Align::Left);
    auto addSlider = [&](const char* name, float y) -> host::Slider& {
      host::Entity& e = hud::Node(world, name, &ui, {0, y});
      auto& s = e.add<host::Slider>();
      s.size = {740, 64};
      return s;
    };
    host::Slider& music = addSlider("musicSlider", -495);
    hud::Text(world, "SfxLabel", &ui, {-240, -410}, {400, 84}, "Effects", style::kBody,
              style::kText, host::Align::Left);
    host::Slider& sfx = addSlider("sfxSlider", -335);
    // Device rows (kept in device.json, not in the store): a label on the left, a button
    // on the right that steps through the choices. Row y = kFilaDispositivo + n * 110. The
    // labels' boxes are taller than their text, so a larger text size has room to grow.
    hud::Text(world, "LanguageLabel", &ui, {-200, kFilaDispositivo}, {480, 84}, "Language",
              style::kBody, style::kText, host::Align::Left);
    host::Image& idioma = menu::Boton(
        world, "LanguageButton", &ui, {220, kFilaDispositivo}, {340, 96}, style::kButtonAlt,
        host::i18n::language_name(host::App::current().device_settings().language),
        style::kBody, style::kText, Llamar(menu, &Menui::Idioma));
    menu.languageText = host::Ref<host::Label>(idioma.entity().get_in_children<host::Label>());
    const host::DeviceSettings& device = host::App::current().device_settings();
    hud::Text(world, "MotionLabel", &ui, {-200, kFilaDispositivo + 110}, {480, 84},
              "Reduced motion", style::kBody, style::kText, host::Align::Left);
    host::Image& movimiento = menu::Boton(
        world, "MotionButton", &ui, {220, kFilaDispositivo + 110}, {340, 96}, style::kButtonAlt,
        Menui::MotionCaption(device.reduced_motion), style::kBody, style::kText,
        Llamar(menu, &Menui::Movimiento));
    menu.motionText = host::Ref<host::Label>(movimiento.entity().get_in_children<host::Label>());
    hud::Text(world, "TextSizeLabel", &ui, {-200, kFilaDispositivo + 220}, {480, 84},
              "Text size", style::kBody, style::kText, host::Align::Left);
    host::Image& tamano = menu::Boton(
        world, "TextSizeButton", &ui, {220, kFilaDispositivo + 220}, {340, 96}, style::kButtonAlt,
        host::text_percent_label(device.text_percent), style::kBody, style::kText,
        Llamar(menu, &Menui::TamanoTexto));
    menu.textSizeText = host::Ref<host::Label>(tamano.entity().get_in_children<host::Label>());
    menu::Boton(world, "EstadisticasAbrir", &ui, {0, 140}, {640, 140}, style::kButtonAlt,
                "STATISTICS", style::kBody, style::kText, Llamar(menu, &Menui::EstadisticasAbrir));
    menu::Boton(world, "SureDelete", &ui, {0, 360}, {640, 140}, style::kDanger,
                "DELETE ALL DATA", style::kBody, style::kText, Llamar(menu, &Menui::SureDelete));
    attach_audio_settings(menuEntity, &music, &sfx);

    host::Entity& stats = hud::Node(world, "Stadistics", &sw, {0, 0});
    PaginaEstadisticas(world, stats, menu);
    stats.set_active(false);

    menu.UI = host::EntityRef(&ui);
    menu.Stadistics = host::EntityRef(&stats);
    menu.SettingsAnim = host::Ref<host::Animator>(&Animar(sw, menu::WindowController()));

    // Delete confirmation and the message window share one dimming panel.
    host::Image& panelDelete = menu::Cubierta(world, "PanelDelete", &canvas, style::kDim);
    menu.PanelDelete =
        host::Ref<host::Animator>(&Animar(panelDelete.entity(), menu::DimController()));

    host::Entity& del = Ventana(world, "DeleteUI", &canvas, {880, 660}).entity();
    hud::Text(world, "DeleteTitle", &del, {0, -200}, {800, 90}, "Delete all data?",
              style::kHeading, style::kButton);
    hud::Text(world, "DeleteText1", &del, {0, -90}, {840, 60}, "Minerals, upgrades, balls,",
              style::kBody, style::kText);
    hud::Text(world, "DeleteText2", &del, {0, -30}, {840, 60}, "progress and the mine are lost.",
              style::kBody, style::kText);
    EsAtras(menu::Boton(world, "NoDelete", &del, {-200, 160}, {340, 130}, style::kButtonAlt, "CANCEL",
                style::kBody, style::kText, Llamar(menu, &Menui::NoDelete)));
    menu::Boton(world, "YesDelete", &del, {200, 160}, {340, 130}, style::kDanger, "DELETE",
                style::kBody, style::kText, Llamar(menu, &Menui::YesDelete));
    menu.DeleteUI = host::Ref<host::Animator>(&Animar(del, menu::WindowController()));

    host::Entity& msg = Ventana(world, "MessageUI", &canvas, {880, 520}).entity();
    host::Label& text = hud::Text(world, "textMessage", &msg, {0, -70}, {800, 160}, "",
                                  style::kBody, style::kText);
    text.wrap = true;  // messages come from other parts too; long ones take two lines
    menu.textMessage = host::Ref<host::Label>(&text);
    EsAtras(menu::Boton(world, "OkButtonMessage", &msg, {0, 140}, {320, 120}, style::kGood, "OK",
                style::kBody, style::kText, Llamar(menu, &Menui::OkButtonMessage)));
    menu.MessageUI = host::Ref<host::Animator>(&Animar(msg, menu::WindowController()));

    menu.Transition = host::Ref<host::Animator>(&menu::Transicion(world, &canvas));
  });
}

void ensure_persistent_clients(host::World& world) {
  host::LocalGameServices::set_catalogue(menu::ServicesCatalogue());
  host::LocalGameServices::on_unlock = [](const std::string&) {
    if (AudioManager::instancia) AudioManager::instancia->PlaySFX(art::sound("achievement"), {});
  };
  if (!LogrosLeader::instanceLeader) {
    world.build([&] { world.create("LogrosLeader").add<LogrosLeader>(); });
  }
  ensure_ads_client(world);
}

}  // namespace scenes
