// Overlays of the local game-services platform. They use the platform's own neutral look, not
// the game's, the way a real platform's screens sit on top of a game.
#include "host/services_screens.h"

#include <algorithm>
#include <ctime>

#include "host/task.h"
#include "host/ui.h"

namespace host::services_screens {
namespace {

constexpr Color kShade = Color::hex(0x05070a, 0.82f);
constexpr Color kWindow = Color::hex(0x1e2630);
constexpr Color kRow = Color::hex(0x27313d);
constexpr Color kHighlight = Color::hex(0x2f8f83);
constexpr Color kAccent = Color::hex(0x4fd1c5);
constexpr Color kGold = Color::hex(0xf5c542);
constexpr Color kLocked = Color::hex(0x55606c);
constexpr Color kTextMain = Color::hex(0xf1f5f9);
constexpr Color kTextSoft = Color::hex(0x9aa7b4);

constexpr float kWindowW = 980.0f;
constexpr float kWindowH = 1700.0f;

Image& image(World& w, Entity& parent, const std::string& name, Vec2 pos, Vec2 size, Color c,
             float radius = 0.0f) {
  Entity& e = w.create(name, &parent);
  e.set_local_position(pos);
  auto& img = e.add<Image>();
  img.size = size;
  img.color = c;
  img.corner_radius = radius;
  img.catches_input = false;
  return img;
}

Label& label(World& w, Entity& parent, const std::string& name, Vec2 pos, Vec2 size,
             const std::string& text, float font, Color c, Align align = Align::Center,
             bool bold = false) {
  Entity& e = w.create(name, &parent);
  e.set_local_position(pos);
  auto& l = e.add<Label>();
  l.size = size;
  l.text = text;
  l.font_size = font;
  l.color = c;
  l.align = align;
  l.bold = bold;
  l.outline = false;
  return l;
}

std::string date_text(int64_t ms) {
  std::time_t t = std::time_t(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// Shade, window, platform strip, title and the close button; returns the window.
Entity& frame(World& w, Entity*& root_out, const std::string& title) {
  Entity& root = w.create("PlatformOverlay");
  root.set_local_position({kCanvasWidth / 2, kCanvasHeight / 2});
  auto& shade = root.add<Image>();
  shade.size = {kCanvasWidth, kCanvasHeight};
  shade.color = kShade;
  shade.catches_input = true;  // nothing of the game behind it can be pressed
  root_out = &root;

  Entity& window = image(w, root, "PlatformWindow", {0, 0}, {kWindowW, kWindowH}, kWindow, 28)
                       .entity();
  const float top = -kWindowH / 2;
  image(w, window, "PlatformStrip", {0, top + 40}, {kWindowW, 80}, kAccent.with_alpha(0.18f), 0);
  label(w, window, "PlatformName", {0, top + 40}, {kWindowW - 60, 60}, "Local Game Services", 30,
        kAccent);
  label(w, window, "PlatformTitle", {0, top + 140}, {kWindowW - 60, 90}, title, 62, kTextMain,
        Align::Center, true);

  EntityRef root_ref(&root);
  Image& close = image(w, window, "PlatformClose", {0, kWindowH / 2 - 90}, {420, 110}, kAccent, 55);
  close.catches_input = true;
  auto& button = close.entity().add<Button>();
  button.back = true;
  button.add_listener([root_ref] {
    if (Entity* r = root_ref.get()) r->destroy();
  });
  label(w, close.entity(), "PlatformCloseText", {0, 0}, {400, 100}, "Close", 46,
        Color::hex(0x0b1a1e), Align::Center, true);
  return window;
}

}  // namespace

Entity& leaderboard(World& w, const std::string& title, const std::vector<BoardRow>& rows) {
  Entity* root = nullptr;
  w.build([&] {
    Entity& window = frame(w, root, title);
    const float first = -kWindowH / 2 + 270;
    const float step = 118;
    const size_t shown = std::min<size_t>(rows.size(), 10);
    for (size_t k = 0; k < shown; ++k) {
      const BoardRow& r = rows[k];
      float y = first + step * float(k);
      Entity& row = image(w, window, "PlatformRow" + std::to_string(k), {0, y}, {kWindowW - 80, 100},
                          r.local ? kHighlight : kRow, 18)
                        .entity();
      Color medal = k == 0 ? kGold : k == 1 ? Color::hex(0xc0c7cf) : k == 2 ? Color::hex(0xcd7f32)
                                                                          : kTextSoft;
      label(w, row, "Rank", {-380, 0}, {100, 90}, std::to_string(k + 1), 48, medal, Align::Center,
            true);
      label(w, row, "Player", {-60, 0}, {500, 90}, r.player + (r.local ? "  (you)" : ""), 44,
            kTextMain, Align::Left, r.local);
      label(w, row, "Score", {330, 0}, {220, 90}, std::to_string(r.score) + "%", 46,
            r.local ? kTextMain : kGold, Align::Right, true);
    }
    if (rows.empty())
      label(w, window, "PlatformEmpty", {0, 0}, {kWindowW - 80, 90}, "No scores yet", 44, kTextSoft);
  });
  return *root;
}

Entity& achievements(World& w, const std::vector<AchievementRow>& rows) {
  Entity* root = nullptr;
  w.build([&] {
    int unlocked = 0;
    for (const auto& r : rows) unlocked += r.unlocked_at_ms ? 1 : 0;
    Entity& window = frame(w, root, "Achievements");
    label(w, window, "PlatformCount", {0, -kWindowH / 2 + 205}, {kWindowW - 60, 50},
          std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked", 32,
          kTextSoft);
    const float first = -kWindowH / 2 + 275;
    const float step = 63;
    for (size_t k = 0; k < rows.size(); ++k) {
      const AchievementRow& r = rows[k];
      const bool open = r.unlocked_at_ms.has_value();
      float y = first + step * float(k);
      Entity& row = image(w, window, "PlatformAchievement" + std::to_string(k), {0, y},
                          {kWindowW - 60, 58}, open ? kRow : kRow.with_alpha(0.55f), 12)
                        .entity();
      Image& icon = image(w, row, "Icon", {-420, 0}, {44, 44}, open ? kGold : kLocked, 22);
      if (!open) image(w, icon.entity(), "Lock", {0, 4}, {18, 14}, kWindow, 3);
      label(w, row, "Title", {-110, -12}, {560, 32}, r.title, 28, open ? kTextMain : kTextSoft,
            Align::Left, true);
      label(w, row, "Description", {-110, 15}, {560, 26}, r.description, 21, kTextSoft,
            Align::Left);
      label(w, row, "State", {340, 0}, {220, 40}, open ? date_text(*r.unlocked_at_ms) : "Locked",
            24, open ? kAccent : kLocked, Align::Right, open);
    }
  });
  return *root;
}

namespace {
// Lives as long as the toast shows, in real time, so a paused game still sees it go.
class ToastLife : public Component {
 public:
  void OnStartup() override { start_task(Run()); }

 private:
  Task Run() {
    co_await WaitRealSeconds{3.0f};
    entity().destroy();
  }
};
}  // namespace

Entity& unlock_toast(World& w, const std::string& title) {
  Entity& root = w.create("PlatformToast");
  root.set_local_position({kCanvasWidth / 2, 260});
  auto& panel = root.add<Image>();
  panel.size = {900, 150};
  panel.color = kWindow.with_alpha(0.95f);
  panel.corner_radius = 24;
  panel.catches_input = false;
  panel.layer = 950;
  image(w, root, "PlatformToastEdge", {-410, 0}, {16, 110}, kGold, 8);
  label(w, root, "PlatformToastHead", {20, -30}, {800, 50}, "Achievement unlocked", 32, kGold);
  label(w, root, "PlatformToastTitle", {20, 25}, {800, 60}, title, 44, kTextMain, Align::Center,
        true);
  root.add<ToastLife>();
  root.keep_across_loads();
  return root;
}

}  // namespace host::services_screens
