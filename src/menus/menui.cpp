// Menui: scene set-up, scene flow, panels, settings and statistics, data reset, ability bars
// and the ball shop.
#include "menus/menui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "economy/keys.h"
#include "economy/purchase.h"
#include "economy/ui_script.h"
#include "host/app.h"
#include "host/comfort.h"
#include "host/i18n.h"
#include "host/log.h"
#include "menus/logros_leader.h"
#include "world/map_generator.h"
#include "world/player.h"

namespace {

// Settings, confirmation and message windows share these two states.
constexpr const char* kAparecer = "SettingsAnimAppear";
constexpr const char* kOcultar = "SettingsAnimHidden";
constexpr const char* kPanelAparecer = "PanelSettingsAppear";
constexpr const char* kPanelOcultar = "PanelSettingsHidden";

// A part that is not wired in this scene is skipped, so the panel methods can run in every scene
// that carries the component. Mostrar below does the same for entities.
void Reproducir(const host::Ref<host::Animator>& anim, const char* state) {
  if (anim) anim->play(state);
}

void Mostrar(const host::EntityRef& e, bool on) {
  if (e) e->set_active(on);
}

}  // namespace

// The names registered here are the strings later given to run_later and cancel_run_later; change
// one and the matching call must change with it.
void Menui::OnCreate() {
  register_operation("Tardejaja", [this] { Tardejaja(); });
  register_operation("tardaxd", [this] { tardaxd(); });
  register_operation("EstadisticasCerrar", [this] { EstadisticasCerrar(); });
}

// The same component serves the main menu (scene 0) and the other scenes. Each block below tests
// the part it needs: the scene index for bars or statistics, Play for the menu buttons, priceSnow
// for the shop.
void Menui::OnStartup() {
  host::log::info("Indice bioma: " + std::to_string(MapGenerator::indiceBioma));

  if (world().scene_index() != 0) {
    const std::pair<host::Image*, const char*> barras[] = {{TNTFill.get(), keys::kTNTFill},
                                                           {FastFill.get(), keys::kFastFill},
                                                           {BigFill.get(), keys::kBigFill},
                                                           {SplitterFill.get(), keys::kSplitFill}};
    // The bars take up the fill that FillBar stored, so an ability that was half charged does not
    // start from nothing when the scene is loaded again.
    for (const auto& [barra, clave] : barras) {
      const float f = keys::GetFloat(clave);
      // NaN would leave the bar neither full nor filling, the ability lost for good.
      if (!std::isfinite(f))
        host::log::warning(std::string("Valor guardado de \"") + clave + "\" no valido (" +
                           host::format_float(f) + "); la barra empieza vacia");
      if (barra) barra->set_fill_amount(std::isfinite(f) ? f : 0.0f);
    }
  } else {
    StadisticsFor();
    const int grupo = Player::GrupoColor(MapGenerator::indiceBioma);
    // The group is checked against both ends of colores before it is used as an index; a group
    // outside the table leaves the background its own colour.
    if (BG && grupo >= 0 && grupo < int(colores.size())) BG->color = colores[size_t(grupo)];
  }

  // Play is wired only where the menu buttons are. The random speeds keep the three button
  // animations out of step with one another.
  if (Play) {
    host::Random& r = host::random();
    Play->speed = r.range(1.0f, 2.0f);
    if (Leader) Leader->speed = r.range(0.8f, 2.8f);
    if (Logros) Logros->speed = r.range(0.2f, 1.0f);
  } else {
    // Without the menu buttons the shop needs the player, where a bought ball appears, and the
    // UIScript that is handed to the purchase. Either may be missing; SpawnSnow then uses the
    // origin as the position.
    player = host::Ref<Player>(world().find<Player>());
    uIScript = host::Ref<UIScript>(world().find<UIScript>());
  }

  // priceSnow stands for the whole shop. The other labels, buttons and icons may still be null,
  // because UpdateUIxD checks each one it touches.
  if (priceSnow) {
    UpdateUIxD(keys::kSnowBall, priceSnow.get(), SnowBtn.get(), MineralSnow.get());
    UpdateUIxD(keys::kDirtBall, priceDirt.get(), DirtBtn.get(), MineralDirt.get());
    UpdateUIxD(keys::kStoneBall, priceStone.get(), StoneBtn.get(), MineralStone.get());
    UpdateUIxD(keys::kMagmaBall, priceMagma.get(), MagmaBtn.get(), MineralMagma.get());
    UpdateUIxD(keys::kTNTBall, priceTNT.get(), TNTBallBtn.get(), MineralTNT.get());
  }
}

