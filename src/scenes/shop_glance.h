// The in-game panel read at a glance: the wallet while the panel is open; on every offer its
// level (k of n), whether the wallet pays it now (the button lit or dimmed, still pressable so
// a refusal answers), and what the next tier gives; a burst and the new level on a purchase.
// While the panel is shut, a badge by the pause button tells that an upgrade became
// affordable. Everything is read from the store and the tier tables; nothing is written.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "host/entity.h"
#include "host/ui.h"
#include "host/world.h"

namespace scenes {

// The veil over a price button the wallet cannot pay yet: the button and its gem show through
// at half strength.
inline constexpr host::Color kUnpayableShade{0.08f, 0.05f, 0.12f, 0.5f};

class ShopGlance : public host::Component {
 public:
  enum class Offer { Pickaxe, Tnt, Grow, Fast, Splitter, Collector, Ball };
  // Where an offer stands now, from the store.
  struct State {
    int level = 0, levels = 0;
    bool maxed = false;
    int mineral = 0, cost = 0;
    bool payable = false;
    std::string gives;  // what the next tier gives, or what the last one gave
  };
  static State state(Offer offer, int ball = 0);

  // Adds the glance labels to one offer's row; `button` is the offer's price button.
  void add(Offer offer, int ball, host::Entity& row, host::Image& button);
  host::Ref<host::Label> detail;  // set by the row builders before add(): the "gives" line

  std::array<host::Ref<host::Label>, 5> wallet;
  host::EntityRef window;  // the panel window; open while active
  host::EntityRef badge;   // "an upgrade is affordable", by the pause button
  // Run the frame the panel opens: a player opening it expects the upgrades, not the tab a
  // reward was last taken from.
  std::function<void()> opened;

  void OnStartup() override;
  void OnFrame() override;

  static constexpr const char* kBadgeText = "Upgrade ready!";

 private:
  struct Row {
    Offer offer;
    int ball;
    host::EntityRef row, button;
    host::Ref<host::Label> level, pay, gives;
    host::Ref<host::Image> shade;
    int shown_level = -1;
    bool payable_at_close = false;
  };
  void refresh(Row& r, bool open);
  void celebrate(Row& r, const State& s);
  std::vector<Row> rows_;
  bool was_open_ = false;
  float next_check_ = 0.0f;
};

// A few sparks fanning out of a widget and the new level rising over it, in real time (the
// open panel holds game time still); both stay within the offer's own row.
class PurchaseBurst : public host::Component {
 public:
  std::vector<std::pair<host::EntityRef, host::Vec2>> sparks;  // spark, its velocity
  host::Ref<host::Label> text;
  host::EntityRef row;  // the offer's button: the burst goes with its page
  float age = 0.0f;
  static constexpr float kSeconds = 0.9f;
  // The text rises over the button, from its middle to its top edge (the button is 124 high).
  static constexpr float kTextFrom = 10.0f, kTextTo = -36.0f;
  void OnFrame() override;
};

}  // namespace scenes
