// Screen-space UI on a 1080x1920 reference canvas scaled to the screen. A widget is a
// component; its entity's position is the widget's centre in canvas pixels (origin top-left,
// y down), relative to the parent entity; scale multiplies the size. Widgets draw after the
// world, parents before children, siblings by layer and then child order. Root entities with
// no widget of their own (a plain "canvas" entity at 0,0) are just transform nodes.
// Rotation of UI entities is ignored.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/entity.h"
#include "host/math.h"
#include "host/render.h"

namespace host {

constexpr float kCanvasWidth = 1080.0f;
constexpr float kCanvasHeight = 1920.0f;

class Input;

class Widget : public Component {
 public:
  Widget() { mark_widget(); }
  Vec2 size{100.0f, 100.0f};   // canvas pixels before scale
  bool catches_input = false;  // blocks presses from reaching what lies beneath
  float alpha = 1.0f;          // multiplies this widget and its child widgets
  int layer = 0;               // among siblings (root entities too): higher draws later, on top

  Rect canvas_rect() const;      // on the canvas, after the parent chain and scale
  Vec2 canvas_position() const;  // centre on the canvas
  Vec2 screen_position() const;  // centre in screen pixels
  // Entity active in the hierarchy and this component enabled. Alpha does not hide: a faded
  // panel that still catches input still blocks (panels release input by clearing the flag).
  bool shown() const;
  float effective_alpha() const;  // own alpha times the alpha of every widget above
};

// How the canvas sits on a screen: uniform scale, centred.
struct CanvasFit {
  float scale = 0.5f;  // screen pixels per canvas pixel
  Vec2 offset;         // screen position of the canvas origin
};
CanvasFit canvas_fit(int screen_w, int screen_h);

// Every shown widget of the world, in draw order (hit-testing walks it backwards).
std::vector<Widget*> widgets_in_draw_order(World& world);

enum class Align { Left, Center, Right };

class Label : public Widget {
 public:
  std::string text;
  Color color = Color::white();
  float font_size = 48.0f;      // canvas pixels
  Align align = Align::Center;  // within the widget's rect; lines are centred vertically
  bool bold = true;
  bool outline = true;  // a dark rim keeps text readable over the shaft
  bool wrap = false;    // break lines at spaces to fit the widget's width ('\n' always breaks)
  // For the drawn language (`text` itself stays English): the first `verbatim` bytes are a
  // name, drawn as they are; a typewriter revealing `typing` keeps `text` a prefix of it, and
  // the same share of the translation is drawn.
  size_t verbatim = 0;
  std::string typing;
};

// Horizontal fills from the left, Vertical from the bottom, Radial clockwise from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Widget {
 public:
  Image() { catches_input = true; }
  TexturePtr texture;  // nullptr: flat colour
  Color color = Color::white();
  FillMethod fill = FillMethod::None;
  float corner_radius = 0.0f;  // canvas pixels; rounds flat-colour panels and buttons
  float border = 0.0f;         // canvas pixels of edge in border_color (flat colour only)
  Color border_color = Color::black();
  bool flash = false;  // a burst of light over a widget: not drawn under reduced motion

  float fill_amount() const { return fill_amount_; }
  void set_fill_amount(float v) { fill_amount_ = clamp01(v); }

 private:
  float fill_amount_ = 1.0f;
};

// Presses need an Image on the same entity (the hit area and the look).
class Button : public Component {
 public:
  bool interactable = true;
  bool back = false;  // Esc presses it while it is the topmost such button a finger could press
  // Keys (Input's names) that press it while a finger could press it (not covered).
  std::vector<std::string> shortcuts;
  Color normal_tint = Color::white();
  Color pressed_tint{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabled_tint{0.6f, 0.6f, 0.6f, 0.55f};
  std::vector<std::function<void()>> on_click;

  void add_listener(std::function<void()> fn) { on_click.push_back(std::move(fn)); }
  bool accepts_press() const;  // has a shown Image, enabled and interactable
  void click();                // runs the listeners (the UI calls this on release)
  bool pressed() const { return pressed_; }
  Image* image() const;  // the Image on the same entity
  // Multiplies the Image's colour: disabled when not interactable, pressed while held. A
  // switched-off button leaves its Image untinted (the game greys it itself).
  Color tint() const;

 private:
  friend class Ui;
  bool pressed_ = false;
};

class Slider : public Widget {
 public:
  Slider() { catches_input = true; }
  Color track_color = Color::hex(0x2b2233);
  Color fill_color = Color::hex(0xf2b134);
  Color handle_color = Color::white();
  std::vector<std::function<void(float)>> on_value_changed;

