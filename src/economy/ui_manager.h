// The five HUD targets that flying pickups head for.
#pragma once

#include "host/entity.h"
#include "host/ui.h"

class UIManager : public host::Component {
 public:
  static host::Ref<UIManager> instancia;

  host::Ref<host::Widget> cobreUI, rubiUI, goldUI, diamondUI, emeraldUI;

  void OnCreate() override;
  // The target of a mineral index 0..4 (missing when unset).
  host::Widget* Target(int mineral) const;
};
