// The HUD controller: counters, upgrade buttons and purchases, the pause panel, the four
// abilities and the centre message line.
#include "economy/ui_script.h"

#include <cmath>
#include <string>

#include "economy/keys.h"
#include "economy/purchase.h"
#include "host/app.h"
#include "host/log.h"
#include "menus/menui.h"
#include "world/bloques.h"
#include "world/player.h"

// Start values, as scenes/statics.cpp sets them again (their lifetimes: scenes/statics.h).
host::Ref<UIScript> UIScript::instancia;
int UIScript::PicoDamage = 3;  // tier 0 damage, so a hit never does nothing
int UIScript::BallMultiplier = 1;
bool UIScript::DestroyBlocks = false;
bool UIScript::powerUp = false;
bool UIScript::mainMenu = false;

namespace {

// Doubles as a marker: ShowMax compares an image's colour with it to tell whether the button is
// already greyed.
constexpr host::Color kMaxTint{0.5f, 0.5f, 0.5f, 1.0f};
constexpr const char* kRefusal = "Wait for the bar to fill up.";

// Fixed price texts of the three tiered buttons: {icon mineral, label}; icon -1 is Max.
struct FixedPrice {
  int icon;
  const char* label;
};
// The row is the stored tier and holds what the button shows at that tier: with "TipoPico" at 1 it
// shows icon 1 and "100". The last row must stay the Max one, since checkMinerals passes its index
// as the upper bound.
constexpr FixedPrice kPicoPrices[] = {{0, "10"}, {1, "100"}, {2, "500"},
                                      {3, "800"}, {4, "1000"}, {-1, "Max"}};
// One row longer than the other two tables, with icon 0 used for both tier 0 and tier 1, so here
// the icon index is not the tier.
constexpr FixedPrice kTntPrices[] = {{0, "5"},   {0, "50"},  {1, "100"}, {2, "400"},
                                     {3, "500"}, {4, "800"}, {-1, "Max"}};
constexpr FixedPrice kCoinPrices[] = {{0, "200"}, {1, "400"},  {2, "600"},
                                      {3, "800"}, {4, "1000"}, {-1, "Max"}};

std::string Seconds(int v) { return std::to_string(v) + " s"; }

// Labels left unset are skipped, so callers need no check of their own.
void SetText(const host::Ref<host::Label>& l, const std::string& text) {
  if (l) l->text = text;
}

}  // namespace

void UIScript::OnCreate() { instancia = this; }

void UIScript::OnStartup() {
  // The game-wide statics were started just before (scenes/statics.h).
  Bigbool = Fastbool = false;
  timerBig = timerFast = 0.0f;

  UpdateUI();
  if (auto* a = entity().get<host::AudioSource>()) audioSource = a;

  auto& p = host::prefs();
  // A stored 0 counts as never set. Five seconds is the lowest duration ShowDurationButton
  // accepts, so without this the three buttons would get no price.
  for (const char* k : {keys::kBig, keys::kFast, keys::kSplitter})
    if (p.get_int(k, 0) == 0) p.set_int(k, 5);
  if (p.get_float(keys::kSizeCoin, 0.0f) == 0.0f) p.set_float(keys::kSizeCoin, 0.1f);
  if (float s = p.get_float(keys::kSizeCoin, 0.0f); !std::isfinite(s)) {
    // A scale that is not a number would break the collector and block its upgrade for good;
    // the size its tier was bought at is known (0.1 more a tier, back to 0.1 at tier 5).
    int tier = p.get_int(keys::kCoinCollector, 0);
    // Tier 3, for example, gives 0.1 + 0.3 = 0.4, the same size that three purchases in
    // UpgradeCoin add up to.
    float size = tier >= 1 && tier <= 4 ? 0.1f + 0.1f * float(tier) : 0.1f;
    host::log::warning("Valor guardado de \"SizeCoin\" no valido (" + host::format_float(s) +
                       "); se usa " + host::format_float(size));
    p.set_float(keys::kSizeCoin, size);
  }

  ShowPictures();
  // Needed although UpdateUI has already called it above: on a first run the durations were still
  // 0 then and their buttons were skipped. Now that 5 is stored, they get their prices.
  checkMinerals();
  SetText(TimeFast, Seconds(p.get_int(keys::kFast, 0)));
  SetText(TimeBig, Seconds(p.get_int(keys::kBig, 0)));
  SetText(TimeSplitter, Seconds(p.get_int(keys::kSplitter, 0)));
  if (CoinCollector) {
    // Read again rather than reused, so the collector gets the size after both corrections above.
    float s = p.get_float(keys::kSizeCoin, 0.0f);
    CoinCollector->set_local_scale(host::Vec2{s, s});
  }
}