// ---- ability bars ----

void Menui::OnFrame() {
  if (!TNTFill) return;  // the main menu has no bars
  FillBar(TNTFill.get(), tntTimer, tntDuration, keys::kTNTFill);
  FillBar(FastFill.get(), fastTimer, FastDuration, keys::kFastFill);
  FillBar(BigFill.get(), bigTimer, BigDuration, keys::kBigFill);
  FillBar(SplitterFill.get(), SplitterTimer, SplitterDuration, keys::kSplitFill);
}

// Advances one bar by the frame's time. The fill is the share of the duration already waited: 75 s
// of the 150 s TNT bar give 0.5. Once the fill reaches 1 the timer stands still and nothing more
// is stored; this method never empties a bar.
void Menui::FillBar(host::Image* bar, float& timer, float duration, const char* key) {
  if (!bar) return;
  if (bar->fill_amount() < 1.0f) {
    timer += host::time().frame_time();
    // A duration of zero or less fills the bar at once instead of dividing by it.
    bar->set_fill_amount(duration > 0.0f ? timer / duration : 1.0f);
    host::prefs().set_float(key, bar->fill_amount());
    // The frame that completes the bar still paints it red; the next one finds it full and turns
    // it green.
    bar->color = ColorRed;
  } else {
    bar->color = ColorGreen;
  }
}

// ---- scene flow ----

void Menui::PlayButton() {
  host::Prefs& prefs = host::prefs();
  const int32_t antes = keys::GetInt(keys::kIntersticial);
  const int jugadas = antes < INT32_MAX ? antes + 1 : antes;  // a stored top value must not wrap
  prefs.set_int(keys::kIntersticial, jugadas);
  // The transition must run on real time, since the game may be paused with its time scale at
  // zero.
  if (Transition) Transition->unscaled_time = true;
  start_task(TransitionAndLoad(1));
  // Counts presses across sessions: the first three only raise the counter, the fourth reaches 4,
  // asks for an ad and starts again from 0. The counter is cleared even when no ad client has
  // filled the hook, and the scene change does not wait for the ad.
  if (keys::GetInt(keys::kIntersticial) >= 4) {
    if (mostrarIntersticial) mostrarIntersticial();
    prefs.set_int(keys::kIntersticial, 0);
  }
}

// The map is saved before the transition starts, while its MapGenerator still belongs to the
// loaded scene.
void Menui::MainMenu() {
  if (MapGenerator* mapa = world().find<MapGenerator>())
    mapa->GuardarMapa();
  else
    host::log::warning("No hay MapGenerator en la escena; el mapa no se guarda");
  if (Transition) Transition->unscaled_time = true;
  start_task(TransitionAndLoad(0));
}

// Shared by both scene changes: 1 from the play button, 0 back to the main menu. Without a
// Transition the wait is zero seconds and the scene loads straight after it.
host::Task Menui::TransitionAndLoad(int escena) {
  float espera = 0.0f;
  if (Transition) {
    Transition->play("TransitionAppear");
    espera = Transition->current_length();
  }
  // Real seconds, matching the unscaled transition; a wait in game time would never end while the
  // time scale is zero.
  co_await host::WaitRealSeconds{espera};
  // The in-game panel may have stopped time; the next scene starts running.
  host::time().set_time_scale(1.0f);
  world().load_scene(escena);
}

// ---- ranking and achievements ----

void Menui::AbrirRanking() {
  LogrosLeader* logros = LogrosLeader::instanceLeader;
  const int puntaje = keys::GetInt(keys::kLeaderPuntaje);
  // Only a score that differs from the last one delivered is sent, whether higher or lower. With
  // 120 stored and 100 sent, 120 goes out and becomes the new sent value; a second press then only
  // opens the ranking.
  if (puntaje == keys::GetInt(keys::kUltimoPuntajeEnviado)) {
    host::log::info("La puntuacion es la misma, no se envia");
  } else if (logros) {
    // Marked as sent only once it reached the platform, so a score dropped while signed out
    // goes again on the next press.
    if (logros->enviarPuntuacion(puntaje))
      host::prefs().set_int(keys::kUltimoPuntajeEnviado, puntaje);
    host::log::info("La puntuacion se envia");
  }
  if (logros)
    logros->mostrarRanking();
  else
    host::log::warning("No game-services client: the ranking cannot open");
}

