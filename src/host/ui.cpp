// Widget geometry on the canvas, the draw/hit order, buttons, sliders and pointer routing.
#include "host/ui.h"

#include <algorithm>
#include <cmath>

#include "host/app.h"
#include "host/input.h"
#include "host/world.h"

namespace host {

// ---- geometry ----

CanvasFit canvas_fit(int screen_w, int screen_h) {
  CanvasFit fit;
  // A screen without area leaves the fit at its defaults, so the arithmetic below is skipped.
  if (screen_w <= 0 || screen_h <= 0) return fit;
  // The smaller ratio keeps the whole canvas on screen, and the offset centres it along the other
  // axis. A screen twice the canvas width and three times its height gives scale 2, with half a
  // canvas height free above and below.
  fit.scale = std::min(screen_w / kCanvasWidth, screen_h / kCanvasHeight);
  fit.offset = {(screen_w - kCanvasWidth * fit.scale) * 0.5f,
                (screen_h - kCanvasHeight * fit.scale) * 0.5f};
  return fit;
}

Vec2 Widget::canvas_position() const { return entity().position(); }

// The entity's position is the centre of the rect. Taking the scale's absolute value keeps the
// size positive when an entity is mirrored: 100 by 40 at (200, 100) with scale (-1, 1) gives {150,
// 80, 100, 40}.
Rect Widget::canvas_rect() const {
  Vec2 c = entity().position();
  Vec2 s = entity().world_scale();
  float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

Vec2 Widget::screen_position() const {
  CanvasFit fit = canvas_fit(screen_width(), screen_height());
  return fit.offset + canvas_position() * fit.scale;
}

bool Widget::shown() const { return enabled() && entity().active() && !entity().destroying(); }

float Widget::effective_alpha() const {
  float a = alpha;
  for (Entity* p = entity().parent(); p; p = p->parent())
    if (Widget* w = p->get<Widget>()) a *= w->alpha;
  return a;
}

namespace {

// Enabled or not, the first widget counts, so disabling it does not change the entity's layer.
Widget* first_widget(const Entity* e) {
  for (auto& c : e->components())
    if (c->is_widget()) return static_cast<Widget*>(c.get());
  return nullptr;
}

int layer_of(const Entity* e) {
  Widget* w = first_widget(e);
  return w ? w->layer : 0;
}

// Appends parents before their children, so children draw over them. An inactive or dying entity
// cuts off its whole subtree, while a disabled widget drops out alone and its children are still
// visited.
void visit(Entity* e, std::vector<Widget*>& out) {
  if (!e->active_self() || e->destroying()) return;
  for (auto& c : e->components())
    if (c->is_widget() && c->enabled()) out.push_back(static_cast<Widget*>(c.get()));
  const auto& kids = e->children();
  bool layered =
      std::any_of(kids.begin(), kids.end(), [](const Entity* c) { return layer_of(c) != 0; });
  // With all layers at 0 the child order already is the draw order, which saves the copy and the
  // sort.
  if (!layered) {
    for (Entity* c : kids) visit(c, out);
    return;
  }
  // Layers rank siblings only, and the stable sort keeps child order among equals: layers 0, -1, 0
  // draw the second child first, then the first and the third.
  std::vector<Entity*> sorted(kids.begin(), kids.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Entity* a, const Entity* b) { return layer_of(a) < layer_of(b); });
  for (Entity* c : sorted) visit(c, out);
}

}  // namespace

std::vector<Widget*> widgets_in_draw_order(World& world) {
  // Only roots with a widget somewhere below draw anything: the others (the shaft and its
  // blocks, most of the world) are not walked.
  std::vector<Entity*> roots;
  for (Component* c : world.widgets()) {
    Entity* r = &c->entity();
    while (r->parent()) r = r->parent();
    // Drops repeats that follow each other directly; the sort and unique below remove the rest.
    if (roots.empty() || roots.back() != r) roots.push_back(r);
  }
  std::sort(roots.begin(), roots.end(),
            [](const Entity* a, const Entity* b) { return a->serial() < b->serial(); });
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  // Must follow the sort by serial and be stable, so that roots on the same layer stay in serial
  // order.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Entity* a, const Entity* b) { return layer_of(a) < layer_of(b); });
  std::vector<Widget*> out;
  for (Entity* r : roots) visit(r, out);
  return out;
}

// ---- button ----

Image* Button::image() const { return entity().get<Image>(); }

bool Button::accepts_press() const {
  Image* img = image();
  return interactable && enabled() && img && img->shown();
}

void Button::click() {
  // Listeners may add or remove listeners, or destroy the button: run a copy.
  auto listeners = on_click;
  for (auto& fn : listeners)
    if (fn) fn();
}

Color Button::tint() const {
  if (!enabled()) return Color::white();
  if (!interactable) return disabled_tint;
  return pressed_ ? pressed_tint : normal_tint;
}

// ---- slider ----

void Slider::set_value(float v) {
  // Clamping comes before the comparison, so setting 1.3 on a slider already at 1 notifies no one.
  // The equality test also ends the recursion when a listener sets the same value again.
  v = clamp01(v);
  if (v == value_) return;
  value_ = v;
  auto listeners = on_value_changed;
  for (auto& fn : listeners)
    if (fn) fn(value_);
}

// ---- pointer routing ----

Vec2 Ui::canvas_to_screen(Vec2 canvas) const {
  CanvasFit fit = canvas_fit(screen_width(), screen_height());
  return fit.offset + canvas * fit.scale;
}

// Inverse of canvas_to_screen. With offset 100 and scale 2, screen x 300 becomes 100, and 50, left
// of the canvas, becomes -25.
Vec2 Ui::screen_to_canvas(Vec2 screen) const {
  CanvasFit fit = canvas_fit(screen_width(), screen_height());
  return (screen - fit.offset) / fit.scale;
}

float Ui::canvas_scale() const { return canvas_fit(screen_width(), screen_height()).scale; }

namespace {
// A button that is not interactable still takes the press here, so it shields whatever lies
// beneath it.
bool takes_presses(const Widget* w) {
  return w->catches_input || w->entity().get<Button>() != nullptr;
}
}  // namespace

Entity* Ui::hit_test(World& world, Vec2 canvas_point) const {
  auto widgets = widgets_in_draw_order(world);
  // Walks the draw order backwards, so the widget drawn last, on top, wins. Widgets that take no
  // presses let the point through.
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    Widget* w = *it;
    if (takes_presses(w) && w->canvas_rect().contains(canvas_point)) return &w->entity();
  }
  return nullptr;
}

