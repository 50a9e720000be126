// The HUD part of the game scene: wallet strip, pause button, the four abilities with their
// bars, the centre message line, then the in-game panel and the pickups (hud_panel.cpp,
// hud_pickups.cpp).
#include "art/icons.h"
#include "art/sounds.h"
#include "economy/keys.h"
#include "economy/ui_manager.h"
#include "economy/ui_script.h"
#include "host/ui_feedback.h"
#include "scenes/first_dive_hints.h"
#include "scenes/hud_anchor.h"
#include "scenes/hud_parts.h"
#include "scenes/tiers.h"
#include "scenes/hud_widgets.h"
#include "scenes/scenes.h"
#include "scenes/shop_glance.h"
#include "scenes/statics.h"
#include "scenes/style.h"
#include "scenes/world_content.h"
#include "world/player.h"

namespace scenes {

namespace {

using hud::Node;
using hud::Picture;
using hud::Text;

// Wallet strip below the depth bar (which keeps y 20..140), left of the pause button. Each
// counter leaves room for five digits beside its icon.
constexpr float kWalletY = 205.0f;
constexpr float kCounterWidth = 186.0f;
constexpr float kWalletCenterX = 480.0f;
constexpr float kCounterFont = 36.0f;
// Ability row just above the banner strip.
constexpr float kAbilityY = 1920.0f - style::kBannerHeight - 205.0f;
constexpr float kAbilitySize = 176.0f;
constexpr float kAbilityCaptionFont = 30.0f;  // "Duplicate" fits the button
constexpr float kCenterMessageY = 1180.0f;
// The first dive's hints: above the centre message, below the pickaxe's lowest line, so a
// hint and an ability's message can both be read.
constexpr float kHintY = 990.0f;
constexpr host::Vec2 kHintSize{940.0f, 124.0f};

// An ability button shows whether it can fire: its icon is dimmed while the bar fills, and
// the button pulses once the moment the bar is full.
class AbilityReady : public host::Component {
 public:
  host::Ref<host::Image> bar;
  host::Ref<host::Image> icon;

  void OnFrame() override {
    const bool full = bar && bar->fill_amount() >= 1.0f;
    if (icon) icon->alpha = full ? 1.0f : kDimmed;
    if (full && !full_) host::WidgetFeedback::Pulse(entity(), style::kFlashDone);
    full_ = full;
  }
  void OnStartup() override { full_ = bar && bar->fill_amount() >= 1.0f; }