void Menui::AbrirLogros() {
  if (LogrosLeader* logros = LogrosLeader::instanceLeader)
    logros->mostrarLogros();
  else
    host::log::warning("No game-services client: the achievements cannot open");
}

// ---- in-game panel tabs ----

void Menui::ButtonUpgrades() {
  // Each tab method sets all three pages, not just its own, so the result does not depend on which
  // tab was open before.
  if (UIup) UIup->texture = Upgrades;
  Mostrar(UUpgrades, true);
  Mostrar(SShop, false);
  Mostrar(PPowerUps, false);
}

void Menui::ButtonShop() {
  if (UIup) UIup->texture = Shop;
  Mostrar(UUpgrades, false);
  Mostrar(SShop, true);
  Mostrar(PPowerUps, false);
}

void Menui::ButtonPowerUps() {
  if (UIup) UIup->texture = ninguno;
  Mostrar(UUpgrades, false);
  Mostrar(SShop, false);
  Mostrar(PPowerUps, true);
}

// ---- settings and statistics ----

void Menui::ShowPanel(host::Animator* anim, const char* state, bool catch_input) {
  // Plays the state and switches input catching on the Image of the same entity. The two must
  // change together: a hidden panel that still caught input would block the controls behind it.
  if (!anim) return;
  anim->play(state);
  if (auto* img = anim->entity().get<host::Image>()) img->catches_input = catch_input;
}

void Menui::SettingsAbrir() {
  Reproducir(SettingsAnim, kAparecer);
  ShowPanel(Panel.get(), kPanelAparecer, true);
}

void Menui::SettingsCerrar() {
  // i is the page in view: 0 for the controls, 1 for the statistics. It changes only in the
  // delayed steps, so a close pressed while the statistics page is still on its way finds 0 here
  // and calls that page off.
  if (i == 0) {
    cancel_run_later("tardaxd");  // a page change still on its way would reopen the window
    Reproducir(SettingsAnim, kOcultar);
    ShowPanel(Panel.get(), kPanelOcultar, false);
  } else {
    // From the statistics page the close button goes back to the controls.
    Reproducir(SettingsAnim, kOcultar);
    // The window hides first and the pages change after the delay, so the swap happens out of
    // sight. The background panel stays up, as the window is coming back.
    run_later("EstadisticasCerrar", kRetardoVentana);
  }
}

void Menui::EstadisticasAbrir() {
  Reproducir(SettingsAnim, kOcultar);
  run_later("tardaxd", kRetardoVentana);
}

// Second half of EstadisticasAbrir: brings the window back with the statistics page in place of
// the controls.
void Menui::tardaxd() {
  Reproducir(SettingsAnim, kAparecer);
  Mostrar(Stadistics, true);
  Mostrar(UI, false);
  i = 1;
}

void Menui::EstadisticasCerrar() {
  Reproducir(SettingsAnim, kAparecer);
  Mostrar(Stadistics, false);
  Mostrar(UI, true);
  // From here the close button really closes the window again.
  i = 0;
}

void Menui::StadisticsFor() {
  // The shorter of the label list and the block kinds sets the limit, so a scene with fewer
  // labels, or too many, never reads past either end.
  const size_t n = std::min(stadistics.size(), size_t(keys::kBlockKinds));
  for (size_t k = 0; k < n; ++k)
    if (stadistics[k])
      stadistics[k]->text = std::to_string(host::prefs().get_int(keys::Bloque(int(k)), 0));
}

// ---- data reset and the message window ----

void Menui::SureDelete() {
  // Only asks; nothing is removed until YesDelete.
  Reproducir(DeleteUI, kAparecer);
  ShowPanel(PanelDelete.get(), kPanelAparecer, true);
}

void Menui::NoDelete() {
  Reproducir(DeleteUI, kOcultar);
  ShowPanel(PanelDelete.get(), kPanelOcultar, false);
}