void UIScript::OnFrame() {
  float dt = host::time().frame_time();
  if (Bigbool) {
    // The test comes before the subtraction, so the effect ends on the frame after the timer has
    // dropped below zero.
    if (timerBig < 0.0f) {
      // Set back to exactly zero because GrowEscala adds to the timer; a negative remainder would
      // shorten the next run.
      timerBig = 0.0f;
      Bigbool = false;
      NormalEscala();
    } else {
      timerBig -= dt;
    }
  }
  if (Fastbool) {
    if (timerFast < 0.0f) {
      timerFast = 0.0f;
      Fastbool = false;
      Normal();
    } else {
      timerFast -= dt;
    }
  }
  // The back key (or the pad's Start) opens the in-game panel when no window took it (the
  // panel's own Continue button is the back button while it is open).
  if (!mainMenu &&
      (host::input().key_went_down("Escape") || host::input().key_went_down("PadStart")))
    AppearPanel();
}

// A player who switches away finds the dive paused, as a phone pauses a game sent to the
// background; Continue resumes it. An ad over the app stops its frames by itself, and the
// player comes back from it to the dive, not to a panel.
void UIScript::OnFocus(bool focused) {
  // The mainMenu test keeps a panel that is already open from being opened again, which would
  // replay its animation and call the banner hook twice.
  if (!focused && !mainMenu && !host::App::current().covered()) AppearPanel();
}

// ---------------------------------------------------------------- HUD

void UIScript::UpdateUI() {
  // The order must match the wallet keys, because the loop pairs label i with key i.
  const host::Ref<host::Label>* labels[keys::kMineralCount] = {&cobre, &rubi, &oro, &diamante,
                                                               &esmeralda};
  for (int i = 0; i < keys::kMineralCount; ++i)
    SetText(*labels[i], std::to_string(host::prefs().get_int(keys::kWallet[i], 0)));
  checkMinerals();
}

void UIScript::ShowIcon(const host::Ref<host::Animator>& icon, int mineral) {
  if (!icon) return;
  icon->entity().set_active(true);
  // An index outside the array or an empty slot keeps the icon's present animation. A controller
  // already in place is not set again, since this runs on every HUD redraw.
  if (mineral >= 0 && mineral < int(minerals.size()) && minerals[mineral] &&
      icon->controller() != minerals[mineral])
    icon->set_controller(minerals[mineral]);
}

// Undoes ShowMax as well as showing a price: it enables the button and, if the image's colour was
// saved, puts it back and drops the entry. The colour is copied before erase, which invalidates
// the iterator, and the loop must stop there.
void UIScript::ShowPrice(const host::Ref<host::Animator>& icon,
                         const host::Ref<host::Label>& price,
                         const host::Ref<host::Button>& button, int mineral, const char* text) {
  ShowIcon(icon, mineral);
  SetText(price, text);
  if (button) {
    button->set_enabled(true);
    if (auto* img = button->entity().get<host::Image>())
      for (auto it = tintBeforeMax_.begin(); it != tintBeforeMax_.end(); ++it)
        if (it->first == img) {
          img->color = it->second;
          tintBeforeMax_.erase(it);
          break;
        }
  }
}

// Runs on every redraw while a tier is at its top, so the colour is saved only when the image is
// not yet grey. Otherwise the second pass would save the grey itself and ShowPrice could never
// bring the real colour back.
void UIScript::ShowMax(const host::Ref<host::Animator>& icon, const host::Ref<host::Label>& price,
                       const host::Ref<host::Button>& button) {
  if (icon) icon->entity().set_active(false);
  SetText(price, "Max");
  if (button) {
    if (auto* img = button->entity().get<host::Image>(); img && !(img->color == kMaxTint)) {
      tintBeforeMax_.emplace_back(img, img->color);
      img->color = kMaxTint;
    }
    button->set_enabled(false);
  }
}

