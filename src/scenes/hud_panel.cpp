// The in-game (pause) panel: a window over a dimmed screen, a tab strip left for the menu's
// three tab buttons, three page containers, and the close button. The upgrade page holds the
// six upgrade rows.
#include <memory>

#include "art/icons.h"
#include "economy/ui_script.h"
#include "host/anim.h"
#include "scenes/hud_anchor.h"
#include "scenes/hud_parts.h"
#include "scenes/hud_widgets.h"
#include "scenes/shop_glance.h"
#include "scenes/style.h"

namespace scenes {

namespace {

using hud::Node;
using hud::Picture;
using hud::Text;

// Appear: scale up and fade in; hidden: fade out, then switch the window off; both eased. Both run on
// unscaled time, since the panel holds the time scale at 0.
host::AnimControllerPtr PanelAnimation(const std::string& window) {
  auto c = std::make_shared<host::AnimController>();
  c->name = "Panel";
  host::AnimClip appear;
  appear.name = "PanelAppear";
  appear.length = 0.22f;
  appear.tracks = {
      {host::AnimProperty::Active, {{0.0f, 1.0f}}, window},
      {host::AnimProperty::Scale, {{0.0f, 0.86f}, {0.16f, 1.03f}, {0.22f, 1.0f}}, window,
       host::Ease::InOut},
      {host::AnimProperty::Alpha, {{0.0f, 0.0f}, {0.14f, 1.0f}}, window, host::Ease::Out},
  };
  host::AnimClip hidden;
  hidden.name = "PanelHidden";
  hidden.length = 0.18f;
  hidden.tracks = {
      {host::AnimProperty::Active, {{0.0f, 1.0f}, {0.179f, 1.0f}, {0.18f, 0.0f}}, window},
      {host::AnimProperty::Scale, {{0.0f, 1.0f}, {0.18f, 0.9f}}, window, host::Ease::InOut},
      {host::AnimProperty::Alpha, {{0.0f, 1.0f}, {0.18f, 0.0f}}, window, host::Ease::InOut},
  };
  c->states = {appear, hidden};
  return c;
}

struct Row {
  const char* title;
  const char* subtitle;
  const char* button;
  const char* icon;
  const char* price;
  void (UIScript::*handler)();
  host::Ref<host::Animator> UIScript::*iconField;
  host::Ref<host::Label> UIScript::*priceField;
  host::Ref<host::Button> UIScript::*buttonField;
};

// By the pause button: something became affordable since the panel was last shut. A press
// opens the panel.
void BuildUpgradeBadge(host::World& w, GameScene& scene, UIScript& ui) {
  host::Entity* top = w.find_by_name("HUDArriba");
  if (!top || !scene.glance) return;
  // Under the pause button, over the right wall: clear of the effect's countdown row.
  host::Image& badge = hud::Panel(w, "UpgradeBadge", top, {1014.0f, 308.0f}, {116.0f, 84.0f},
                                  style::kButton, 24.0f, 4.0f, style::kInk);
  UIScript* self = &ui;
  hud::Clickable(badge, [self] { self->AppearPanel(); });
  host::Label& text = Text(w, "UpgradeReady", &badge.entity(), {0.0f, 0.0f}, {108.0f, 76.0f},
                           ShopGlance::kBadgeText, 21.0f, style::kTextDark);
  text.wrap = true;
  text.outline = false;
  badge.entity().set_active(false);
  scene.glance->badge = host::EntityRef(&badge.entity());
}

}  // namespace

void build_hud_panel(host::World& w, GameScene& scene, UIScript& ui) {
  using namespace style;
  host::Entity& holder = Node(w, "PanelHolder", scene.canvas, {0.0f, 0.0f});
  host::Entity& window = Node(w, "Panel", &holder, kPanelCenter);
  window.add<host::Widget>().size = kPanelSize;  // carries the fade for everything inside
  scene.panel = &window;
  auto& anim = holder.add<host::Animator>();
  anim.unscaled_time = true;
  anim.set_controller(PanelAnimation(window.name()));
  ui.Panel = &anim;

  // Dims and swallows presses on the whole screen while the panel is open.
  hud::Panel(w, "PanelDim", &window, host::Vec2{540.0f, 960.0f} - kPanelCenter,
             kCoverSize, kDim);
  hud::Panel(w, "PanelFondo", &window, {0.0f, 0.0f}, kPanelSize, kPanel, 48.0f, 8.0f, kPanelEdge);

  // Page containers between the wallet strip (under the tab strip) and the close row.
  const float top = -kPanelSize.y * 0.5f + kPanelTabStripHeight;
  const float bottom = kPanelSize.y * 0.5f - kPanelCloseRowHeight;
  const host::Vec2 pageCenter{0.0f, (top + kPanelWalletHeight + bottom) * 0.5f};
  const host::Vec2 pageSize = panel_page_size();
  auto page = [&](const char* name, bool active) {
    host::Entity& p = Node(w, name, &window, pageCenter);
    p.add<host::Widget>().size = pageSize;
    p.set_active(active);
    return &p;
  };
  scene.page_upgrades = page("UUpgrades", true);
  scene.page_shop = page("SShop", false);
  scene.page_powerups = page("PPowerUps", false);

  // Right of the close row; the menus builder puts the back-to-menu button on its left.
  host::Image& close = hud::Panel(w, "HiddenPanel", &window,
                                  {185.0f, kPanelSize.y * 0.5f - kPanelCloseRowHeight * 0.5f},
                                  {510.0f, 112.0f}, kButtonAlt, 56.0f, 5.0f, kInk);
  UIScript* self = &ui;
  hud::Clickable(close, [self] { self->HiddenPanel(); }).back = true;
  Text(w, "HiddenPanelTexto", &close.entity(), {0.0f, 0.0f}, {490.0f, 100.0f}, "Continue", kBody);

  // The wallet stays in sight while the panel covers the HUD's counters.
  auto& glance = holder.add<ShopGlance>();
  scene.glance = &glance;
  glance.window = host::EntityRef(&window);
  host::Image& strip = hud::Panel(w, "PanelMonedero", &window, {0.0f, top + kPanelWalletHeight * 0.5f},
                                  {kPanelPageSize.x - 20.0f, kPanelWalletHeight - 12.0f},
                                  kInk.with_alpha(0.7f), 30.0f);
  strip.catches_input = false;
  const char* walletNames[5] = {"PanelCobre", "PanelRubi", "PanelOro", "PanelDiamante",
                                "PanelEsmeralda"};
  const float cell = (kPanelPageSize.x - 20.0f) / 5.0f;
  for (int m = 0; m < 5; ++m) {
    const float x = -cell * 2.0f + cell * float(m);
    Picture(w, std::string(walletNames[m]) + "Icono", &strip.entity(), {x - 62.0f, 0.0f},
            {46.0f, 46.0f}, art::mineral_icon(m));
    host::Label& count = Text(w, walletNames[m], &strip.entity(), {x + 22.0f, 0.0f},
                              {cell - 54.0f, 56.0f}, "0", kSmall * 0.9f, kText,
                              host::Align::Left);
    glance.wallet[size_t(m)] = &count;
  }
  BuildUpgradeBadge(w, scene, ui);

  // ---- the upgrade page ----
  const Row rows[6] = {
      {"Pickaxe", "Hits harder", "picoButton", "picoMineral", "textPico",
       &UIScript::UpgradePickaxe, &UIScript::picoMineral, &UIScript::textPico,
       &UIScript::picoButton},
      {"TNT", "A bigger charge", "tntButton", "tntmineral", "texttnt", &UIScript::UpgradeTNT,
       &UIScript::tntmineral, &UIScript::texttnt, &UIScript::tntButton},
      {"Grow", "Grows for longer", "Bigbutton", "BigMineral", "TextBig", &UIScript::UpgradeBig,
       &UIScript::BigMineral, &UIScript::TextBig, &UIScript::Bigbutton},
      {"Fast", "Speeds for longer", "Fastbutton", "FastMineral", "textFast",
       &UIScript::UpgradeFast, &UIScript::FastMineral, &UIScript::textFast,
       &UIScript::Fastbutton},
      {"Duplicate", "A longer-lived copy", "Splittebutton", "SplitterMineral", "textSplitter",
       &UIScript::UpgradeSplitter, &UIScript::SplitterMineral, &UIScript::textSplitter,
       &UIScript::Splittebutton},
      {"Collector", "Gathers wider", "coinButton", "coinMineral", "textCoin",
       &UIScript::UpgradeCoin, &UIScript::coinMineral, &UIScript::textCoin,
       &UIScript::coinButton},
  };
  const ShopGlance::Offer offers[6] = {ShopGlance::Offer::Pickaxe, ShopGlance::Offer::Tnt,
                                       ShopGlance::Offer::Grow,    ShopGlance::Offer::Fast,
                                       ShopGlance::Offer::Splitter, ShopGlance::Offer::Collector};
  const float rowStep = pageSize.y / 6.0f;
  for (int i = 0; i < 6; ++i) {
    const Row& r = rows[i];
    float y = -pageSize.y * 0.5f + rowStep * (i + 0.5f);
    host::Image& bg = hud::Panel(w, std::string("Fila") + r.title, scene.page_upgrades,
                                 {0.0f, y}, {pageSize.x - 20.0f, rowStep - 14.0f},
                                 kInk.with_alpha(0.55f), 30.0f);
    bg.catches_input = false;
    host::Entity* row = &bg.entity();

    host::TexturePtr picture;
    switch (i) {
      case 0: picture = art::pickaxe_icon(0); break;
      case 1: picture = art::tnt_icon(0); break;
      case 2: picture = art::ability_icon(art::Ability::Grow); break;
      case 3: picture = art::ability_icon(art::Ability::Fast); break;
      case 4: picture = art::ability_icon(art::Ability::Splitter); break;
      default: picture = art::collector_glow(); break;
    }
    host::Image& pic = Picture(w, std::string("Imagen") + r.title, row, {-385.0f, 0.0f},
                               {120.0f, 120.0f}, picture);
    if (i == 0) ui.Pico = &pic;
    if (i == 1) ui.Tnt = &pic;

    // The title's box ends where the level on its line begins (same left edge as the detail).
    Text(w, std::string("Titulo") + r.title, row, {-140.0f, -40.0f}, {330.0f, 60.0f}, r.title,
         kBody, kText, host::Align::Left);
    glance.detail = &Text(w, std::string("Detalle") + r.title, row, {-95.0f, 6.0f},
                          {420.0f, 44.0f}, r.subtitle, kSmall * 0.8f, kText.with_alpha(0.8f),
                          host::Align::Left);

    host::Image& btn = hud::Panel(w, r.button, row, {300.0f, 0.0f}, {290.0f, 124.0f}, kButton,
                                  36.0f, 5.0f, kInk);
    auto handler = r.handler;
    ui.*r.buttonField =
        &hud::Clickable(btn, hud::Purchase(btn.entity(), [self, handler] { (self->*handler)(); }));
    host::Image& icon =
        Picture(w, r.icon, &btn.entity(), {-86.0f, 0.0f}, {76.0f, 76.0f}, art::mineral_icon(0));
    auto& iconAnim = icon.entity().add<host::Animator>();
    iconAnim.set_controller(art::mineral_icon_animation(0));
    ui.*r.iconField = &iconAnim;
    ui.*r.priceField = &Text(w, r.price, &btn.entity(), {36.0f, 0.0f}, {170.0f, 100.0f}, "",
                             kHeading * 0.85f, kTextDark, host::Align::Center);
    (ui.*r.priceField)->outline = false;
    glance.add(offers[i], 0, *row, btn);
  }

  window.set_active(false);
}

}  // namespace scenes
