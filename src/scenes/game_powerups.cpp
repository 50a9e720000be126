// The power-ups part of the game scene: the falling power-up generator, the shared countdown
// label and the reward panel on the power-ups tab.
#include <algorithm>
#include <optional>
#include <string>

#include "art/powerups.h"
#include "economy/ui_script.h"
#include "host/app.h"
#include "powerups/power_up_generator.h"
#include "powerups/power_ups.h"
#include "scenes/hud_widgets.h"
#include "scenes/powerup_templates.h"
#include "scenes/scenes.h"
#include "scenes/style.h"
#include "scenes/world_balls.h"

namespace scenes {

namespace {

using hud::Node;
using hud::Picture;
using hud::Text;

// Pickups appear in the upper part of the view, so they drift down past the pickaxe before
// the generator's 6-unit watch removes them.
constexpr host::Vec2 kGeneradorEnCamara{0.0f, 6.0f};
// The countdown row sits under the wallet strip, clear of the centre message line: the
// running effect's icon and name, then its "ENDS IN" timer.
constexpr float kTimerRowY = 330.0f;
constexpr host::Vec2 kTimerRowSize{840.0f, 104.0f};
constexpr host::Vec2 kTimerPos{755.0f, kTimerRowY};
constexpr host::Vec2 kTimerSize{370.0f, 90.0f};

struct Fila {
  const char* nombre;
  const char* detalle;
  art::PowerUpLook look;
  const char* boton;
  const char* texto;
  host::Ref<host::Button> PowerUps::*botonField;
  host::Ref<host::Label> PowerUps::*textoField;
  void (PowerUps::*handler)();
};

const Fila kFilas[4] = {
    {"Double damage", "Hits count twice, 40 s", art::PowerUpLook::DoubleDamage, "doubleD",
     "doubleText", &PowerUps::doubleD, &PowerUps::doubleText, &PowerUps::RewardDoubleBut},
    {"Extra balls", "Every ball kind, 20 s", art::PowerUpLook::Balls, "por2", "Por2Text",
     &PowerUps::por2, &PowerUps::Por2Text, &PowerUps::x2But},
    {"Tap destroy", "Touch breaks blocks, 30 s", art::PowerUpLook::Tap, "tap", "TapText",
     &PowerUps::tap, &PowerUps::TapText, &PowerUps::TapBut},
    {"Super ball", "A TNT ball, 20 s", art::PowerUpLook::TntBall, "tnt", "tntText",
     &PowerUps::tnt, &PowerUps::tntText, &PowerUps::TNTTBut},
};

// Says what the countdown counts: the icon and name of the effect last started, shown
// while the timer label is.
class InsigniaEfecto : public host::Component {
 public:
  host::Ref<host::Label> timer, nombre;
  host::Ref<host::Image> icono;

  void OnLateFrame() override {
    auto* fondo = entity().get<host::Image>();
    if (!fondo || !timer) return;
    fondo->alpha = timer->color.a;
    const auto efecto = PowerUps::efectoEnCurso;
    if (!efecto || efecto == mostrado_) return;
    mostrado_ = efecto;
    const Fila& f = kFilas[std::clamp(int(*efecto), 0, 3)];
    if (nombre) nombre->text = f.nombre;
    if (icono) icono->texture = art::powerup_icon(f.look);
  }