Entity* Ui::find_shown(World& world, const std::string& name) const {
  for (Entity* e : world.named(name)) {
    if (!e->active() || e->destroying()) continue;
    for (auto& c : e->components())
      if (c->is_widget() && static_cast<Widget*>(c.get())->shown()) return e;
  }
  return nullptr;
}

void Ui::process_input(World& world) { process_input(world, App::current().input()); }

bool Ui::press_back(World& world) {
  auto widgets = widgets_in_draw_order(world);
  bool shaded = false;
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    Widget* w = *it;
    Entity& e = w->entity();
    Button* b = e.get<Button>();
    // Comparing with the button's image considers each button once, at the place where its image
    // is drawn.
    if (b && b->back && b->accepts_press() && w == b->image()) {
      Rect r = b->image()->canvas_rect();
      // The image's centre must lead back to this button, so a back button covered there by
      // something else is passed over.
      if (press_target(hit_test(world, {r.x + r.w * 0.5f, r.y + r.h * 0.5f})) == &e) {
        if (on_button_click) on_button_click(*b);
        b->click();
        return true;
      }
    }
    if (w->catches_input) {
      Rect r = w->canvas_rect();
      // A widget that catches input over the whole canvas, within half a unit, makes the result
      // true even if no button was clicked. The caller then consumes the key.
      shaded = shaded || (r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= kCanvasWidth - 0.5f &&
                          r.y + r.h >= kCanvasHeight - 0.5f);
    }
  }
  return shaded;
}

