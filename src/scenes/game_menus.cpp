// The menus part of the game scene: Menui with the ability bars, the in-game panel's three
// tabs, the ball shop page, the back-to-menu button, the depth bar and the transition cover.
#include <array>
#include <memory>
#include <string>

#include "art/balls.h"
#include "art/icons.h"
#include "art/pixel.h"
#include "art/sounds.h"
#include "host/audio.h"
#include "menus/menui.h"
#include "menus/upgrade_bar.h"
#include "scenes/depth_milestone.h"
#include "scenes/hud_anchor.h"
#include "scenes/hud_parts.h"
#include "scenes/hud_widgets.h"
#include "scenes/menu_scene.h"
#include "scenes/scenes.h"
#include "scenes/shop_glance.h"
#include "scenes/style.h"
#include "scenes/world_balls.h"
#include "world/map_generator.h"

namespace scenes {
namespace {

using host::Color;
using host::Vec2;
using menu::Llamar;

// The tab strip's header picture with tab `sel` lit (0 upgrades, 1 shop, 2 power-ups).
host::TexturePtr TabHeader(int sel) {
  // Integer division makes each tab slot 166 wide, so the three cover columns 0 to 497 and the
  // last two columns are never painted.
  constexpr int W = 500, H = 70, kTab = W / 3;
  auto t = host::Texture::make(W, H, 0);
  t->smooth = true;
  t->name = "tab_header_" + std::to_string(sel);
  const uint32_t lit = art::rgb(style::pal::kGold), dark = art::rgb(style::pal::kTab),
                 edge = art::rgb(style::pal::kInk);
  for (int k = 0; k < 3; ++k) {
    // Each tab is inset 4 pixels on both sides of its slot: the first paints columns 4 to 161 and
    // the second starts at 170, which leaves a gap of 8 between neighbours.
    const int x0 = k * kTab + 4, x1 = (k + 1) * kTab - 4, r = 18;
    for (int y = 4; y < H; ++y)
      for (int x = x0; x < x1; ++x) {
        // Rounded top corners only: the tab sits on the page.
        int cx = x < x0 + r ? x0 + r : (x >= x1 - r ? x1 - r - 1 : x);
        // (cx, cy) is the nearest point of the area inside the corner arcs, so dx and dy are both
        // non-zero only in the two top corners. For the first tab, pixel (4, 4) gives (22, 22): dx
        // and dy are -18, 648 exceeds 324 and the pixel is skipped. At (4, 22) only dx is left,
        // 324 is not greater than 324, and it is painted.
        int cy = y < 4 + r ? 4 + r : y;
        int dx = x - cx, dy = y - cy;
        if (dx * dx + dy * dy > r * r) continue;
        // A three pixel edge along the sides, the top and the two arcs. The bottom rows get none,
        // so the tab stays open towards the page below.
        bool border = x < x0 + 3 || x >= x1 - 3 || y < 7 ||
                      (dx * dx + dy * dy > (r - 3) * (r - 3));
        t->at(x, y) = border ? edge : (k == sel ? lit : dark);
      }
  }
  return t;
}

// One shop row as data. The member pointers say which Menui method the button runs and which Menui
// fields receive the widgets built for the row, so one loop can wire all five balls.
struct FilaTienda {
  const char* titulo;
  const char* detalle;
  const char* boton;
  const char* precio;
  const char* icono;
  // Picks the mineral picture and its animation, and is also the index under which the row is
  // registered with the glance.
  int mineral;
  const char* bola;  // the ball kind, drawn as it is in the shaft
  void (Menui::*comprar)();
  host::Ref<host::Label> Menui::*label;
  host::Ref<host::Image> Menui::*image;
  host::Ref<host::Animator> Menui::*icon;
};

// Builds the five rows from the table and hands each row's button picture, price label and mineral
// animator back to Menui through the row's member pointers. The glance may be null: the rows are
// then built without being registered.
void PaginaTienda(host::World& w, host::Entity* page, Menui& m, ShopGlance* glance) {
  using namespace style;
  const FilaTienda filas[5] = {
      {"Snow Ball", "Light and bouncy", "SnowBtn", "priceSnow", "MineralSnow", 0, "SnowBall",
       &Menui::Snow, &Menui::priceSnow, &Menui::SnowBtn, &Menui::MineralSnow},
      {"Dirt Ball", "Rolls through soil", "DirtBtn", "priceDirt", "MineralDirt", 1, "DirtBall",
       &Menui::Dirt, &Menui::priceDirt, &Menui::DirtBtn, &Menui::MineralDirt},
      {"Stone Ball", "Heavy hitter", "StoneBtn", "priceStone", "MineralStone", 2, "StoneBall",
       &Menui::Stone, &Menui::priceStone, &Menui::StoneBtn, &Menui::MineralStone},
      {"Magma Ball", "Throws mini balls", "MagmaBtn", "priceMagma", "MineralMagma", 3, "MagmaBall",
       &Menui::Magma, &Menui::priceMagma, &Menui::MagmaBtn, &Menui::MineralMagma},
      {"TNT Ball", "Blasts its way down", "TNTBallBtn", "priceTNT", "MineralTNT", 4, "TNTBall",
       &Menui::TNT, &Menui::priceTNT, &Menui::TNTBallBtn, &Menui::MineralTNT},
  };
  const host::Vec2 pagina = panel_page_size();
  const float paso = pagina.y / 5.0f;
  for (int k = 0; k < 5; ++k) {
    const FilaTienda& f = filas[k];
    // Rows are placed by their centre, measured from the page's centre with y growing downwards.
    // On a page 1000 high the step is 200 and the centres fall at -400, -200, 0, 200 and 400.
    const float y = -pagina.y * 0.5f + paso * (k + 0.5f);
    host::Image& fondo = hud::Panel(w, std::string("Tienda") + f.boton, page, {0, y},
                                    {pagina.x - 20, paso - 18}, kInk.with_alpha(0.55f), 30);
    fondo.catches_input = false;
    host::Entity* fila = &fondo.entity();
    hud::Picture(w, std::string("Bola") + f.boton, fila, {-385, 0}, {120, 120},
                 art::ball_texture(f.bola, 16));
    // The name's box ends where the level on its line begins (same left edge as the detail).
    hud::Text(w, std::string("Nombre") + f.boton, fila, {-140, -40}, {330, 60}, f.titulo, kBody,
              kText, host::Align::Left);
    host::Label& detalle = hud::Text(w, std::string("Detalle") + f.boton, fila, {-95, 6},
                                     {420, 44}, f.detalle, kSmall * 0.8f, kText.with_alpha(0.8f),
                                     host::Align::Left);

    host::Image& btn = hud::Panel(w, f.boton, fila, {300, 0}, {290, 124}, kButton, 36, 5, kInk);
    hud::Clickable(btn, hud::Purchase(btn.entity(), Llamar(m, f.comprar)));
    // The dot binds tighter than the member access, so this reads as m.*(f.image): the row chooses
    // the field and m supplies the object.
    m.*f.image = host::Ref<host::Image>(&btn);
    host::Image& icono = hud::Picture(w, f.icono, &btn.entity(), {-86, 0}, {76, 76},
                                      art::mineral_icon(f.mineral));
    auto& anim = icono.entity().add<host::Animator>();
    anim.set_controller(art::mineral_icon_animation(f.mineral));
    m.*f.icon = host::Ref<host::Animator>(&anim);
    host::Label& precio = hud::Text(w, f.precio, &btn.entity(), {36, 0}, {170, 100}, "",
                                    kHeading * 0.85f, kTextDark);
    precio.outline = false;
    m.*f.label = host::Ref<host::Label>(&precio);
    if (glance) {
      // There is one detail field for all rows, so it has to be set before add() for the glance to
      // hold this row's label during the call.
      glance->detail = &detalle;
      glance->add(ShopGlance::Offer::Ball, f.mineral, *fila, btn);
    }
  }
}

// Builds the tab strip and the main menu button on the in-game panel, and gives Menui the three
// header pictures and the three pages. Without a panel it does nothing, and those Menui fields
// stay as they were.
void Pestanas(host::World& w, GameScene& scene, Menui& m) {
  using namespace style;
  if (!scene.panel) return;
  const float y = -kPanelSize.y * 0.5f + kPanelTabStripHeight * 0.5f + 10;
  // The index passed must match the tab order used below: 0 upgrades, 1 shop, 2 power-ups. Here
  // ninguno holds the picture with the power-ups tab lit.
  m.Upgrades = TabHeader(0);
  m.Shop = TabHeader(1);
  m.ninguno = TabHeader(2);
  host::Image& header = hud::Picture(w, "UIup", scene.panel, {0, y}, {kPanelSize.x - 60, 120},
                                     m.Upgrades);
  m.UIup = host::Ref<host::Image>(&header);
  const char* nombres[3] = {"ButtonUpgrades", "ButtonShop", "ButtonPowerUps"};
  const char* textos[3] = {"UPGRADES", "SHOP", "POWER-UPS"};
  void (Menui::*handlers[3])() = {&Menui::ButtonUpgrades, &Menui::ButtonShop,
                                  &Menui::ButtonPowerUps};
  const float ancho = (kPanelSize.x - 60) / 3;
  for (int k = 0; k < 3; ++k) {
    // The buttons are clear panels over the header picture, which already has the tabs drawn on
    // it. Their centres sit at -ancho, 0 and +ancho, in line with the thirds of the picture;
    // changing the number of tabs means changing both places.
    host::Image& tab = hud::Panel(w, nombres[k], &header.entity(), {(k - 1) * ancho, 6},
                                  {ancho - 12, 104}, Color::clear());
    hud::Clickable(tab, Llamar(m, handlers[k]));
    hud::Text(w, std::string(nombres[k]) + "Text", &tab.entity(), {0, 0}, {ancho - 20, 90},
              textos[k], kSmall);
  }
  // The pages are read from the scene once, here, so they must already be built when this runs.
  m.UUpgrades = host::EntityRef(scene.page_upgrades);
  m.SShop = host::EntityRef(scene.page_shop);
  m.PPowerUps = host::EntityRef(scene.page_powerups);

  // Back to the main menu, beside the panel's close button.
  menu::Boton(w, "MainMenu", scene.panel,
              {-275, kPanelSize.y * 0.5f - kPanelCloseRowHeight * 0.5f}, {330, 112}, kPanelEdge,
              "MAIN MENU", kSmall, kText, Llamar(m, &Menui::MainMenu));
}

// The depth bar across the top of the screen, above the wallet.
void BarraProfundidad(host::World& w, GameScene& scene) {
  // The bar's logic is a component on the player and its drawing hangs from the canvas, so both
  // are needed.
  if (!scene.player || !scene.canvas) return;
  host::Entity& root = hud::Node(w, "DepthBar", scene.canvas, {540, 78});
  root.add<ScreenEdgeAnchor>().edge = ScreenEdgeAnchor::Edge::Top;
  host::Image& fondo = hud::Panel(w, "DepthBarFondo", &root, {0, 0}, {940, 60},
                                  style::kInk.with_alpha(0.85f), 30, 4, style::kPanelEdge);
  fondo.catches_input = false;
  // Six pixels smaller than the backing on every side, which keeps the backing's four pixel edge
  // visible however full the bar is.
  host::Image& barra = hud::Panel(w, "progressBar", &root, {0, 0}, {928, 48},
                                  style::kButtonAlt, 24);
  barra.fill = host::FillMethod::Horizontal;
  barra.set_fill_amount(0);
  barra.catches_input = false;
  // Flashes when a milestone is reached, under the texts.
  host::Image& flash = hud::Panel(w, "DepthBarFlash", &root, {0, 0}, {940, 60},
                                  style::kText.with_alpha(0), 30);
  flash.catches_input = false;
  flash.flash = true;  // left out under reduced motion
  host::Label& pct = hud::Text(w, "percent", &root, {0, 0}, {900, 56}, "0%", style::kSmall,
                               style::kText);
  // What the percent measures and where it is heading, at the bar's two ends.
  constexpr float kCaption = 28.0f;
  // The two captions take -450 to -50 and 50 to 450, leaving the middle 100 pixels to the percent.
  hud::Text(w, "DepthCaption", &root, {-250, 0}, {400, 56}, "DEPTH", kCaption, style::kText,
            host::Align::Left);
  host::Label& meta = hud::Text(w, "DepthNext", &root, {250, 0}, {400, 56}, "next 10%",
                                kCaption, style::kText, host::Align::Right);
  auto& bar = scene.player->add<UpgradeBar>();
  bar.progressBar = host::Ref<host::Image>(&barra);
  bar.percent = host::Ref<host::Label>(&pct);
  bar.siguienteMeta = host::Ref<host::Label>(&meta);

  // DepthMilestone takes the height given here as the resting one and sets x to 0 while the
  // message shows, so a sideways offset would be lost. At full intensity without reduced motion
  // the message rises 46 pixels, from 392 to 346.
  host::Label& mensaje = hud::Text(w, "DepthMilestone", &root, {0, 392}, {900, 90}, "",
                                   style::kHeading, style::kButton);
  auto& hito = root.add<DepthMilestone>();
  hito.bar = host::Ref<UpgradeBar>(&bar);
  hito.flash = host::Ref<host::Image>(&flash);
  hito.message = host::Ref<host::Label>(&mensaje);
  auto& audio = root.add<host::AudioSource>();
  audio.group = &host::Mixer::sfx();
  hito.audio = host::Ref<host::AudioSource>(&audio);
  hito.chime = art::sound("milestone");
  // The message: the milestone reached, under the wallet strip and the effect's timer row.
  mensaje.entity().set_active(false);
}

}  // namespace

// Needs the ability bars, the panel, its pages and the glance already stored in the scene, so it
// has to run after the HUD is built. Apart from the canvas, which is created on demand, a missing
// piece is passed over and the rest is still built.
void build_game_menus(host::World& world, GameScene& scene) {
  if (!scene.canvas) scene.canvas = &world.create("Canvas");
  host::Entity& e = world.create("Menu");
  Menui& m = e.add<Menui>();

  // A bar that was not built, or an entity without an Image, gives an empty reference.
  auto bar = [](host::Entity* b) {
    return host::Ref<host::Image>(b ? b->get<host::Image>() : nullptr);
  };
  m.TNTFill = bar(scene.bar_tnt);
  m.FastFill = bar(scene.bar_fast);
  m.BigFill = bar(scene.bar_big);
  m.SplitterFill = bar(scene.bar_splitter);
  m.ColorRed = style::kDanger;
  m.ColorGreen = style::kGood;

  auto& audio = e.add<host::AudioSource>();
  m.audioSource = host::Ref<host::AudioSource>(&audio);
  m.clipUpgrade = art::sound("upgrade");
  m.clipWrong = art::sound("wrong");
  // The balls the shop sells are the ones the saved field re-creates.
  if (scene.generator && scene.generator->get<MapGenerator>()) GiveBallTemplates(m);

  Pestanas(world, scene, m);
  // Opening from the glance goes back to the upgrades tab, whichever was showing before. The
  // callback keeps a Ref and tests it when it runs, where a plain pointer could not tell that
  // Menui is gone.
  if (scene.glance) scene.glance->opened = [ref = host::Ref<Menui>(&m)] {
    if (ref) ref->ButtonUpgrades();
  };
  if (scene.page_shop) PaginaTienda(world, scene.page_shop, m, scene.glance);
  BarraProfundidad(world, scene);
  m.Transition = host::Ref<host::Animator>(&menu::Transicion(world, scene.canvas));
}

}  // namespace scenes
