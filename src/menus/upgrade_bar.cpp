// UpgradeBar: depth -> cycles, percentage score and the depth achievement ladder.
#include "menus/upgrade_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "economy/keys.h"
#include "host/app.h"
#include "host/log.h"
#include "menus/logros_leader.h"

namespace {

constexpr float kPrimerCiclo = 1000.0f;
constexpr float kCicloSiguiente = 1350.0f;

// Nearest integer, halves to the even neighbour (99.5 -> 100, 98.5 -> 98). Out-of-range
// values (odd stored cycles or depths) saturate instead of converting undefined.
int RedondearPar(float v) {
  const double r = std::nearbyint(double(v));
  if (std::isnan(r)) return 0;
  return int(std::clamp(r, double(INT32_MIN), double(INT32_MAX)));
}

// A stored float that is not a number: reported, and `fallback` used instead.
float Finito(const char* key, float v, float fallback) {
  if (std::isfinite(v)) return v;
  host::log::warning(std::string("Valor guardado de \"") + key + "\" no valido (" +
                     host::format_float(v) + "); se usa " + host::format_float(fallback));
  return fallback;
}

}  // namespace

int UpgradeBar::SiguienteMeta(int porcentaje) {
  for (int u : kUmbrales)
    if (porcentaje < u) return u;
  if (porcentaje >= INT32_MAX - 100) return INT32_MAX;
  return (porcentaje / 100 + 1) * 100;
}

void UpgradeBar::OnStartup() {
  host::prefs().set_float(keys::kOffsetBarrin,
                          Finito(keys::kBar, keys::GetFloat(keys::kBar), 0.0f));
  ciclosCompletos = keys::GetInt(keys::kCiclosCompletos);
  // The depth the completed cycles used up follows from their count (1000, then 1350 each).
  const float usada =
      ciclosCompletos > 0 ? kPrimerCiclo + float(ciclosCompletos - 1) * kCicloSiguiente : 0.0f;
  profundidadAcumulada =
      Finito(keys::kProfundidadAcumulada, keys::GetFloat(keys::kProfundidadAcumulada), usada);
}

void UpgradeBar::OnFrame() { UpdateBar(); }

void UpgradeBar::UpdateBar() {
  host::Prefs& prefs = host::prefs();
  const float y = entity().position().y + keys::GetFloat(keys::kOffsetBarrin);

  const bool primerCiclo = keys::GetInt(keys::kBarra) == 0;
  const float L = primerCiclo ? kPrimerCiclo : kCicloSiguiente;
  float c = (-y - profundidadAcumulada) / L;
  if (c >= 1.0f) {
    // One cycle per frame; a bigger jump is caught up on the next frames.
    profundidadAcumulada += L;
    if (ciclosCompletos < INT32_MAX) ciclosCompletos += 1;
    prefs.set_float(keys::kProfundidadAcumulada, profundidadAcumulada);
    prefs.set_int(keys::kCiclosCompletos, ciclosCompletos);
    if (primerCiclo) prefs.set_int(keys::kBarra, 1);
    c = 0.0f;
  }
  // Above the used-up depth the score may drop, but by one cycle at most: a tampered offset
  // (a huge "Bar") would otherwise show a score at the int's far end. NaN counts as no
  // progress.
  if (std::isnan(c)) c = 0.0f;
  c = std::max(c, -1.0f);
  if (progressBar) progressBar->set_fill_amount(c);

  porcentaje = RedondearPar((c + float(ciclosCompletos)) * 100.0f);
  if (percent) percent->text = std::to_string(porcentaje) + "%";
  if (siguienteMeta)
    siguienteMeta->text = "next " + std::to_string(SiguienteMeta(porcentaje)) + "%";
  if (porcentaje != ultimaPuntuacionEnviada) {
    // The height goes to the log only when the score moves: once a frame it drowned every
    // other line of the file.
    host::log::debug("la y: " + host::format_float(y));
    prefs.set_int(keys::kLeaderPuntaje, porcentaje);
    ultimaPuntuacionEnviada = porcentaje;
  }

  const int k = keys::GetInt(keys::kPercent);
  if (k >= 0 && k < 8 && porcentaje >= kUmbrales[k]) {
    // Without the client the step waits for a later frame.
    if (LogrosLeader* logros = LogrosLeader::instanceLeader) {
      logros->PorcentajeLogro(kUmbrales[k]);
      prefs.set_int(keys::kPercent, k + 1);
    }
  }
}
