// Overlays of the local game-services platform. They use the platform's own neutral look, not
// the game's, the way a real platform's screens sit on top of a game.
#include "host/services_screens.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "host/task.h"
#include "host/ui.h"
#include "host/ui_build.h"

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

// Only the screens' buttons catch input.
Image& image(World& w, Entity& parent, const std::string& name, Vec2 pos, Vec2 size, Color c,
             float radius = 0.0f) {
  Image& img = build::Panel(w, name, &parent, pos, size, c, radius);
  img.catches_input = false;
  return img;
}

Label& label(World& w, Entity& parent, const std::string& name, Vec2 pos, Vec2 size,
             const std::string& text, float font, Color c, Align align = Align::Center,
             bool bold = false) {
  Label& l = build::Text(w, name, &parent, pos, size, text, font, c, align);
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
  label(w, window, "PlatformName", {0, top + 40}, {kWindowW - 60, 60}, "Local Game Services", 36,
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
            kTextMain, Align::Left, r.local)
          .verbatim = r.player.size();  // a name is no text to translate
      label(w, row, "Score", {330, 0}, {220, 90}, std::to_string(r.score) + "%", 46,
            r.local ? kTextMain : kGold, Align::Right, true);
    }
    if (rows.empty())
      label(w, window, "PlatformEmpty", {0, 0}, {kWindowW - 80, 90}, "No scores yet", 44, kTextSoft);
  });
  return *root;
}

// Ten rows a page, at sizes that stay readable on a small screen; the arrows turn the pages.
Entity& achievements(World& w, const std::vector<AchievementRow>& rows) {
  Entity* root = nullptr;
  w.build([&] {
    int unlocked = 0;
    for (const auto& r : rows) unlocked += r.unlocked_at_ms ? 1 : 0;
    Entity& window = frame(w, root, "Achievements");
    label(w, window, "PlatformCount", {0, -kWindowH / 2 + 205}, {kWindowW - 60, 50},
          std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked", 36,
          kTextSoft);
    constexpr size_t kPerPage = 10;
    const float first = -kWindowH / 2 + 305;
    const float step = 112;
    const size_t pages = std::max<size_t>(1, (rows.size() + kPerPage - 1) / kPerPage);
    std::vector<EntityRef> page_refs;
    for (size_t p = 0; p < pages; ++p) {
      Entity& page = w.create("PlatformPage" + std::to_string(p), &window);
      page.set_active(p == 0);
      page_refs.emplace_back(&page);
      for (size_t k = p * kPerPage; k < std::min(rows.size(), (p + 1) * kPerPage); ++k) {
        const AchievementRow& r = rows[k];
        const bool open = r.unlocked_at_ms.has_value();
        float y = first + step * float(k - p * kPerPage);
        Entity& row = image(w, page, "PlatformAchievement" + std::to_string(k), {0, y},
                            {kWindowW - 60, 100}, open ? kRow : kRow.with_alpha(0.55f), 16)
                          .entity();
        Image& icon = image(w, row, "Icon", {-415, 0}, {64, 64}, open ? kGold : kLocked, 32);
        if (!open) image(w, icon.entity(), "Lock", {0, 6}, {26, 20}, kWindow, 4);
        label(w, row, "Title", {-100, -20}, {560, 46}, r.title, 40, open ? kTextMain : kTextSoft,
              Align::Left, true);
        label(w, row, "Description", {-100, 24}, {560, 40}, r.description, 32, kTextSoft,
              Align::Left);
        label(w, row, "State", {345, 0}, {210, 50}, open ? date_text(*r.unlocked_at_ms) : "Locked",
              32, open ? kAccent : kLocked, Align::Right, open);
      }
    }
    if (pages < 2) return;
    // The page turner, between the list and the close button.
    auto current = std::make_shared<size_t>(0);
    const float y = kWindowH / 2 - 215;
    Label& where = label(w, window, "PlatformPageText", {0, y}, {300, 70}, "", 40, kTextSoft);
    EntityRef where_ref(&where.entity());
    auto show = [page_refs, current, where_ref, pages](std::vector<EntityRef>* arrow_refs) {
      for (size_t p = 0; p < page_refs.size(); ++p)
        if (Entity* e = page_refs[p].get()) e->set_active(p == *current);
      if (Entity* e = where_ref.get())
        e->get<Label>()->text = std::to_string(*current + 1) + " / " + std::to_string(pages);
      if (arrow_refs && arrow_refs->size() == 2) {
        if (Entity* e = (*arrow_refs)[0].get()) e->get<Button>()->interactable = *current > 0;
        if (Entity* e = (*arrow_refs)[1].get())
          e->get<Button>()->interactable = *current + 1 < pages;
      }
    };
    auto arrow_refs = std::make_shared<std::vector<EntityRef>>();
    for (int dir : {-1, 1}) {
      Image& b = image(w, window, dir < 0 ? "PlatformPrev" : "PlatformNext",
                       {dir * 260.0f, y}, {180, 90}, kRow, 45);
      b.catches_input = true;
      auto& button = b.entity().add<Button>();
      button.add_listener([show, current, dir, pages, arrow_refs] {
        if (dir < 0 && *current > 0) --*current;
        if (dir > 0 && *current + 1 < pages) ++*current;
        show(arrow_refs.get());
      });
      label(w, b.entity(), "Arrow", {0, 0}, {160, 80}, dir < 0 ? "<" : ">", 52, kAccent,
            Align::Center, true);
      arrow_refs->emplace_back(&b.entity());
    }
    show(arrow_refs.get());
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
  // Low on the screen: the top holds the game's counters, and a dive's pickaxe rides high.
  root.set_local_position({kCanvasWidth / 2, 1340});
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
