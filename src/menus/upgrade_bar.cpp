// UpgradeBar: depth -> cycles, percentage score and the depth achievement ladder.
#include "menus/upgrade_bar.h"

#include <cmath>
#include <string>

#include "economy/keys.h"
#include "host/app.h"
#include "host/log.h"
#include "menus/logros_leader.h"

namespace {

constexpr float kPrimerCiclo = 1000.0f;
constexpr float kCicloSiguiente = 1350.0f;

// Nearest integer, halves to the even neighbour (99.5 -> 100, 98.5 -> 98).
int RedondearPar(float v) { return int(std::nearbyint(v)); }

}  // namespace

void UpgradeBar::OnStartup() {
  host::prefs().set_float(keys::kOffsetBarrin, keys::GetFloat(keys::kBar));
  ciclosCompletos = keys::GetInt(keys::kCiclosCompletos);
  profundidadAcumulada = keys::GetFloat(keys::kProfundidadAcumulada);
}

void UpgradeBar::OnFrame() { UpdateBar(); }

void UpgradeBar::UpdateBar() {
  host::Prefs& prefs = host::prefs();
  const float y = entity().position().y + keys::GetFloat(keys::kOffsetBarrin);
  host::log::debug("la y: " + host::format_float(y));

  const bool primerCiclo = keys::GetInt(keys::kBarra) == 0;
  const float L = primerCiclo ? kPrimerCiclo : kCicloSiguiente;
  float c = (-y - profundidadAcumulada) / L;
  if (c >= 1.0f) {
    // One cycle per frame; a bigger jump is caught up on the next frames.
    profundidadAcumulada += L;
    ciclosCompletos += 1;
    prefs.set_float(keys::kProfundidadAcumulada, profundidadAcumulada);
    prefs.set_int(keys::kCiclosCompletos, ciclosCompletos);
    if (primerCiclo) prefs.set_int(keys::kBarra, 1);
    c = 0.0f;
  }
  if (progressBar) progressBar->set_fill_amount(c);

  porcentaje = RedondearPar((c + float(ciclosCompletos)) * 100.0f);
  if (percent) percent->text = std::to_string(porcentaje) + "%";
  if (porcentaje != ultimaPuntuacionEnviada) {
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