// What a press on `hit` acts on: the nearest button at or above it (an icon or caption image
// on a button passes the press up, as a finger on the icon means the button), else `hit`.
Entity* Ui::press_target(Entity* hit) {
  for (Entity* e = hit; e; e = e->parent())
    if (e->get<Button>()) return e;
  return hit;
}

namespace {
void drag_slider(Slider& s, Vec2 canvas_point) {
  Rect r = s.canvas_rect();
  // The handle travels between the ends inset by half its width (its diameter is the height).
  float inset = std::min(r.h * 0.5f, r.w * 0.25f);
  // A slider 200 wide and 20 high has inset 10 and span 180: a point 100 from its left edge gives
  // 0.5, and one closer than 10 is clamped to 0. The inset is at most a quarter of the width, so
  // the test below only stops a slider without width from dividing by zero.
  float span = r.w - 2 * inset;
  if (span <= 0) return;
  s.set_value((canvas_point.x - r.x - inset) / span);
}
}  // namespace

void Ui::process_input(World& world, const Input& input) {
  Vec2 point = screen_to_canvas(input.pointer_position());
  // Cleared only in a frame without pointer activity, so the frame of the release still counts as
  // over the UI.
  if (!input.pointer_held() && !input.pointer_released() && !input.pointer_pressed())
    press_on_ui_ = false;

  if (input.pointer_pressed()) {
    // The keys' pointer drags in the game: a widget where it starts does not take it.
    Entity* hit = input.pointer_from_keys() ? nullptr : press_target(hit_test(world, point));
    if (!input.pointer_from_keys()) {
      focused_ = EntityRef();
      keys_in_use_ = false;
    }
    press_on_ui_ = hit != nullptr;
    selected_ = EntityRef(hit);
    // Unmarks a button still held from an earlier press before the new one is recorded.
    if (Button* old = pressed_ ? pressed_->get<Button>() : nullptr) old->pressed_ = false;
    pressed_ = EntityRef();
    dragging_slider_ = EntityRef();
    if (hit) {
      if (Button* b = hit->get<Button>(); b && b->accepts_press()) {
        b->pressed_ = true;
        pressed_ = EntityRef(hit);
      }
      if (Slider* s = hit->get<Slider>(); s && s->shown()) {
        dragging_slider_ = EntityRef(hit);
        drag_slider(*s, point);
      }
    }
  } else if (input.pointer_held()) {
    // Once caught, the slider follows the pointer even outside its rect.
    if (Entity* e = dragging_slider_.get())
      if (Slider* s = e->get<Slider>(); s && s->shown()) drag_slider(*s, point);
  }

  // Not an else branch: a press and release within one frame must still click.
  if (input.pointer_released()) {
    if (Entity* e = pressed_.get()) {
      Button* b = e->get<Button>();
      if (b) b->pressed_ = false;
      // Like a finger: the click counts only if it lifts over the button it went down on.
      if (b && b->accepts_press() && press_target(hit_test(world, point)) == e) {
        if (on_button_click) on_button_click(*b);
        b->click();
      }
    }
    pressed_ = EntityRef();
    dragging_slider_ = EntityRef();
  }
  pointer_over_ui_ = press_on_ui_;
}

// ---- keys ----

