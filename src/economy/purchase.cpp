/*
 * Settles an order against the wallet: a refusal returns before either callback runs, and a sale
 * finishes both before Buy returns, so callers may let them capture locals by reference.
 */
#include "economy/purchase.h"

#include "economy/keys.h"
#include "economy/ui_script.h"

namespace purchase {

namespace {
void Play(const Voice& v, const host::ClipPtr& clip) {
  if (!v.source || !clip) return;
  if (v.one_shot) {
    v.source->play_one_shot(clip);
  } else {
    v.source->clip = clip;
    v.source->play();
  }
}
}  // namespace

bool Buy(const Order& order, const Voice& voice, UIScript* hud) {
  if (!order.open || !wallet::CanAfford(order.mineral, order.cost)) {
    Play(voice, voice.refused);
    return false;
  }
  Play(voice, voice.bought);
  if (order.write) order.write();
  wallet::Charge(order.mineral, order.cost);
  if (order.apply) order.apply();
  if (hud) hud->UpdateUI();
  return true;
}

}  // namespace purchase