void Menui::YesDelete() {
  host::Prefs& prefs = host::prefs();
  // The biome index is held in memory as well, so clearing the store alone would leave the old
  // biome active for this session.
  MapGenerator::indiceBioma = 0;
  prefs.remove(keys::kMapaGuardado);
  host::log::info("Mapa borrado.");
  prefs.remove_all();
  // A reset the player confirmed must not come back after a crash; one the disk refused
  // (full, read-only) is said so, not reported done.
  borradoFallido_ = !prefs.flush();
  if (borradoFallido_) host::log::error("Data reset not saved: the preference store refused it");
  // Refreshed after the wipe, so the labels read the default 0 instead of the old counts.
  StadisticsFor();
  // Only the question is hidden. PanelDelete stays up behind it and keeps catching input until the
  // result message is dismissed by OkButtonMessage.
  Reproducir(DeleteUI, kOcultar);
  run_later("Tardejaja", kRetardoVentana);
}

void Menui::Tardejaja() {
  if (textMessage)
    textMessage->text = borradoFallido_
                            ? "Data not deleted: the save cannot be written (disk full or read-only)"
                            : "Data deleted successfully";
  Reproducir(MessageUI, kAparecer);
}

// Shows any text in the message window. Unlike Tardejaja it must raise PanelDelete itself, since
// no confirmation window has done so before it.
void Menui::Message(const std::string& message) {
  if (textMessage) textMessage->text = message;
  Reproducir(MessageUI, kAparecer);
  ShowPanel(PanelDelete.get(), kPanelAparecer, true);
}

void Menui::Idioma() {
  host::App& app = host::App::current();
  host::DeviceSettings s = app.device_settings();
  const auto& codes = host::i18n::kLanguages;
  auto it = std::find(codes.begin(), codes.end(), s.language);
  // Steps to the next language and wraps round: the last entry, or a stored code that is not in
  // the list, leads to the first.
  s.language = std::string(it == codes.end() || it + 1 == codes.end() ? codes.front() : *(it + 1));
  app.set_device_settings(s);  // says itself when it cannot be kept
  // The language in use can differ from the chosen one, so the log names both while the caption
  // shows the choice.
  const std::string shown = host::i18n::use_language(s.language);
  host::log::info("Language: " + s.language + " (" + shown + " shown)");
  if (languageText) languageText->text = host::i18n::language_name(s.language);
}

void Menui::Movimiento() {
  host::App& app = host::App::current();
  // The settings are copied, one field is changed and the whole set is handed back, which leaves
  // the other choices as they were.
  host::DeviceSettings s = app.device_settings();
  s.reduced_motion = !s.reduced_motion;
  app.set_device_settings(s);  // says itself when it cannot be kept
  host::log::info(std::string("Reduced motion: ") + (s.reduced_motion ? "on" : "off"));
  if (motionText) motionText->text = MotionCaption(s.reduced_motion);
}

void Menui::TamanoTexto() {
  host::App& app = host::App::current();
  host::DeviceSettings s = app.device_settings();
  s.text_percent = host::next_text_percent(s.text_percent);
  app.set_device_settings(s);
  host::log::info("Text size: " + host::text_percent_label(s.text_percent));
  if (textSizeText) textSizeText->text = host::text_percent_label(s.text_percent);
}

void Menui::OkButtonMessage() {
  Reproducir(MessageUI, kOcultar);
  ShowPanel(PanelDelete.get(), kPanelOcultar, false);
}

// ---- ball shop ----

namespace {

// Price of the next ball by current level; the same ladder for every kind.
constexpr int kPrecios[Menui::kNivelMaximo] = {100, 250, 500, 750, 1000, 1250};

// Achievement index of a ball kind (SnowBall 0 ... TNTBall 4), -1 for anything else.
int IndiceBola(const std::string& ball) {
  const char* const bolas[] = {keys::kSnowBall, keys::kDirtBall, keys::kStoneBall,
                               keys::kMagmaBall, keys::kTNTBall};
  // The position in the array is the achievement index, so its order must stay the one
  // MaximizeBalls expects, and the bound must follow its length.
  for (int k = 0; k < 5; ++k)
    if (ball == bolas[k]) return k;
  return -1;
}

}  // namespace