namespace {

constexpr const char* kBackKeys[] = {"Escape", "PadStart", "PadB"};
constexpr const char* kPressKeys[] = {"Return", "Keypad Enter", "Space", "PadA"};

struct Step {
  const char* keys[3];
  Vec2 way;
};
// The order is fixed: navigate_keys uses the index as its direction, derives 0 to 3 from the
// stick, and treats 2 and 3 as left and right on sliders. Canvas y grows downwards, so up is -1.
constexpr Step kSteps[] = {
    {{"Up", "W", "PadUp"}, {0.0f, -1.0f}},
    {{"Down", "S", "PadDown"}, {0.0f, 1.0f}},
    {{"Left", "A", "PadLeft"}, {-1.0f, 0.0f}},
    {{"Right", "D", "PadRight"}, {1.0f, 0.0f}},
};
constexpr float kSliderStep = 0.1f;
// The stick steps the focus once per push past kStickOn; it must come back under kStickOff
// before it steps again.
constexpr float kStickOn = 0.6f, kStickOff = 0.35f;

Rect focus_rect(Entity* e) {
  if (Button* b = e->get<Button>())
    if (Image* img = b->image()) return img->canvas_rect();
  if (Slider* s = e->get<Slider>()) return s->canvas_rect();
  return {};
}

Vec2 centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// Reading order: rows (centres within half a row of each other) top to bottom, then left to
// right.
bool reads_before(Entity* a, Entity* b) {
  const Vec2 ca = centre(focus_rect(a)), cb = centre(focus_rect(b));
  if (std::fabs(ca.y - cb.y) > 24.0f) return ca.y < cb.y;
  return ca.x < cb.x;
}

}  // namespace

bool Ui::reachable(World& world, Entity* e) const {
  if (!e || !e->active() || e->destroying()) return false;
  if (Button* b = e->get<Button>()) {
    if (!b->accepts_press()) return false;
  } else if (Slider* s = e->get<Slider>()) {
    if (!s->shown()) return false;
  } else {
    return false;
  }
  // The control counts as reachable when a press at its centre would land on it, which rules out
  // controls covered there, such as those under a dialog.
  return press_target(hit_test(world, centre(focus_rect(e)))) == e;
}

std::vector<Entity*> Ui::focusable(World& world) const {
  std::vector<Entity*> out;
  for (Widget* w : widgets_in_draw_order(world)) {
    Entity* e = &w->entity();
    Button* b = e->get<Button>();
    // One widget stands for each entity, so a button with several widgets is listed once.
    const bool control = b ? w == b->image() : w == e->get<Slider>();
    if (control && reachable(world, e)) out.push_back(e);
  }
  std::stable_sort(out.begin(), out.end(), reads_before);
  return out;
}

void Ui::process_keys(World& world, bool navigate) {
  process_keys(world, App::current().input(), navigate);
}

void Ui::process_keys(World& world, Input& input, bool navigate) {
  auto use = [&](Button& b) {
    keys_in_use_ = true;
    if (on_button_click) on_button_click(b);
    b.click();
  };
  // Shortcuts first: in the dive the pad's B fires an ability rather than going back.
  std::vector<Widget*> widgets;
  // The draw order is built only when a key went down; otherwise the list is empty and the loop
  // does nothing.
  if (input.any_key_went_down()) widgets = widgets_in_draw_order(world);
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    Button* b = (*it)->entity().get<Button>();
    if (!b || b->shortcuts.empty() || *it != b->image()) continue;
    for (const std::string& k : b->shortcuts) {
      if (!input.key_went_down(k) || !reachable(world, &b->entity())) continue;
      // Consumed before the click, so the back keys below do not act on the same press.
      input.consume_key(k);
      use(*b);
      break;
    }
  }
  for (const char* k : kBackKeys) {
    if (!input.key_went_down(k)) continue;
    keys_in_use_ = true;
    // The key stays unconsumed when nothing was clicked and nothing shades the canvas.
    if (press_back(world)) input.consume_key(k);
  }

  if (!navigate) {
    focused_ = EntityRef();
    // Forgets the stick's last step, so a stick still pushed when navigation returns steps at
    // once.
    stick_step_ = -1;
    return;
  }
  if (navigate_keys(world, input)) keys_in_use_ = true;
  // Runs after the keys, as a click may have hidden the focused control; the focus then falls to
  // the first one in reading order.
  if (Entity* f = focused_.get(); f && !reachable(world, f)) focused_ = EntityRef();
  if (!focused_ && keys_in_use_) {
    auto all = focusable(world);
    if (!all.empty()) focused_ = EntityRef(all.front());
  }
}

