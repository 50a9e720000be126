// Power-up pickups: a glowing round badge per kind, readable at a glance while it blinks.
#include "art/powerups.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include "art/palette.h"
#include "art/pixel.h"

namespace art {
namespace {

// Badge outline shared by all four; '#' rim, '.' inside (filled by the kind's colour).
const std::vector<std::string> kBadge = {
    "     ######     ", "   ##......##   ", "  #..........#  ", " #............# ",
    " #............# ", "#..............#", "#..............#", "#..............#",
    "#..............#", "#..............#", "#..............#", " #............# ",
    " #............# ", "  #..........#  ", "   ##......##   ", "     ######     ",
};

// Signs drawn over the badge; ' ' keeps the badge.
const std::vector<std::string> kSignDouble = {
    "                ", "                ", "                ", "                ",
    "   w   w  www   ", "    w w     w   ", "     w     w    ", "    w w   w     ",
    "   w   w  wwww  ", "                ", "                ", "                ",
    "                ", "                ", "                ", "                ",
};
// The letters are keys into the colour map in Make: here white, cream and wood tell the three
// balls apart. A letter absent from that map would come out as a transparent hole in the badge.
const std::vector<std::string> kSignBalls = {
    "                ", "                ", "                ", "      ww        ",
    "     wwww       ", "     wwww       ", "      ww        ", "   ss     oo    ",
    "  ssss  oooo    ", "  ssss  oooo    ", "   ss    oo     ", "                ",
    "                ", "                ", "                ", "                ",
};
// One letter throughout, so the whole sign is white on the green fill that powerup_icon passes.
const std::vector<std::string> kSignTap = {
    "                ", "                ", "       w        ", "      www       ",
    "      www       ", "      www       ", "      wwwww     ", "    w wwwwww    ",
    "    wwwwwwww    ", "     wwwwww     ", "     wwwwww     ", "      wwww      ",
    "                ", "                ", "                ", "                ",
};
// Ink body with a red band; the wood and spark letters climb to the right as a fuse.
const std::vector<std::string> kSignTnt = {
    "                ", "          y     ", "         y      ", "        o       ",
    "      kkkk      ", "     kkkkkk     ", "    kkkkkkkk    ", "    rrrrrrrr    ",
    "    kkkkkkkk    ", "    kkkkkkkk    ", "     kkkkkk     ", "      kkkk      ",
    "                ", "                ", "                ", "                ",
};

// Stamps the sign onto a copy of the badge, then colours the result. The sign is indexed by the
// badge's rows and columns without a bounds check, so it must be at least 16 by 16. Only '.' cells
// are replaced, which keeps a sign from painting over the rim or spilling outside the circle.
host::TexturePtr Make(const std::vector<std::string>& sign, uint32_t fill, const char* name) {
  std::vector<std::string> rows = kBadge;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (sign[y][x] != ' ' && rows[y][x] == '.') rows[y][x] = sign[y][x];
  namespace pal = style::pal;
  // Mapping '.' overrides from_pattern's usual transparency for it and paints the inside; ' ' has
  // no entry, so the corners stay clear. The fill is used as it comes, so callers must already
  // have passed it through rgb().
  std::map<char, uint32_t> colours{
      {'#', rgb(pal::kCream)}, {'.', fill},           {'w', rgb(pal::kWhite)},
      {'s', rgb(pal::kCream)}, {'o', rgb(pal::kWood)}, {'k', rgb(pal::kInk)},
      {'r', rgb(pal::kRed)},   {'y', rgb(pal::kSpark)}};
  return from_pattern(rows, colours, name);
}

}  // namespace

host::TexturePtr powerup_icon(PowerUpLook look) {
  // Each icon is built on its first request and shared afterwards. The cases below write fixed
  // slots while the return reads slot i, so the enumerators' values must stay 0 to 3 in the order
  // of the cases; a new kind needs a bigger array as well as its own case.
  static std::array<host::TexturePtr, 4> cache;
  const int i = int(look);
  if (cache[size_t(i)]) return cache[size_t(i)];
  switch (look) {
    case PowerUpLook::DoubleDamage:
      cache[0] = Make(kSignDouble, rgb(style::pal::kRed), "powerup_double");
      break;
    case PowerUpLook::Balls: cache[1] = Make(kSignBalls, rgb(style::pal::kSky), "powerup_balls"); break;
    case PowerUpLook::Tap: cache[2] = Make(kSignTap, rgb(style::pal::kGreen), "powerup_tap"); break;
    case PowerUpLook::TntBall: cache[3] = Make(kSignTnt, rgb(style::pal::kGold), "powerup_tntball"); break;
  }
  return cache[size_t(i)];
}

host::TexturePtr reward_button() {
  // Built on the first call, and later calls return the same texture. Radius 56 takes 112 of the
  // 120 texels of height, so the ends are nearly half circles.
  static host::TexturePtr tex =
      rounded_rect(300, 120, 56, rgb(style::pal::kGold), rgb(style::pal::kInk), 6, "reward_button");
  return tex;
}

}  // namespace art
