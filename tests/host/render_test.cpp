// Offscreen drawing read back from PNG: sizes, projection, draw order, visibility, texture
// updates and scrolling, image fills, text; plus the camera mapping and particles.
#include "host/render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "host/app.h"
#include "host/comfort.h"
#include "host/i18n.h"
#include "host/ui.h"
#include "host/world.h"
#include "scenes/scenes.h"

namespace host {
namespace {

constexpr uint32_t kBackground = 0x102030;

// A drawn frame read back through the PNG writer, as `pickfall shot` produces it.
class Shot {
 public:
  Shot(Renderer& r, World& w) {
    r.draw(w);
    auto path = std::filesystem::temp_directory_path() /
                ("pickfall_render_test_" + std::to_string(::getpid()) + ".png");
    std::string err;
    EXPECT_TRUE(r.save_png(path.string(), &err)) << err;
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    EXPECT_NE(raw, nullptr) << IMG_GetError();
    if (raw) {
      s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
    std::filesystem::remove(path);
  }
  ~Shot() {
    if (s_) SDL_FreeSurface(s_);
  }
  int w() const { return s_ ? s_->w : 0; }
  int h() const { return s_ ? s_->h : 0; }
  // 0xRRGGBB at a pixel.
  uint32_t rgb(int x, int y) const {
    const uint8_t* p = static_cast<const uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
  size_t distinct_colours() const {
    std::set<uint32_t> seen;
    for (int y = 0; y < h(); y += 2)
      for (int x = 0; x < w(); x += 2) seen.insert(rgb(x, y));
    return seen.size();
  }

 private:
  SDL_Surface* s_ = nullptr;
};

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : app_(AppOptions{}), world_(app_.world()) {
    Entity& cam_e = world_.create("Camera");
    camera_ = &cam_e.add<Camera>();
    camera_->ortho_size = 5.0f;  // 10 units tall
    camera_->background = Color::hex(kBackground);
  }

  std::unique_ptr<Renderer> offscreen(int w = 270, int h = 480) {
    std::string err;
    auto r = make_offscreen_renderer(w, h, &err);
    EXPECT_NE(r, nullptr) << err;
    return r;
  }

  Sprite& sprite(const std::string& name, Vec2 at, uint32_t rgb, Vec2 size = {2, 2}) {
    Entity& e = world_.create(name);
    e.set_position(at);
    Sprite& s = e.add<Sprite>();
    s.color = Color::hex(rgb);
    s.size = size;
    return s;
  }

  Image& image(const std::string& name, Vec2 centre, Vec2 size, uint32_t rgb,
               Entity* parent = nullptr) {
    Entity& e = world_.create(name, parent);
    e.set_local_position(centre);
    Image& img = e.add<Image>();
    img.size = size;
    img.color = Color::hex(rgb);
    return img;
  }

  App app_;
  World& world_;
  Camera* camera_ = nullptr;
};

TEST_F(RenderTest, ShotHasTheSizeAskedAndShowsWorldAndCanvas) {
  sprite("Red", {0, 0}, 0xff0000);
  image("Blue", {270, 480}, {200, 200}, 0x0000ff);  // upper-left quarter of the canvas
  Entity& text = world_.create("Title");
  text.set_local_position({540, 1700});
  Label& label = text.add<Label>();
  label.size = {1000, 200};
  label.text = "Pickfall";
  label.font_size = 120;

  struct Case {
    int w, h;
  };
  for (Case c : {Case{270, 480}, Case{540, 960}, Case{640, 480}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto r = offscreen(c.w, c.h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width(), c.w);
    EXPECT_EQ(r->height(), c.h);
    Shot shot(*r, world_);
    ASSERT_EQ(shot.w(), c.w);
    ASSERT_EQ(shot.h(), c.h);
    EXPECT_GE(shot.distinct_colours(), 4u) << "background, sprite, image and text";
    EXPECT_EQ(shot.rgb(c.w / 2, c.h / 2), 0xff0000u) << "the camera looks at the red sprite";
    CanvasFit fit = canvas_fit(c.w, c.h);
    EXPECT_EQ(shot.rgb(int(fit.offset.x + 270 * fit.scale), int(fit.offset.y + 480 * fit.scale)),
              0x0000ffu);
    EXPECT_EQ(shot.rgb(2, 2), kBackground);
  }
}

TEST_F(RenderTest, SpritesDrawByOrderThenCreation) {
  Sprite& top = sprite("Top", {0, 0}, 0x00ff00);
  top.order = 3;
  sprite("Below", {0, 0}, 0xff0000);
  sprite("Later", {2, 0}, 0xff0000);
  sprite("Latest", {2, 0}, 0x0000ff);  // same order: the later one wins
  auto r = offscreen();
  Shot shot(*r, world_);
  float ppu = 480 / 10.0f;
  EXPECT_EQ(shot.rgb(135, 240), 0x00ff00u);
  EXPECT_EQ(shot.rgb(int(135 + 2 * ppu), 240), 0x0000ffu);
}

TEST_F(RenderTest, HiddenThingsAreNotDrawn) {
  sprite("Switched", {-2, 2}, 0xff0000).visible = false;
  sprite("Inactive", {2, 2}, 0xff0000).entity().set_active(false);
  sprite("Disabled", {-2, -2}, 0xff0000).set_enabled(false);
  Image& faded = image("Faded", {540, 960}, {600, 600}, 0x000000);
  faded.alpha = 0.0f;
  image("Child", {0, 0}, {400, 400}, 0xffffff, &faded.entity());  // parent alpha hides it
  Image& half = image("Half", {540, 1700}, {200, 200}, 0xffffff);
  half.alpha = 0.5f;
  auto r = offscreen();
  Shot shot(*r, world_);
  float ppu = 48.0f;
  for (auto [x, y] : {std::pair{-2, 2}, {2, 2}, {-2, -2}})
    EXPECT_EQ(shot.rgb(int(135 + x * ppu), int(240 - y * ppu)), kBackground) << x << "," << y;
  EXPECT_EQ(shot.rgb(135, 240), kBackground);
  uint32_t blend = shot.rgb(135, 425);  // half white over the background
  EXPECT_NEAR(int(blend >> 16), (0x10 + 0xff) / 2, 2);
}

TEST_F(RenderTest, EditedTexturesAreUploadedAgainAfterAVersionBump) {
  auto tex = Texture::make(4, 4, 0xff0000ff);
  sprite("Tex", {0, 0}, 0xffffff).texture = tex;
  auto r = offscreen();
  EXPECT_EQ(Shot(*r, world_).rgb(135, 240), 0xff0000u);
  std::fill(tex->pixels.begin(), tex->pixels.end(), 0x00ff00ffu);
  ++tex->version;
  EXPECT_EQ(Shot(*r, world_).rgb(135, 240), 0x00ff00u);
}

// Opaque textures skip blending; translucent tints and texels must still blend.
TEST_F(RenderTest, TranslucentTintsAndTexelsBlendOverTheBackground) {
  auto solid = Texture::make(4, 4, 0xffffffff);
  Sprite& tinted = sprite("Tinted", {-2, 0}, 0xffffff);
  tinted.texture = solid;
  tinted.color.a = 0.5f;
  auto holed = Texture::make(2, 1, 0xffffffff);
  holed->at(0, 0) = 0xffffff00;  // left texel clear
  sprite("Holed", {2, 0}, 0xffffff).texture = holed;
  sprite("Opaque", {0, 3}, 0x000000);  // an opaque flat quad, then a translucent turned one
  Sprite& turned = sprite("Turned", {0, -3}, 0xffffff);
  turned.color.a = 0.5f;
  turned.entity().set_rotation(30);
  auto r = offscreen();
  {
    Shot shot(*r, world_);
    EXPECT_NEAR(int(shot.rgb(39, 240) >> 16), (0x10 + 0xff) / 2, 2);
    EXPECT_EQ(shot.rgb(210, 240), kBackground);
    EXPECT_EQ(shot.rgb(250, 240), 0xffffffu);
    EXPECT_EQ(shot.rgb(135, 96), 0x000000u);
    EXPECT_NEAR(int(shot.rgb(135, 384) >> 16), (0x10 + 0xff) / 2, 2);
  }
  std::fill(solid->pixels.begin(), solid->pixels.end(), 0xffffff00u);  // edited to clear
  ++solid->version;
  tinted.color.a = 1.0f;
  EXPECT_EQ(Shot(*r, world_).rgb(39, 240), kBackground);
}

// A tint held over frames is drawn from a tinted copy: within two levels of modulating each
// frame, and never stale once the tint or the texture changes.
TEST_F(RenderTest, SteadyTintsLookAsModulatedAndFollowChanges) {
  auto tex = Texture::make(16, 16, 0xffffffff);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      tex->at(x, y) = uint32_t(x * 16) << 24 | uint32_t(y * 16) << 16 | 0x80u << 8 |
                      uint32_t(x < 8 ? 255 : 40 + y * 12);
  Sprite& s = sprite("Tinted", {0, 0}, 0xc08040, {6, 6});
  s.texture = tex;
  s.color.a = 0.7f;
  auto r = offscreen();
  Shot first(*r, world_);  // first frame: modulated as drawn
  for (int i = 0; i < 4; ++i) r->draw(world_);
  Shot steady(*r, world_);
  int worst = 0;
  for (int y = 0; y < first.h(); ++y)
    for (int x = 0; x < first.w(); ++x)
      for (int sh : {0, 8, 16})
        worst = std::max(worst, std::abs(int(first.rgb(x, y) >> sh & 0xff) -
                                         int(steady.rgb(x, y) >> sh & 0xff)));
  EXPECT_LE(worst, 2);
  EXPECT_NE(steady.rgb(135, 240), kBackground);

  s.color = Color::hex(0x0000ff);  // a new tint shows at once
  EXPECT_EQ(Shot(*r, world_).rgb(100, 240) & 0xffff00u, 0u);
  for (int i = 0; i < 4; ++i) r->draw(world_);
  std::fill(tex->pixels.begin(), tex->pixels.end(), 0xffffff00u);  // edited to clear
  ++tex->version;
  EXPECT_EQ(Shot(*r, world_).rgb(135, 240), kBackground);
}

TEST_F(RenderTest, RepeatingTextureScrollsWithItsOffset) {
  // Left half red, right half green, repeating.
  auto tex = Texture::make(2, 1, 0xff0000ff);
  tex->at(1, 0) = 0x00ff00ff;
  tex->repeat = true;
  Sprite& s = sprite("Backdrop", {0, 0}, 0xffffff, {4, 4});  // x 39..231 on screen
  s.texture = tex;
  s.texture_offset = {0.001f, 0.0f};
  auto r = offscreen();
  {
    Shot shot(*r, world_);
    EXPECT_EQ(shot.rgb(60, 240), 0xff0000u);
    EXPECT_EQ(shot.rgb(210, 240), 0x00ff00u);
  }
  s.texture_offset = {0.5f, 0.0f};  // half a repeat: the colours swap sides
  {
    Shot shot(*r, world_);
    EXPECT_EQ(shot.rgb(60, 240), 0x00ff00u);
    EXPECT_EQ(shot.rgb(210, 240), 0xff0000u);
  }
  s.texture_tiling = {2.0f, 1.0f};  // two repeats across
  {
    Shot shot(*r, world_);
    EXPECT_EQ(shot.rgb(60, 240), 0x00ff00u);
    EXPECT_EQ(shot.rgb(100, 240), 0xff0000u);
    EXPECT_EQ(shot.rgb(160, 240), 0x00ff00u);
  }
}

// A tiled sprite is drawn from its small texture, yet shows exactly what SDL shows when the
// repeats are laid out and enlarged into one big texture and that is stretched over the
// sprite: the reference here does just that, by hand.
TEST_F(RenderTest, TiledSpritesMatchTheEnlargedLayoutPixelForPixel) {
  constexpr int kW = 270, kH = 480;
  auto make = [](bool holes) {
    auto t = Texture::make(7, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        uint32_t v = uint32_t(x * 37 + y * 91) & 0xff;
        t->at(x, y) = (v << 24) | ((255 - v) << 16) | (uint32_t(x * 40) << 8) |
                      (holes && (x + y) % 3 == 0 ? 0x60u : 0xffu);
      }
    t->repeat = true;
    return t;
  };
  auto solid = make(false), holed = make(true);
  struct Case {
    const char* what;
    Vec2 at, size, offset, tiling;
    Color tint;
    std::shared_ptr<Texture> tex;
  } cases[] = {
      {"past every edge, tinted (the menu's cave)", {0.3f, -0.2f}, {60, 60}, {0.37f, 0.81f},
       {10, 10}, Color::hex(0x5a4a6e), solid},
      {"past the edges, tinted (the shaft's wall)", {0, 0.1f}, {16, 44}, {0, 0.93f}, {4, 11},
       Color::hex(0x8aa0c8), solid},
      {"on screen, untinted", {0.31f, -0.27f}, {3, 4}, {0.25f, 0.6f}, {3, 4}, Color::white(),
       solid},
      {"on screen, tinted", {-0.4f, 0.55f}, {2.6f, 3.3f}, {0.9f, 0.05f}, {2.5f, 1.5f},
       Color::hex(0x9fc06a), solid},
      {"past the edges, see-through texels", {0.1f, 0}, {9, 14}, {0.5f, 0.5f}, {2, 3},
       Color::hex(0xd0d0ff), holed},
      {"past the edges, faded", {0, 0}, {8, 12}, {0.2f, 0.3f}, {3, 3},
       Color::hex(0xffc080, 0.5f), solid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World& w = world_;
    Entity& e = w.create("Tiled");
    e.set_position(c.at);
    Sprite& s = e.add<Sprite>();
    s.texture = c.tex;
    s.size = c.size;
    s.texture_offset = c.offset;
    s.texture_tiling = c.tiling;
    s.color = c.tint;
    auto r = offscreen(kW, kH);
    Shot shot(*r, w);

    // The reference: the enlarged layout, stretched by SDL's software renderer.
    const Texture& t = *c.tex;
    float ppu = kH / (2.0f * camera_->ortho_size);
    float U0 = c.offset.x - std::floor(c.offset.x), V0 = c.offset.y - std::floor(c.offset.y);
    int nx = int(std::ceil(U0 + c.tiling.x)), ny = int(std::ceil(V0 + c.tiling.y));
    int k = std::clamp(int(std::ceil(c.size.y * ppu / (c.tiling.y * t.height))), 1, 16);
    int lw = t.width * k * nx, lh = t.height * k * ny;
    std::vector<uint32_t> big(size_t(lw) * lh);
    for (int y = 0; y < lh; ++y)
      for (int x = 0; x < lw; ++x) {
        uint32_t p = t.at((x / k) % t.width, (y / k) % t.height);
        big[size_t(y) * lw + x] = (p >> 8) | (p << 24);
      }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(out);
    SDL_SetRenderDrawColor(sw, 0x10, 0x20, 0x30, 255);
    SDL_RenderClear(sw);
    SDL_Texture* tex =
        SDL_CreateTexture(sw, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, lw, lh);
    SDL_UpdateTexture(tex, nullptr, big.data(), lw * 4);
    auto b = [](float v) { return Uint8(std::lround(clamp01(v) * 255.0f)); };
    SDL_SetTextureColorMod(tex, b(c.tint.r), b(c.tint.g), b(c.tint.b));
    SDL_SetTextureAlphaMod(tex, b(c.tint.a));
    SDL_SetTextureBlendMode(tex, c.tex == solid && c.tint.a >= 1 ? SDL_BLENDMODE_NONE
                                                                 : SDL_BLENDMODE_BLEND);
    SDL_Rect src{int(std::lround(U0 / nx * lw)),
                 int(std::lround((1.0f - (V0 + c.tiling.y) / ny) * lh)), 0, 0};
    src.w = int(std::lround((U0 + c.tiling.x) / nx * lw)) - src.x;
    src.h = int(std::lround((1.0f - V0 / ny) * lh)) - src.y;
    Vec2 centre = camera_->world_to_screen(c.at, kW, kH);
    float dw = c.size.x * ppu, dh = c.size.y * ppu;
    SDL_FRect dst{centre.x - dw * 0.5f, centre.y - dh * 0.5f, dw, dh};
    SDL_RenderCopyF(sw, tex, &src, &dst);
    SDL_RenderFlush(sw);

    int differ = 0, worst = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint32_t want = static_cast<const uint32_t*>(out->pixels)[size_t(y) * (out->pitch / 4) + x];
        uint32_t got = shot.rgb(x, y);
        int d = 0;
        for (int sh : {0, 8, 16})
          d = std::max(d, std::abs(int((want >> sh) & 0xff) - int((got >> sh) & 0xff)));
        differ += d != 0;
        worst = std::max(worst, d);
      }
    EXPECT_EQ(differ, 0) << "pixels differ, by up to " << worst << " levels";
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(out);
    s.visible = false;  // out of the next case
  }
}

TEST_F(RenderTest, ImageFillsCutTheImage) {
  struct Case {
    FillMethod fill;
    float amount;
    std::pair<int, int> filled, empty;  // canvas points inside a 400x400 image at 540,960
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0.5f, {400, 960}, {680, 960}},
      {FillMethod::Vertical, 0.25f, {540, 1130}, {540, 900}},
      {FillMethod::Radial, 0.25f, {640, 860}, {440, 1060}},
      {FillMethod::Radial, 0.75f, {440, 1060}, {440, 860}},
      {FillMethod::Horizontal, 0.0f, {0, 0}, {540, 960}},
  };
  for (const Case& c : cases) {
    Image& img = image("Bar", {540, 960}, {400, 400}, 0xffffff);
    img.fill = c.fill;
    img.set_fill_amount(c.amount);
    auto r = offscreen(540, 960);
    Shot shot(*r, world_);
    if (c.filled.first > 0) {
      EXPECT_EQ(shot.rgb(c.filled.first / 2, c.filled.second / 2), 0xffffffu)
          << int(c.fill) << " " << c.amount;
    }
    EXPECT_EQ(shot.rgb(c.empty.first / 2, c.empty.second / 2), kBackground)
        << int(c.fill) << " " << c.amount;
    img.entity().destroy();
    world_.frame();
  }
}

TEST_F(RenderTest, LabelsDrawTextInTheirRect) {
  Entity& e = world_.create("Score");
  e.set_local_position({540, 960});
  Label& label = e.add<Label>();
  label.size = {1000, 300};
  label.text = "12345";
  label.font_size = 160;
  label.color = Color::hex(0xffff00);
  auto r = offscreen(540, 960);
  Shot shot(*r, world_);
  int yellow = 0, outside = 0;
  for (int y = 0; y < 960; y += 2)
    for (int x = 0; x < 540; x += 2) {
      bool in = x >= 20 && x < 520 && y >= 405 && y < 555;
      uint32_t c = shot.rgb(x, y);
      if (c == 0xffff00u) (in ? yellow : outside)++;
    }
  EXPECT_GT(yellow, 200);
  EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, LabelsAlignAndWrapInsideTheirRect) {
  // A 800x400 label at the canvas centre: screen x 70..470, y 380..580 at 540x960.
  struct Case {
    Align align;
    bool wrap;
    int min_x_lo, min_x_hi, max_x_lo, max_x_hi;  // where the text's ink starts and ends
    int rows;                                    // separate bands of ink, top to bottom
  };
  const Case cases[] = {
      {Align::Left, false, 70, 80, 100, 300, 1},
      {Align::Right, false, 240, 440, 460, 471, 1},
      {Align::Center, false, 120, 260, 280, 420, 1},
      {Align::Center, true, 70, 270, 270, 471, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.align) * 10 + c.wrap);
    Entity& e = world_.create("Caption");
    e.set_local_position({540, 960});
    Label& label = e.add<Label>();
    label.size = {800, 400};
    label.text = c.wrap ? "Free with ad and more" : "Free";
    label.font_size = c.wrap ? 110 : 80;
    label.align = c.align;
    label.wrap = c.wrap;
    label.outline = false;
    label.color = Color::hex(0xffff00);
    auto r = offscreen(540, 960);
    Shot shot(*r, world_);
    int min_x = 540, max_x = -1, rows = 0;
    bool in_row = false;
    for (int y = 0; y < 960; ++y) {
      bool ink = false;
      for (int x = 0; x < 540; ++x)
        if (shot.rgb(x, y) == 0xffff00u) {
          ink = true;
          min_x = std::min(min_x, x);
          max_x = std::max(max_x, x);
        }
      if (ink && !in_row) ++rows;
      in_row = ink;
    }
    EXPECT_GE(min_x, c.min_x_lo);
    EXPECT_LE(min_x, c.min_x_hi);
    EXPECT_GE(max_x, c.max_x_lo);
    EXPECT_LE(max_x, c.max_x_hi);
    EXPECT_EQ(rows, c.rows);
    e.destroy();
    world_.frame();
  }
}

// In Spanish a label draws its text's translation, exactly as a label holding the translation
// draws in English; one that would run past its box is drawn smaller, inside it.
TEST_F(RenderTest, LabelsDrawTheirTranslationAndShrinkOneThatWouldRunOver) {
  auto draw = [&](const std::string& text, const std::string& language, float width) {
    EXPECT_EQ(i18n::use_language(language, {PICKFALL_LOCALE_BUILD_DIR}), language);
    Entity& e = world_.create("Caption");
    e.set_local_position({540, 960});
    Label& label = e.add<Label>();
    label.size = {width, 200};
    label.text = text;
    label.font_size = 80;
    label.outline = false;
    label.color = Color::hex(0xffff00);
    auto r = offscreen(540, 960);
    auto shot = std::make_unique<Shot>(*r, world_);
    e.destroy();
    world_.frame();
    return shot;
  };
  auto ink_x = [](const Shot& s) {
    int lo = s.w(), hi = -1;
    for (int y = 0; y < s.h(); ++y)
      for (int x = 0; x < s.w(); ++x)
        if (s.rgb(x, y) == 0xffff00u) lo = std::min(lo, x), hi = std::max(hi, x);
    return std::pair{lo, hi};
  };
  {
    auto spanish = draw("PLAY", "es", 1000);
    auto english = draw("JUGAR", "en", 1000);
    int differ = 0;
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 540; ++x) differ += spanish->rgb(x, y) != english->rgb(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_LT(ink_x(*spanish).first, ink_x(*spanish).second) << "something was drawn";
  }
  // An 800-pixel box (screen x 70..470): the English fits, its translation at 80 px would not.
  const auto english = ink_x(*draw("DELETE ALL DATA", "en", 800));
  const auto spanish = ink_x(*draw("DELETE ALL DATA", "es", 800));
  const auto unshrunk = ink_x(*draw("BORRAR TODOS LOS DATOS", "en", 800));
  EXPECT_GE(english.first, 70);
  EXPECT_LE(english.second, 470);
  EXPECT_LT(unshrunk.first, 70) << "the translation is wider than the box at the English size";
  EXPECT_GE(spanish.first, 70);
  EXPECT_LE(spanish.second, 470);
  EXPECT_GT(spanish.second - spanish.first, (470 - 70) * 3 / 4) << "shrunk no more than needed";
  i18n::use_language("en", {});
}

// Reduced motion draws the world as if the camera stood at its place without the shake; what
// rides the camera stays where it is on screen, and the camera's own mapping keeps the shake.
TEST_F(RenderTest, ReducedMotionDrawsTheViewWithoutTheShake) {
  camera_->entity().set_position({0.5f, 0.0f});
  camera_->shake = {0.5f, 0.0f};  // standing at 0,0, shaken half a unit right
  sprite("World", {0, 0}, 0xff0000);
  Entity& rider = world_.create("Rider", &camera_->entity());
  rider.set_local_position({0.0f, 3.0f});
  Sprite& on_camera = rider.add<Sprite>();
  on_camera.color = Color::hex(0x00ff00);
  on_camera.size = {2, 2};
  Entity& sparks = world_.create("Sparks");
  ParticleEmitter& em = sparks.add<ParticleEmitter>();
  em.settings.play_on_start = false;
  em.settings.speed_min = em.settings.speed_max = 0;
  em.settings.size_start = em.settings.size_end = 0.5f;
  em.settings.color_start = em.settings.color_end = Color::hex(0x0000ff);
  em.settings.gravity = 0;
  world_.frame();
  sparks.set_position({0.0f, -3.0f});
  em.play();

  // 270x480 shows 10 units: 48 pixels a unit, the screen's centre at x 135.
  struct Case {
    bool reduced;
    int world_x;  // centre of the red sprite and of the blue particles on screen
  };
  for (Case c : {Case{false, 111}, Case{true, 135}}) {
    SCOPED_TRACE(c.reduced);
    ScopedComfort comfort({.reduced_motion = c.reduced});
    auto r = offscreen();
    Shot shot(*r, world_);
    for (int dx : {-40, 0, 40}) EXPECT_EQ(shot.rgb(c.world_x + dx, 240), 0xff0000u) << dx;
    for (int dx : {-8, 0, 8}) EXPECT_EQ(shot.rgb(c.world_x + dx, 384), 0x0000ffu) << dx;
    EXPECT_EQ(shot.rgb(c.world_x + (c.reduced ? -60 : 60), 240), kBackground);
    // The rider is drawn through the camera whole: 3 units up, at the screen's centre.
    for (int dx : {-40, 0, 40}) EXPECT_EQ(shot.rgb(135 + dx, 96), 0x00ff00u) << dx;
    EXPECT_EQ(shot.rgb(75, 96), kBackground);
    EXPECT_FLOAT_EQ(camera_->world_to_screen({0, 0}, 270, 480).x, 111.0f);
  }
}

TEST_F(RenderTest, ReducedMotionLeavesFlashesOut) {
  Sprite& glare = sprite("Glare", {-2, 0}, 0xffffff);
  glare.flash = true;
  sprite("Block", {2, 0}, 0xff0000);
  Image& burst = image("Burst", {270, 480}, {200, 200}, 0xffff00);
  burst.flash = true;
  image("Button", {810, 480}, {200, 200}, 0x0000ff);
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    ScopedComfort comfort({.reduced_motion = reduced});
    auto r = offscreen(540, 960);
    Shot shot(*r, world_);
    // 540x960: 96 pixels a unit; the canvas at half scale.
    EXPECT_EQ(shot.rgb(78, 480), reduced ? kBackground : 0xffffffu);
    EXPECT_EQ(shot.rgb(462, 480), 0xff0000u);
    EXPECT_EQ(shot.rgb(135, 240), reduced ? kBackground : 0xffff00u);
    EXPECT_EQ(shot.rgb(405, 240), 0x0000ffu);
  }
}

// The ink of one colour in a shot: its bounding box, or w < 0 when there is none.
struct Ink {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  int w() const { return x1 - x0; }
  int h() const { return y1 - y0; }
};
Ink ink_of(const Shot& shot, uint32_t rgb) {
  Ink k;
  for (int y = 0; y < shot.h(); ++y)
    for (int x = 0; x < shot.w(); ++x)
      if (shot.rgb(x, y) == rgb) {
        k.x0 = std::min(k.x0, x), k.x1 = std::max(k.x1, x);
        k.y0 = std::min(k.y0, y), k.y1 = std::max(k.y1, y);
      }
  return k;
}

// A larger text step grows text that has room by the step, and never lets text leave the box
// it may use: its label's rect, or the ink it already had at 100 % where that is larger.
TEST_F(RenderTest, TheTextSizeStepGrowsTextWithRoomAndKeepsTheRestInItsBox) {
  struct Case {
    const char* name;
    Vec2 size;
    float font;
    bool wrap;
    const char* text;
    float grows_at_least;  // ink width at 150 % over 100 %
  };
  const Case cases[] = {
      {"roomy", {900, 400}, 80, false, "Free", 1.4f},
      {"a little room", {300, 100}, 60, false, "Price", 1.0f},
      {"over its rect already", {200, 60}, 60, false, "WWWWWW", 1.0f},
      {"wrapped", {500, 260}, 56, true, "Grow a garden in five minutes", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity& e = world_.create("Caption");
    e.set_local_position({540, 960});
    Label& label = e.add<Label>();
    label.size = c.size;
    label.text = c.text;
    label.font_size = c.font;
    label.wrap = c.wrap;
    label.outline = false;
    label.color = Color::hex(0xffff00);
    Ink at[2];
    for (int step : {0, 1}) {
      ScopedComfort comfort({.text_percent = step ? 150 : 100});
      auto r = offscreen(540, 960);
      Shot shot(*r, world_);
      at[step] = ink_of(shot, 0xffff00u);
    }
    ASSERT_GT(at[0].w(), 0);
    EXPECT_GE(at[1].w(), int(float(at[0].w()) * c.grows_at_least));
    EXPECT_LE(at[1].w(), int(float(at[0].w()) * 1.55f) + 1);
    // The box on screen: the rect at half scale around 270,480, or the 100 % ink.
    const int bx0 = std::min(int(270 - c.size.x / 4), at[0].x0);
    const int bx1 = std::max(int(270 + c.size.x / 4), at[0].x1);
    const int by0 = std::min(int(480 - c.size.y / 4), at[0].y0);
    const int by1 = std::max(int(480 + c.size.y / 4), at[0].y1);
    EXPECT_GE(at[1].x0, bx0 - 1);
    EXPECT_LE(at[1].x1, bx1 + 1);
    EXPECT_GE(at[1].y0, by0 - 2);
    EXPECT_LE(at[1].y1, by1 + 2);
    e.destroy();
    world_.frame();
  }
}

// The play path, on SDL's display-less video driver: the window opens at the size asked, the
// App reports it as the screen, and a drawn frame reads back.
TEST_F(RenderTest, WindowRendererDrawsAndReadsBack) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  sprite("Red", {0, 0}, 0xff0000);
  WindowOptions wo;
  wo.width = 270;
  wo.height = 480;
  wo.vsync = false;
  std::string err;
  auto r = make_window_renderer(wo, &err);
  if (!r) GTEST_SKIP() << "no offscreen video driver: " << err;
  EXPECT_EQ(r->width(), 270);
  EXPECT_EQ(r->height(), 480);
  {
    Shot shot(*r, world_);
    ASSERT_EQ(shot.w(), 270);
    EXPECT_EQ(shot.rgb(135, 240), 0xff0000u);
    EXPECT_EQ(shot.rgb(5, 5), kBackground);
  }
  app_.set_renderer(std::move(r));
  EXPECT_EQ(screen_width(), 270);
  EXPECT_EQ(screen_height(), 480);
  app_.set_renderer(nullptr);
  EXPECT_EQ(screen_width(), 540) << "headless again: the App's screen size";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A renderer asked for by name is that one, or an error naming it; never another quietly.
TEST_F(RenderTest, WindowRendererAskedForByNameIsThatOneOrAnError) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  sprite("Red", {0, 0}, 0xff0000);
  WindowOptions wo;
  wo.width = 270;
  wo.height = 480;
  wo.renderer = "software";
  std::string err;
  auto r = make_window_renderer(wo, &err);
  if (!r) GTEST_SKIP() << "no offscreen video driver: " << err;
  EXPECT_EQ(Shot(*r, world_).rgb(135, 240), 0xff0000u);
  r.reset();
  wo.renderer = "no-such-renderer";
  EXPECT_EQ(make_window_renderer(wo, &err), nullptr);
  EXPECT_NE(err.find("no-such-renderer"), std::string::npos) << err;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The showcase scene: its bodies come to rest on the static boxes, its button counts a
// scripted click, and a shot of it shows more than the background.
TEST(DemoSceneTest, BodiesSettleTheButtonCountsAndTheShotDraws) {
  App app(AppOptions{});
  scenes::register_scenes(app.world());
  app.world().load_scene_now(scenes::kDemoScene);
  ScriptEvent click;
  click.frame = 10;
  click.kind = ScriptEvent::Kind::Click;
  click.name = "DemoButton";
  app.set_script({click});
  for (int i = 0; i < 240; ++i) app.frame(1.0f / 60.0f);
  EXPECT_EQ(app.script_error(), "");
  for (int i = 0; i < 8; ++i) {
    Entity* body = app.world().find_by_name("Body" + std::to_string(i));
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->position().y, -4.6f) << body->name() << " fell through the floor";
    EXPECT_LT(body->position().y, 5.0f + 1.1f * (i % 3)) << body->name() << " never fell";
  }
  Entity* caption = app.world().find_by_name("DemoButtonText");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->get<Label>()->text, "Clicks: 1");