// Level 0 costs 100 and level 5 costs 1250; level 6 has no next ball and gives -1. A negative
// level is priced as 0, in line with SpawnSnow.
int Menui::PrecioBola(int level) {
  if (level < 0) level = 0;
  return level < kNivelMaximo ? kPrecios[level] : -1;
}

// The five shop buttons differ only in what they pass on: the ball's level key, the mineral that
// pays for it, the template and the widgets to refresh.
void Menui::Snow() {
  SpawnSnow(keys::kSnowBall, keys::kCobre, SnowBall, priceSnow.get(), SnowBtn.get(),
            MineralSnow.get());
}
void Menui::Dirt() {
  SpawnSnow(keys::kDirtBall, keys::kRubi, DirtBall, priceDirt.get(), DirtBtn.get(),
            MineralDirt.get());
}
void Menui::Stone() {
  SpawnSnow(keys::kStoneBall, keys::kOro, StoneBall, priceStone.get(), StoneBtn.get(),
            MineralStone.get());
}
void Menui::Magma() {
  SpawnSnow(keys::kMagmaBall, keys::kDiamante, MagmaBall, priceMagma.get(), MagmaBtn.get(),
            MineralMagma.get());
}
void Menui::TNT() {
  SpawnSnow(keys::kTNTBall, keys::kEsmeralda, TntBall, priceTNT.get(), TNTBallBtn.get(),
            MineralTNT.get());
}

// One shop press: reads the level, tries to buy at that level's price, then refreshes the widgets
// and reports a finished kind. At level 5 the price is 1250; a successful purchase stores 6, the
// label turns to MAX and the achievement is reported.
void Menui::SpawnSnow(const std::string& ballName, const std::string& Mineral,
                      const host::Template* ball, host::Label* textPrice, host::Image* Boton,
                      host::Animator* mineral) {
  host::Prefs& prefs = host::prefs();
  int L = keys::GetInt(ballName.c_str());
  if (L < 0) {
    host::log::warning("Nivel de " + ballName + " negativo (" + std::to_string(L) + "), se toma 0");
    L = 0;
  }
  if (L < kNivelMaximo) {
    // The lambda holds the delivery, the ball and its new level. It captures locals by reference,
    // so it must run before this method returns.
    const bool bought = purchase::Buy(
        {Mineral, PrecioBola(L), true,
         [&] {
           if (ball) {
             host::Vec2 donde = player ? player->position() : host::Vec2{};
             world().instantiate(*ball, donde, 0.0f);
           }
           // Counts on from the corrected L, so a negative stored level becomes 1 after a
           // purchase.
           prefs.set_int(ballName, L + 1);
         }},
        {audioSource.get(), clipUpgrade, clipWrong}, uIScript.get());
    if (bought) UpdatePrice(ballName, textPrice, Boton, mineral);
  }
  // Read from the store again, because L still holds the level from before the purchase.
  if (keys::GetInt(ballName.c_str()) == kNivelMaximo) {
    const int indice = IndiceBola(ballName);
    if (LogrosLeader* logros = LogrosLeader::instanceLeader; logros && indice >= 0)
      logros->MaximizeBalls(indice);
  }
}

void Menui::UpdatePrice(const std::string& Ball, host::Label* textPrice, host::Image* boton,
                        host::Animator* mineral) {
  UpdateUIxD(Ball, textPrice, boton, mineral);
}

// Draws one shop entry from its stored level, at start-up and after each purchase. Below the top
// it only writes the next price; at the top it goes on to close the entry.
void Menui::UpdateUIxD(const std::string& Ball, host::Label* textPrice, host::Image* boton,
                       host::Animator* mineral) {
  const int L = keys::GetInt(Ball.c_str());
  if (L < kNivelMaximo) {
    if (textPrice) textPrice->text = std::to_string(PrecioBola(L));
    return;
  }
  if (textPrice) textPrice->text = "MAX";
  if (boton) {
    boton->color = host::Color{0.5f, 0.5f, 0.5f, 1.0f};
    // Grey colour alone would still accept presses, so the Button on the same entity is disabled
    // too.
    if (auto* b = boton->entity().get<host::Button>()) b->set_enabled(false);
  }
  // With no price left, the mineral icon beside it has nothing to mean.
  if (mineral) mineral->entity().set_active(false);
}