// A template because the tier records are separate types that merely share their field names. The
// price comes from the list, while the icon follows from the stored duration.
template <class Tier>
void UIScript::ShowDurationButton(const char* key, const std::vector<Tier>& list,
                                  const host::Ref<host::Animator>& icon,
                                  const host::Ref<host::Label>& price,
                                  const host::Ref<host::Button>& button) {
  int v = host::prefs().get_int(key, 0);
  // Tested before the list is looked at, so Max shows even when the list is short or empty.
  if (v == 25) {
    ShowMax(icon, price, button);
    return;
  }
  if (v % 5 != 0 || v < 5 || v > 20) return;  // outside the table: left as it was
  size_t entry = size_t(v / 5);  // 5 -> entry 1 ... 20 -> entry 4
  if (entry >= list.size()) return;
  // A stored 10 gives entry 2: icon 1 and the cost of list[2]. That is the tier UpgradeDuration
  // would sell only while the list holds 5, 10, 15 and so on from index 0, so keep both in step.
  ShowPrice(icon, price, button, int(entry) - 1, std::to_string(list[entry].cost).c_str());
}

void UIScript::checkMinerals() {
  auto& p = host::prefs();
  ShowDurationButton(keys::kBig, bigUpgrades, BigMineral, TextBig, Bigbutton);
  ShowDurationButton(keys::kFast, fastUpgrades, FastMineral, textFast, Fastbutton);
  ShowDurationButton(keys::kSplitter, splitterUpgrades, SplitterMineral, textSplitter,
                     Splittebutton);

  auto fixed = [&](int v, const FixedPrice* table, int maxIndex,
                   const host::Ref<host::Animator>& icon, const host::Ref<host::Label>& price,
                   const host::Ref<host::Button>& button) {
    // Guards the table read below; a stored tier outside the table leaves the button as it was.
    if (v < 0 || v > maxIndex) return false;
    if (table[v].icon < 0)
      ShowMax(icon, price, button);
    else
      ShowPrice(icon, price, button, table[v].icon, table[v].label);
    return true;
  };
  fixed(p.get_int(keys::kTipoPico, 0), kPicoPrices, 5, picoMineral, textPico, picoButton);
  fixed(p.get_int(keys::kTipoTNT, 0), kTntPrices, 6, tntmineral, texttnt, tntButton);
  int coin = p.get_int(keys::kCoinCollector, 0);
  fixed(coin, kCoinPrices, 5, coinMineral, textCoin, coinButton);
  // Buying collector tier 5 reaches this through the redraw at the end of Buy, which is why
  // UpgradeCoin does not write the key itself. Minerals reads it to fly home without being
  // touched.
  if (coin == 5) p.set_int(keys::kAutoCollector, 1);
}

// Leaves one_shot at its default of false, so a purchase sound replaces whatever clip the source
// was playing.
purchase::Voice UIScript::BuyerVoice() const { return {audioSource.get(), clipUpgrade, clipWrong}; }

void UIScript::PlayClip(const host::ClipPtr& clip) {
  if (!audioSource || !clip) return;
  audioSource->clip = clip;
  audioSource->play();
}

// Pictures follow the stored tiers, so a new tier must be stored before UpgradePickaxe or
// UpgradeTNT is called. A tier without a picture keeps the old one.
void UIScript::ShowPictures() {
  auto& p = host::prefs();
  int pico = p.get_int(keys::kTipoPico, 0), tnt = p.get_int(keys::kTipoTNT, 0);
  if (Pico && pico >= 0 && pico < int(Pickaxes.size())) Pico->texture = Pickaxes[pico];
  if (Tnt && tnt >= 0 && tnt < int(Tnts.size())) Tnt->texture = Tnts[tnt];
}

void UIScript::UpgradePickaxe() {
  if (playerScript) playerScript->UpdatePickaxe();
  ShowPictures();
}

void UIScript::UpgradeTNT() {
  if (playerScript) playerScript->UpdateTNT();
  ShowPictures();
}

// Finds the current tier by its value, not by a stored index, and offers the entry after it. With
// 10 stored and 10 at index 1, the player buys index 2.
template <class Tier>
void UIScript::UpgradeDuration(const char* key, const std::vector<Tier>& list,
                               const host::Ref<host::Label>& durationLabel) {
  auto& p = host::prefs();
  int current = p.get_int(key, 5);
  size_t i = 0;
  while (i < list.size() && list[i].value != current) ++i;
  if (i >= list.size() || i + 1 == list.size()) return;  // unknown value, or the top tier
  const Tier& next = list[i + 1];
  // The new duration is stored before Buy redraws the HUD, so the button already shows the price
  // of the following tier.
  if (!purchase::Buy({next.requiredMaterial, next.cost, true,
                      [&] { host::prefs().set_int(key, next.value); }},
                     BuyerVoice(), this))
    return;
  SetText(durationLabel, Seconds(p.get_int(key, 5)));
}