  std::string err;
  auto r = make_offscreen_renderer(270, 480, &err);
  ASSERT_NE(r, nullptr) << err;
  Shot shot(*r, app.world());
  EXPECT_GT(shot.distinct_colours(), 20u);
}

TEST(CameraTest, WorldAndScreenMapBothWays) {
  App app(AppOptions{});  // headless 540x960
  Entity& e = app.world().create("Camera");
  e.set_position({3, -20});
  Camera& cam = e.add<Camera>();
  cam.ortho_size = 8;
  EXPECT_EQ(Camera::main(), &cam);
  EXPECT_FLOAT_EQ(cam.pixels_per_unit(), 60.0f);
  Vec2 centre = cam.world_to_screen({3, -20});
  EXPECT_FLOAT_EQ(centre.x, 270.0f);
  EXPECT_FLOAT_EQ(centre.y, 480.0f);
  Vec2 up = cam.world_to_screen({4, -19});  // world y up is screen y down
  EXPECT_FLOAT_EQ(up.x, 330.0f);
  EXPECT_FLOAT_EQ(up.y, 420.0f);
  Vec2 back = cam.screen_to_world({17, 903});
  Vec2 again = cam.world_to_screen(back);
  EXPECT_NEAR(again.x, 17.0f, 1e-3f);
  EXPECT_NEAR(again.y, 903.0f, 1e-3f);
  EXPECT_FLOAT_EQ(cam.aspect(), 540.0f / 960.0f);
  e.set_active(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(ParticleTest, BurstsLiveTheirLifetimeAndLoopsKeepEmitting) {
  App app(AppOptions{});
  Entity& e = app.world().create("Sparks");
  e.set_position({1, 2});
  ParticleEmitter& em = e.add<ParticleEmitter>();
  em.settings.play_on_start = false;
  em.settings.burst = 10;
  em.settings.lifetime = 0.5f;
  em.settings.gravity = 0;
  em.settings.speed_min = em.settings.speed_max = 2;
  em.play();
  ASSERT_EQ(em.alive(), 10u);
  em.advance(0.25f);
  for (const auto& p : em.particles()) EXPECT_NEAR(Vec2::distance(p.pos, {1, 2}), 0.5f, 1e-4f);
  em.advance(0.3f);
  EXPECT_EQ(em.alive(), 0u);
  EXPECT_FALSE(em.playing());

  em.settings.loop = true;
  em.settings.rate = 20;
  em.settings.burst = 0;
  em.play();
  for (int i = 0; i < 12; ++i) em.advance(0.025f);  // 0.3 s: six particles, none dead yet
  EXPECT_EQ(em.alive(), 6u);
  em.stop();
  em.advance(0.6f);
  EXPECT_EQ(em.alive(), 0u);
}

}  // namespace
}  // namespace host
