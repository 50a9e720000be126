// One purchase, the same steps for every upgrade button and the ball shop: read the wallet;
// too little (or the offer not open) plays the refusal sound and writes nothing; otherwise the
// purchase sound, the offer's own keys, the wallet minus the price, what the purchase changes
// in the scene, and the HUD redraw, in that order.
#pragma once

#include <functional>
#include <string_view>

#include "host/audio.h"

class UIScript;

namespace purchase {

// Where a buyer plays its two sounds. A one-shot voice lets a sound overlap the one before;
// otherwise the new clip cuts the old one off.
struct Voice {
  host::AudioSource* source = nullptr;
  host::ClipPtr bought, refused;
  bool one_shot = false;
};

struct Order {
  std::string_view mineral;  // the wallet key paid with
  int cost = 0;
  bool open = true;              // a condition of the offer besides the price
  std::function<void()> write;   // the offer's own keys, stored before the wallet
  std::function<void()> apply;   // scene changes after the wallet, before the HUD redraw
};

// True when bought. `hud` (may be null) is redrawn after a purchase.
bool Buy(const Order& order, const Voice& voice, UIScript* hud);

}  // namespace purchase