void UIScript::UpgradeBig() { UpgradeDuration(keys::kBig, bigUpgrades, TimeBig); }
void UIScript::UpgradeFast() { UpgradeDuration(keys::kFast, fastUpgrades, TimeFast); }
void UIScript::UpgradeSplitter() {
  UpgradeDuration(keys::kSplitter, splitterUpgrades, TimeSplitter);
}

void UIScript::UpgradeCoin() {
  auto& p = host::prefs();
  int current = p.get_int(keys::kCoinCollector, 0);
  size_t i = 0;
  while (i < coinUpgrades.size() && coinUpgrades[i].value != current) ++i;
  if (i >= coinUpgrades.size() || i + 1 == coinUpgrades.size()) return;
  const CoinUpgrade& next = coinUpgrades[i + 1];
  const int previous = current;
  // The size doubles as a condition of the offer: at 0.6 or more the button only plays the refusal
  // sound. Normal play stays below that, from 0.1 at tier 0 to 0.5 at tier 4.
  purchase::Buy({next.requiredMaterial, next.cost, p.get_float(keys::kSizeCoin, 0.0f) < 0.6f,
                 [&] {
                   p.set_int(keys::kCoinCollector, next.value);
                   // Tier 5 turns on the auto-collector, so the collector shrinks back.
                   p.set_float(keys::kSizeCoin,
                               previous == 4 ? 0.1f : p.get_float(keys::kSizeCoin, 0.0f) + 0.1f);
                 },
                 [&] {
                   // Runs after the write callback, so the size read here is the new one: going
                   // from tier 2 to tier 3 takes it from 0.3 to 0.4.
                   if (CoinCollector) {
                     float s = p.get_float(keys::kSizeCoin, 0.0f);
                     CoinCollector->set_local_scale(host::Vec2{s, s});
                   }
                 }},
                BuyerVoice(), this);
}

void UIScript::AppearPanel() {
  // Calling an empty std::function throws, so the hook is tested first; it stays empty until an
  // advertising client fills it.
  if (destruirBanner) destruirBanner();
  if (Panel) Panel->play("PanelAppear");
  // Keeps OnFrame and OnFocus from opening the panel again until HiddenPanel clears it.
  mainMenu = true;
  host::time().set_time_scale(0.0f);
}

void UIScript::HiddenPanel() {
  if (cargarBanner) cargarBanner();
  if (Panel) Panel->play("PanelHidden");
  mainMenu = false;
  host::time().set_time_scale(1.0f);
}

// ---------------------------------------------------------------- abilities

bool UIScript::Refused(const host::Ref<host::Image>& bar) {
  // True tells the caller to stop. A missing bar counts as not full, so an ability whose image is
  // unset cannot fire.
  if (bar && bar->fill_amount() >= 1.0f) return false;
  PlayClip(clipWrong);
  MostrarTextoPowerUp(kRefusal);
  return true;
}

// The timer comes by reference so that the zero lands in Menui's own static. With the bar emptied,
// Refused turns down further presses until it is full again.
void UIScript::AfterFiring(const host::Ref<host::Image>& bar, float& menuTimer) {
  menuTimer = 0.0f;
  if (bar) {
    bar->set_fill_amount(0.0f);
    bar->color = colorRojo;
  }
}

void UIScript::TNTGenerar() {
  if (Refused(TNTFill)) return;
  UpdateUI();
  PlayClip(clipUpgrade);
  int tier = host::prefs().get_int(keys::kTipoTNT, 0);
  const host::Template* t =
      tier >= 0 && tier < int(tntTemplates.size()) ? tntTemplates[tier] : nullptr;
  if (!t) {
    host::log::warning("No hay plantilla de TNT para el nivel " + std::to_string(tier));
  } else if (player) {
    host::Entity& tnt = world().instantiate(*t, player->position() + host::Vec2{0.0f, 0.2f});
    // The task gets a reference, not a pointer, because the TNT may be gone before the 2.5 seconds
    // are over.
    start_task(ExplotaDespues(tnt.ref(), 2.5f));
  }
  MostrarTextoPowerUp("Generate TNT");
  AfterFiring(TNTFill, Menui::tntTimer);
}

void UIScript::GrowEscala() {
  if (Refused(BigFill)) return;
  UpdateUI();
  PlayClip(clipUpgrade);
  int big = host::prefs().get_int(keys::kBig, 0);
  if (player) player->set_local_scale(host::Vec2{2.0f, 2.0f});
  Bigbool = true;
  // Adds to what is left instead of replacing it: firing a 10 second growth with 3 seconds still
  // running gives 13.
  timerBig += float(big);
  MostrarTextoPowerUp("Grow for " + std::to_string(big) + " sec.");
  AfterFiring(BigFill, Menui::bigTimer);
}