 private:
  std::optional<tipoRecompensaEnum> mostrado_;
};

// A reward button switched off while an effect runs says why, beside its caption.
class RewardBusyNote : public host::Component {
 public:
  host::Ref<host::Button> button;
  host::Ref<host::Label> note;
  void OnFrame() override {
    const bool busy = button && !button->enabled() && UIScript::powerUp;
    if (note && note->entity().active_self() != busy) note->entity().set_active(busy);
  }
};

void PanelDeRecompensas(host::World& w, GameScene& scene, PowerUps& panel) {
  host::Entity* page = scene.page_powerups;
  if (!page) return;
  const float alto = style::kPanelPageSize.y;
  Text(w, "PowerUpsTitulo", page, {0.0f, -alto * 0.5f + 70.0f}, {900.0f, 90.0f}, "POWER-UPS",
       style::kHeading, style::kButton);
  Text(w, "PowerUpsAviso", page, {0.0f, -alto * 0.5f + 140.0f}, {900.0f, 60.0f},
       "Watch an ad for a boost. Each one once an hour.", style::kSmall * 0.9f, style::kText);
  const float paso = 220.0f;
  const float primera = -alto * 0.5f + 300.0f;
  PowerUps* self = &panel;
  for (int i = 0; i < 4; ++i) {
    const Fila& f = kFilas[i];
    const float y = primera + paso * float(i);
    host::Image& fondo = hud::Panel(w, std::string("Fila") + f.boton, page, {0.0f, y},
                                    {900.0f, 196.0f}, style::kInk.with_alpha(0.6f), 36.0f);
    fondo.catches_input = false;
    host::Entity* fila = &fondo.entity();
    // Seven canvas pixels a texel, with a gap before the title.
    Picture(w, std::string("Icono") + f.boton, fila, {-380.0f, 0.0f}, {112.0f, 112.0f},
            art::powerup_icon(f.look));
    // Texts span from the icon to just short of the button.
    Text(w, std::string("Nombre") + f.boton, fila, {-75.0f, -34.0f}, {440.0f, 60.0f}, f.nombre,
         style::kBody, style::kText, host::Align::Left);
    host::Label& det = Text(w, std::string("Detalle") + f.boton, fila, {-75.0f, 34.0f},
                            {440.0f, 60.0f}, f.detalle, 28.0f, style::kText.with_alpha(0.8f),
                            host::Align::Left);
    det.outline = false;
    host::Image& img = Picture(w, f.boton, fila, {300.0f, 0.0f}, {280.0f, 112.0f},
                               art::reward_button());
    img.catches_input = true;
    auto handler = f.handler;
    host::Button& b = hud::Clickable(img, [self, handler] { (self->*handler)(); });
    host::Label& caption = Text(w, f.texto, &img.entity(), {0.0f, 0.0f}, {260.0f, 100.0f},
                                PowerUps::kLibre, 36.0f, style::kTextDark);
    caption.outline = false;
    panel.*f.botonField = &b;
    panel.*f.textoField = &caption;
    host::Label& note = Text(w, std::string(f.boton) + "Ocupado", fila, {300.0f, 76.0f},
                             {320.0f, 34.0f}, "Effect running", 24.0f, style::kButton);
    note.outline = false;
    note.entity().set_active(false);
    auto& busy = fila->add<RewardBusyNote>();
    busy.button = &b;
    busy.note = &note;
  }
}

}  // namespace

void build_game_powerups(host::World& world, GameScene& scene) {
  if (!scene.canvas) scene.canvas = &world.create("Canvas");
  host::Entity* hudRoot = scene.hud ? scene.hud : scene.canvas;
  // The countdown row belongs with the wallet strip: against the top of a tall screen too.
  if (host::Entity* top = world.find_by_name("HUDArriba")) hudRoot = top;

  // The one countdown label all effects share; invisible until an effect fades it in.
  host::Image& fila = hud::Panel(world, "EfectoActivo", hudRoot, {540.0f, kTimerRowY},
                                 kTimerRowSize, style::kInk.with_alpha(0.7f), 52.0f);
  fila.catches_input = false;
  fila.alpha = 0.0f;
  const float izquierda = -kTimerRowSize.x * 0.5f;
  host::Image& icono = Picture(world, "EfectoActivoIcono", &fila.entity(),
                               {izquierda + 62.0f, 0.0f}, {80.0f, 80.0f},
                               art::powerup_icon(art::PowerUpLook::DoubleDamage));
  host::Label& nombre = Text(world, "EfectoActivoNombre", &fila.entity(),
                             {izquierda + 120.0f + 165.0f, 0.0f}, {330.0f, 70.0f}, "",
                             style::kSmall, style::kText, host::Align::Left);
  host::Label& timer = Text(world, "TextTimer", hudRoot, kTimerPos, kTimerSize, "", 56.0f,
                            style::kButton, host::Align::Right);
  timer.entity().set_tag("TextTimer");
  timer.color.a = 0.0f;
  auto& insignia = fila.entity().add<InsigniaEfecto>();
  insignia.timer = &timer;
  insignia.nombre = &nombre;
  insignia.icono = &icono;

  // The reward panel's component lives outside the tab page: a hidden page would stop the
  // effects it hosts and its caption refresh. Its widgets sit on the page.
  host::Entity& host_entity = Node(world, "RewardPanel", scene.canvas, {0.0f, 0.0f});
  PowerUps& panel = host_entity.add<PowerUps>();
  GiveBallTemplates(panel);
  PanelDeRecompensas(world, scene, panel);

  host::Entity& gen = world.create("PowerUpGenerator", scene.camera);
  gen.set_local_position(kGeneradorEnCamara);
  auto& generator = gen.add<PowerUpGenerator>();
  for (const host::Template& t : powerup_templates()) generator.powerUps.push_back(&t);
}

}  // namespace scenes
