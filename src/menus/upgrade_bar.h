// The depth bar: turns the pickaxe's depth into cycles, a percentage score (stored for the
// leaderboard) and the ladder of eight depth achievements. Sits on the falling pickaxe.
#pragma once

#include "host/entity.h"
#include "host/ui.h"

class UpgradeBar : public host::Component {
 public:
  static constexpr int kUmbrales[8] = {10, 25, 50, 75, 100, 200, 500, 1000};

  int ciclosCompletos = 0;
  float profundidadAcumulada = 0.0f;
  int ultimaPuntuacionEnviada = -1;
  int porcentaje = 0;
  host::Ref<host::Image> progressBar;
  host::Ref<host::Label> percent;
  host::Ref<host::Label> siguienteMeta;  // the caption naming the next milestone

  // The next score the player is heading for: the next depth achievement, past the last one
  // the next whole cycle.
  static int SiguienteMeta(int porcentaje);

  void OnStartup() override;
  void OnFrame() override;
  void UpdateBar();
};
