// The game's one client of the game-services platform: sign-in at start-up, the depth score,
// the platform's two screens and the twenty achievements. One long-lived instance, made by the
// main menu and kept across scene loads; a later duplicate removes itself.
#pragma once

#include <string>

#include "host/entity.h"
#include "host/services.h"

class LogrosLeader : public host::Component {
 public:
  // The live instance; nullptr until the first one is created (and after it is destroyed).
  static inline LogrosLeader* instanceLeader = nullptr;

  // The platform to talk to; left null, start-up takes host::game_services().
  host::GameServices* sdk = nullptr;

  void OnCreate() override;
  void OnStartup() override;
  void OnDestroy() override;

  // True when the score reached the platform (false while signed out).
  bool enviarPuntuacion(int puntuacion);
  void mostrarRanking();
  void mostrarLogros();

  // Achievement reports; each logs its line and is dropped while signed out.
  void PorcentajeLogro(int level);  // 10, 25, 50, 75, 100, 200, 500, 1000
  void Minerals1000(int level);     // cobre 0, rubi 1, oro 2, diamante 3, esmeralda 4
  void GodPickaxe();
  void BoomMaster();
  void MaximizeBalls(int level);    // SnowBall 0 ... TNTBall 4


 private:
  host::GameServices& platform();
  void Desbloquear(const char* achievement);
  void AbrirPantalla(bool ranking);
  bool duplicate_ = false;
};
