// The icon drawn from the game's art: square at every size, clear rounded corners, an opaque
// middle, crisp at whole multiples of its 64-pixel design and the same pixels every time.
#include "app/icon.h"

#include <gtest/gtest.h>

namespace {

uint8_t alpha(uint32_t c) { return uint8_t(c & 0xff); }

TEST(AppIcon, EverySizeIsSquareWithClearCornersAndASolidMiddle) {
  for (int size : {16, 24, 32, 48, 64, 100, 128, 256, 512}) {
    host::TexturePtr icon = app::app_icon(size);
    ASSERT_EQ(icon->width, size);
    ASSERT_EQ(icon->height, size);
    ASSERT_EQ(icon->pixels.size(), size_t(size) * size);
    const int last = size - 1;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
      // Small sizes average a sliver of the rounded edge into the corner pixel.
      EXPECT_LT(alpha(icon->at(x, y)), size >= 64 ? 1 : 64) << size << " corner " << x << "," << y;
    for (auto [x, y] : {std::pair{size / 2, size / 2}, {size / 4, size / 2}, {size / 2, 3 * size / 4}})
      EXPECT_EQ(alpha(icon->at(x, y)), 255) << size << " inside " << x << "," << y;
    // Not one flat colour: the blocks and the pickaxe show.
    uint32_t first = icon->at(size / 2, size / 2);
    bool varied = false;
    for (uint32_t c : icon->pixels) varied = varied || (alpha(c) == 255 && c != first);
    EXPECT_TRUE(varied) << size;
  }
}

TEST(AppIcon, WholeMultiplesRepeatTheDesignPixelsAndSizesAreClamped) {
  host::TexturePtr base = app::app_icon(64), big = app::app_icon(256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(big->at(x, y), base->at(x / 4, y / 4)) << x << "," << y;
  EXPECT_EQ(app::app_icon(64)->pixels, base->pixels);
  EXPECT_EQ(app::app_icon(1)->width, app::kIconMinSize);
  EXPECT_EQ(app::app_icon(1 << 20)->width, app::kIconMaxSize);
}

}  // namespace
