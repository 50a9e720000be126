// A flash that swells and fades out, then hides itself (explosions).
#pragma once

#include "host/entity.h"

class Destello : public host::Component {
 public:
  float duracion = 0.25f;
  float escalaInicial = 0.6f;
  float escalaFinal = 3.6f;

  void OnStartup() override;
  void OnFrame() override;

 private:
  float transcurrido_ = 0.0f;
};