void UIScript::Fast() {
  if (Refused(FastFill)) return;
  UpdateUI();
  PlayClip(clipUpgrade);
  int fast = host::prefs().get_int(keys::kFast, 0);
  if (playerScript) {
    // Normal must reset both of these values when the timer runs out; a further change made here
    // needs its counterpart there.
    playerScript->gravedadExtra = 10.0f;
    playerScript->multiplicadorRebote = 1.3f;
  }
  Fastbool = true;
  timerFast += float(fast);
  MostrarTextoPowerUp("Fast for " + std::to_string(fast) + " sec.");
  AfterFiring(FastFill, Menui::fastTimer);
}

void UIScript::Splitter() {
  if (Refused(SplitterFill)) return;
  UpdateUI();
  PlayClip(clipUpgrade);
  int seconds = host::prefs().get_int(keys::kSplitter, 0);
  if (player) {
    float r = host::random().range(0.3f, 0.7f);
    host::Entity& copy = world().instantiate_copy(
        *player, player->position() + host::Vec2{0.0f, r}, player->rotation());
    if (auto* pl = copy.get<Player>()) pl->PicoOriginal = false;
    // The pickaxe may be grown to 2 when it is copied, and NormalEscala shrinks only the player,
    // so the copy would otherwise stay large for its whole life.
    copy.set_local_scale(host::Vec2{1.0f, 1.0f});
    start_task(DestruirConParticulas(copy.ref(), float(seconds)));
  }
  MostrarTextoPowerUp("Duplicate for " + std::to_string(seconds) + " sec.");
  AfterFiring(SplitterFill, Menui::SplitterTimer);
}

void UIScript::NormalEscala() {
  if (player) player->set_local_scale(host::Vec2{1.0f, 1.0f});
}

void UIScript::Normal() {
  if (!playerScript) return;
  playerScript->gravedadExtra = 0.0f;
  playerScript->multiplicadorRebote = 1.0f;
}

host::Task UIScript::ExplotaDespues(host::EntityRef tnt, float tiempo) {
  co_await host::WaitSeconds{tiempo};
  // The reference is tested after the wait, since that is when the entity may have disappeared.
  if (!tnt) co_return;  // destroyed before its time
  Bloques* b = tnt->get<Bloques>();
  if (b && b->esTNT) b->run_operation("Explota");
}

host::Task UIScript::DestruirConParticulas(host::EntityRef copy, float delay) {
  co_await host::WaitSeconds{delay};
  if (!copy) co_return;
  // The particles take the copy's position, so they are created before it is destroyed.
  if (particulasDesaparicion) world().instantiate(*particulasDesaparicion, copy->position());
  copy->destroy();
}

void UIScript::MostrarTextoPowerUp(const std::string& mensaje) {
  // The previous message has to stop first, or two tasks would type into the same label and mix
  // their letters.
  typewriter_.stop();
  typewriter_ = start_task(EscribirTexto(mensaje));
}

// Takes the string by value because the task outlives the call that started it; a reference to a
// temporary built from a literal would dangle after the first wait.
host::Task UIScript::EscribirTexto(std::string mensaje) {
  if (!textCenter) co_return;
  textCenter->text.clear();
  textCenter->typing = mensaje;  // another language types its own text as far
  // A message stopped in the middle of its fade leaves the label partly transparent, so the alpha
  // is restored before typing.
  textCenter->color.a = 1.0f;
  for (char ch : mensaje) {
    // The label can go away during any wait, so it is tested again after each one before use.
    if (!textCenter) co_return;
    textCenter->text.push_back(ch);
    co_await host::WaitSeconds{0.05f};
  }
  co_await host::WaitSeconds{1.0f};
  if (!textCenter) co_return;
  host::Color kept = textCenter->color;
  float t = 0.0f;
  while (t < 1.0f) {
    // Time advances before the colour is set, so the last pass reaches exactly zero alpha: t of
    // 0.25 gives 0.75, and anything past 1 is clamped.
    t += host::time().frame_time();
    if (!textCenter) co_return;
    textCenter->color = kept.with_alpha(host::lerp(1.0f, 0.0f, host::clamp01(t / 1.0f)));
    co_await host::NextFrame{};
  }
  if (!textCenter) co_return;
  // The text is emptied before the alpha returns to 1, so the faded message does not flash up
  // again.
  textCenter->text.clear();
  textCenter->typing.clear();
  textCenter->color = kept.with_alpha(1.0f);
}