// Moves the focus or presses the focused control for this frame's keys; true when a key was
// one of them.
bool Ui::navigate_keys(World& world, Input& input) {
  int way = -1;
  for (int i = 0; i < 4 && way < 0; ++i)
    for (const char* k : kSteps[i].keys)
      if (input.key_went_down(k)) {
        input.consume_key(k);
        way = i;
        break;
      }
  const Vec2 st = input.stick();
  const float sx = std::fabs(st.x), sy = std::fabs(st.y);
  // Between the two thresholds the last step is kept: 0.7 steps, 0.5 and back to 0.7 does not, and
  // below 0.35 the stick is armed again. Swinging to another direction steps without that return.
  if (std::max(sx, sy) < kStickOff) {
    stick_step_ = -1;
  } else if (std::max(sx, sy) >= kStickOn) {
    const int dir = sy >= sx ? (st.y < 0 ? 0 : 1) : (st.x < 0 ? 2 : 3);
    // A direction key wins over the stick, but the push is recorded as used either way.
    if (dir != stick_step_ && way < 0) way = dir;
    stick_step_ = dir;
  }
  const bool tab = input.key_went_down("Tab");
  if (tab) input.consume_key("Tab");
  bool press = false;
  for (const char* k : kPressKeys)
    if (input.key_went_down(k)) {
      input.consume_key(k);
      press = true;
    }
  if (way < 0 && !tab && !press) return false;

  Entity* f = focused_.get();
  if (f && !reachable(world, f)) f = nullptr;
  if (!f) {
    // The first key only shows where the focus is.
    auto all = focusable(world);
    focused_ = EntityRef(all.empty() ? nullptr : all.front());
    return true;
  }
  if (press) {
    if (Button* b = f->get<Button>()) {
      if (on_button_click) on_button_click(*b);
      b->click();
    }
    return true;
  }
  // Left and right change a slider instead of moving the focus; up, down or Tab leave it.
  if (Slider* s = f->get<Slider>(); s && (way == 2 || way == 3)) {
    s->set_value(s->value() + (way == 2 ? -kSliderStep : kSliderStep));
    return true;
  }
  auto all = focusable(world);
  if (tab) {
    // Shift+Tab goes the other way.
    if (input.key_held("Left Shift") || input.key_held("Right Shift"))
      std::reverse(all.begin(), all.end());
    auto it = std::find(all.begin(), all.end(), f);
    // Tab wraps from the last control to the first; after the reversal, from the first to the
    // last.
    if (it != all.end() && ++it != all.end())
      focused_ = EntityRef(*it);
    else if (!all.empty())
      focused_ = EntityRef(all.front());
    return true;
  }
  // The nearest control that way, a step off the line counting double.
  const Vec2 from = centre(focus_rect(f));
  const Vec2 d = kSteps[way].way;
  Entity* best = nullptr;
  float best_score = 0.0f;
  for (Entity* e : all) {
    if (e == f) continue;
    const Vec2 delta = centre(focus_rect(e)) - from;
    const float along = delta.x * d.x + delta.y * d.y;
    // Controls behind or level with the focused one are no candidates.
    if (along <= 1.0f) continue;
    const float across = std::fabs(delta.x * d.y - delta.y * d.x);
    // Going right, a control 100 away in line scores 100, while one 60 along and 30 off the line
    // scores 120 and loses. On a tie the earlier in reading order stays.
    const float score = along + 2.0f * across;
    if (!best || score < best_score) {
      best = e;
      best_score = score;
    }
  }
  if (best) focused_ = EntityRef(best);
  return true;
}

}  // namespace host