  float value() const { return value_; }
  void set_value(float v);  // clamps to 0..1, fires on change
  void set_value_silently(float v) { value_ = clamp01(v); }

 private:
  float value_ = 1.0f;
};

// Routes pointer presses to widgets and keeps the current selection.
class Ui {
 public:
  // Selection: a press on a widget selects it (its entity), a press elsewhere clears it.
  Entity* selected() const { return selected_.get(); }
  void set_selected(Entity* e) { selected_ = EntityRef(e); }

  // Mappings for the current screen (see screen_width()).
  Vec2 canvas_to_screen(Vec2 canvas) const;
  Vec2 screen_to_canvas(Vec2 screen) const;
  float canvas_scale() const;  // screen pixels per canvas pixel

  // Topmost shown widget at a canvas point that catches input (or is a button).
  Entity* hit_test(World& world, Vec2 canvas_point) const;
  // A shown widget by entity name (scripted clicks); nullptr when hidden or missing.
  Entity* find_shown(World& world, const std::string& name) const;

  // Frame-loop side: feeds this frame's pointer state to buttons, sliders and the selection.
  // A press picks the topmost widget under the pointer, or the nearest button above it (an
  // icon on a button presses the button): that becomes the selection (nothing there clears
  // it); a button that accepts the press is held down, and clicks when the pointer is
  // released over it again; a slider follows the pointer while held.
  void process_input(World& world);  // the App's input
  void process_input(World& world, const Input& input);
  // The back key (Esc): clicks the topmost back button that a press could reach now (not
  // covered by a window or shade above it). True when Esc was used: a button was clicked, or
  // a full-screen shade that catches input is up (an ad's countdown) and swallows it.
  bool press_back(World& world);
  // True from a press that landed on a widget until the frame it is released (the game
  // ignores that press, its drag and its release).
  bool pointer_over_ui() const { return pointer_over_ui_; }

  // Keys for the widgets, after process_input; a key used here is consumed. A button's
  // shortcuts press it; Esc, the pad's Start and B are the back key (press_back). With
  // `navigate` (the keys drive no drag: a window or a menu is up) the focus moves among the
  // controls a press could reach: the arrows, WASD, the d-pad and the stick step to the
  // nearest one that way (left and right move a focused slider), Tab to the next in reading
  // order (Shift+Tab the one before); Return, Space or the pad's A press the focused button. Keys pressed with no focus
  // first show one; once keys are in use, a focus that can no longer be reached moves to the
  // first control. Without `navigate`, and on any finger or mouse press, there is no focus.
  void process_keys(World& world, Input& input, bool navigate);
  void process_keys(World& world, bool navigate);  // the App's input
  // The control the keys would press; the focus is not the selection, so it never holds the
  // game's pointer up.
  Entity* focused() const { return focused_.get(); }
  void set_focused(Entity* e) { focused_ = EntityRef(e); }
  // Keys are in use or a control has the focus: process_keys has work even in a frame
  // without keys.
  bool keys_engaged() const { return keys_in_use_ || focused_; }
  // Buttons and sliders a press could reach now, in reading order (top to bottom, then left
  // to right).
  std::vector<Entity*> focusable(World& world) const;

  // Called for every button a player clicks, before its listeners (the click sound).
  std::function<void(Button&)> on_button_click;

 private:
  static Entity* press_target(Entity* hit);
  bool reachable(World& world, Entity* e) const;
  bool navigate_keys(World& world, Input& input);

  EntityRef focused_;
  bool keys_in_use_ = false;  // the last thing the player used was a key or the pad
  int stick_step_ = -1;       // the direction the stick last stepped the focus, -1 centred

  EntityRef selected_;
  EntityRef pressed_;
  EntityRef dragging_slider_;
  bool pointer_over_ui_ = false;
  bool press_on_ui_ = false;  // the held press began over a widget
};

}  // namespace host