 private:
  static constexpr float kDimmed = 0.5f;
  bool full_ = false;
};

void BuildWallet(host::World& w, UIScript& ui, UIManager& targets, host::Entity* hudRoot) {
  hud::Panel(w, "Monedero", hudRoot, {kWalletCenterX, kWalletY},
             {5 * kCounterWidth + 10.0f, 92.0f}, style::kDim, 46.0f);
  host::Ref<host::Label>* labels[5] = {&ui.cobre, &ui.rubi, &ui.oro, &ui.diamante, &ui.esmeralda};
  host::Ref<host::Widget>* icons[5] = {&targets.cobreUI, &targets.rubiUI, &targets.goldUI,
                                       &targets.diamondUI, &targets.emeraldUI};
  const char* iconNames[5] = {"cobreUI", "rubiUI", "goldUI", "diamondUI", "emeraldUI"};
  for (int i = 0; i < 5; ++i) {
    float x = kWalletCenterX - 2 * kCounterWidth + i * kCounterWidth;
    host::Image& icon =
        Picture(w, iconNames[i], hudRoot, {x - 60.0f, kWalletY}, {52.0f, 52.0f}, art::mineral_icon(i));
    auto& anim = icon.entity().add<host::Animator>();
    anim.set_controller(art::mineral_icon_animation(i));
    *icons[i] = &icon;
    *labels[i] = &Text(w, keys::kWallet[i], hudRoot, {x + 33.0f, kWalletY}, {126.0f, 70.0f}, "0",
                       kCounterFont, style::kText, host::Align::Left);
  }
}

struct AbilitySpec {
  const char* handler;
  art::Ability icon;
  const char* caption;
  const char* barName;
  const char* durationName;  // nullptr: no duration label
};

void BuildAbilities(host::World& w, UIScript& ui, GameScene& scene, host::Entity* hudRoot) {
  const AbilitySpec specs[4] = {
      {"TNTGenerar", art::Ability::Tnt, "TNT", "TNTFill", nullptr},
      {"GrowEscala", art::Ability::Grow, "Grow", "BigFill", "TimeBig"},
      {"Fast", art::Ability::Fast, "Fast", "FastFill", "TimeFast"},
      // Named as its message names it: "Duplicate for N sec.".
      {"Splitter", art::Ability::Splitter, "Duplicate", "SplitterFill", "TimeSplitter"},
  };
  void (UIScript::*handlers[4])() = {&UIScript::TNTGenerar, &UIScript::GrowEscala, &UIScript::Fast,
                                     &UIScript::Splitter};
  host::Ref<host::Image>* bars[4] = {&ui.TNTFill, &ui.BigFill, &ui.FastFill, &ui.SplitterFill};
  host::Entity** sceneBars[4] = {&scene.bar_tnt, &scene.bar_big, &scene.bar_fast,
                                 &scene.bar_splitter};
  host::Ref<host::Label>* durations[4] = {nullptr, &ui.TimeBig, &ui.TimeFast, &ui.TimeSplitter};
  UIScript* self = &ui;
  for (int i = 0; i < 4; ++i) {
    float x = 135.0f + 270.0f * i;
    host::Image& btn = hud::Panel(w, specs[i].handler, hudRoot, {x, kAbilityY},
                                  {kAbilitySize, kAbilitySize}, style::kPanel, 40.0f, 6.0f,
                                  style::kPanelEdge);
    auto handler = handlers[i];
    host::Ref<host::Image>* barField = bars[i];
    // Fired: the button pulses; pressed before its bar is full: it shakes red.
    // Keys 1-4 and the pad's face buttons fire the row left to right.
    static const char* const kShortcuts[4][3] = {{"1", "Keypad 1", "PadA"},
                                                 {"2", "Keypad 2", "PadB"},
                                                 {"3", "Keypad 3", "PadX"},
                                                 {"4", "Keypad 4", "PadY"}};
    host::Button& fire = hud::Clickable(btn, [self, handler, barField,
                                              ref = host::EntityRef(&btn.entity())] {
      const bool full = *barField && (*barField)->fill_amount() >= 1.0f;
      (self->*handler)();
      if (host::Entity* b = ref.get()) {
        if (full)
          host::WidgetFeedback::Pulse(*b, style::kFlashDone);
        else
          host::WidgetFeedback::Shake(*b, style::kFlashRefused);
      }
    });
    fire.shortcuts.assign(std::begin(kShortcuts[i]), std::end(kShortcuts[i]));
    host::Image& icon = Picture(w, std::string(specs[i].handler) + "Icono", &btn.entity(),
                                {0.0f, -18.0f}, {104.0f, 104.0f}, art::ability_icon(specs[i].icon));
    btn.entity().add<AbilityReady>().icon = &icon;
    Text(w, std::string(specs[i].handler) + "Nombre", &btn.entity(), {0.0f, 56.0f},
         {kAbilitySize, 44.0f}, specs[i].caption, kAbilityCaptionFont);
    if (durations[i])
      *durations[i] = &Text(w, specs[i].durationName, &btn.entity(), {48.0f, -62.0f},
                            {80.0f, 40.0f}, "5 s", 30.0f, style::kButton, host::Align::Right);
    // The bar under the button; Menui fills it with play time.
    hud::Panel(w, std::string(specs[i].barName) + "Fondo", hudRoot, {x, kAbilityY + 118.0f},
               {kAbilitySize, 30.0f}, style::kInk.with_alpha(0.8f), 15.0f);
    host::Image& bar = hud::Panel(w, specs[i].barName, hudRoot, {x, kAbilityY + 118.0f},
                                  {kAbilitySize - 8.0f, 22.0f}, ui.colorRojo, 11.0f);
    bar.fill = host::FillMethod::Horizontal;
    bar.set_fill_amount(0.0f);
    bar.catches_input = false;
    *bars[i] = &bar;
    *sceneBars[i] = &bar.entity();
    btn.entity().get<AbilityReady>()->bar = &bar;
  }
}

void BuildHints(host::World& w, GameScene& scene, UIScript& ui, host::Entity& hudRoot) {
  host::Entity& line = Node(w, "HintLine", &hudRoot, {540.0f, kHintY});
  auto& fade = line.add<host::Widget>();
  fade.size = kHintSize;
  hud::Panel(w, "HintFondo", &line, {0.0f, 0.0f}, kHintSize, style::kInk.with_alpha(0.72f), 30.0f,
             3.0f, style::kButton.with_alpha(0.8f))
      .catches_input = false;
  host::Label& text = Text(w, "Hint", &line, {0.0f, 0.0f}, kHintSize - host::Vec2{40.0f, 12.0f},
                           "", style::kSmall, style::kButton);
  text.wrap = true;
  auto& hints = hudRoot.add<FirstDiveHints>();
  hints.line = &fade;
  hints.label = &text;
  if (scene.glance) hints.badge = scene.glance->badge;
  hints.panel = host::EntityRef(scene.panel);
  hints.bars = {ui.TNTFill, ui.BigFill, ui.FastFill, ui.SplitterFill};
  line.set_active(false);
}

}  // namespace

void build_game_hud(host::World& world, GameScene& scene) {
  if (!scene.canvas) scene.canvas = &world.create("Canvas");
  host::Entity& hudRoot = Node(world, "HUD", scene.canvas, {0.0f, 0.0f});
  scene.hud = &hudRoot;
  auto& audio = hudRoot.add<host::AudioSource>();
  audio.group = &host::Mixer::sfx();
  hudRoot.add<GameSceneStart>();  // the scene's statics start just before the HUD does
  UIScript& ui = hudRoot.add<UIScript>();
  ui.audioSource = &audio;
  ui.clipUpgrade = art::sound("upgrade");
  ui.clipWrong = art::sound("wrong");
  for (int i = 0; i < 5; ++i) ui.minerals[size_t(i)] = art::mineral_icon_animation(i);
  // The TNT charges and their pictures come from the world's content, one per "TipoTNT".
  for (const host::Template* t : tnt_templates()) ui.tntTemplates.push_back(t);
  std::vector<host::TexturePtr> tnts = tnt_sprites();
  for (int t = 0; t <= 6; ++t)
    ui.Tnts.push_back(t < int(tnts.size()) && tnts[size_t(t)] ? tnts[size_t(t)] : art::tnt_icon(t));
  ui.bigUpgrades = big_upgrades();
  ui.fastUpgrades = fast_upgrades();
  ui.splitterUpgrades = splitter_upgrades();
  ui.coinUpgrades = coin_upgrades();

  auto& targets = Node(world, "UIManager", &hudRoot, {0.0f, 0.0f}).add<UIManager>();
  // The wallet strip and the pause button stay against the top of the screen.
  host::Entity& top = Node(world, "HUDArriba", &hudRoot, {0.0f, 0.0f});
  top.add<ScreenEdgeAnchor>().edge = ScreenEdgeAnchor::Edge::Top;
  BuildWallet(world, ui, targets, &top);

  host::Image& pause = hud::Panel(world, "AppearPanel", &top, {1010.0f, kWalletY},
                                  {104.0f, 104.0f}, style::kPanel, 52.0f, 5.0f, style::kPanelEdge);
  UIScript* self = &ui;
  hud::Clickable(pause, [self] { self->AppearPanel(); });
  Picture(world, "PausaIcono", &pause.entity(), {0.0f, 0.0f}, {60.0f, 60.0f}, art::pause_icon());

  // The ability row keeps its place above the banner, which sits against the screen's bottom.
  host::Entity& bottom = Node(world, "HUDAbajo", &hudRoot, {0.0f, 0.0f});
  bottom.add<ScreenEdgeAnchor>().edge = ScreenEdgeAnchor::Edge::Bottom;
  BuildAbilities(world, ui, scene, &bottom);

  // The camera keeps the pickaxe near the top third and never lets it sink lower, so the
  // message line sits below it, clear of the pickaxe, the counters and the ability row.
  host::Label& center = Text(world, "textCenter", &hudRoot, {540.0f, kCenterMessageY},
                             {1000.0f, 120.0f}, "", style::kHeading, style::kText);
  center.wrap = true;
  ui.textCenter = &center;

  if (scene.player) {
    ui.player = scene.player;
    if (auto* pl = scene.player->get<Player>()) ui.playerScript = pl;
  }
  build_hud_panel(world, scene, ui);
  build_hud_pickups(world, scene, ui);
  BuildHints(world, scene, ui, hudRoot);

  // The pickaxe charges its own two tiers; it shows their next price on these labels.
  if (ui.playerScript) {
    Player& pl = *ui.playerScript;
    pl.textPickaxe = ui.textPico;
    pl.textTNT = ui.texttnt;
    if (!pl.clipUpgrade) pl.clipUpgrade = ui.clipUpgrade;
    if (!pl.clipWrong) pl.clipWrong = ui.clipWrong;
    for (int t = 0; t <= 5; ++t)
      ui.Pickaxes.push_back(t < int(pl.spritesPickaxe.size()) && pl.spritesPickaxe[size_t(t)]
                                ? pl.spritesPickaxe[size_t(t)]
                                : art::pickaxe_icon(t));
  } else {
    for (int t = 0; t <= 5; ++t) ui.Pickaxes.push_back(art::pickaxe_icon(t));
  }
}

}  // namespace scenes
