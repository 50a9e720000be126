// Helpers for procedural textures: pixel patterns with palettes, shapes, noise and shading.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/render.h"

namespace art {

// RGBA as 0xRRGGBBAA.
constexpr uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}
// 0xRRGGBB -> opaque 0xRRGGBBAA.
constexpr uint32_t rgb(uint32_t hex) { return (hex << 8) | 0xffu; }
uint32_t shade(uint32_t color, float factor);        // factor < 1 darkens, > 1 lightens
uint32_t mix(uint32_t a, uint32_t b, float t);
host::Color to_color(uint32_t rgba);

// Rows of characters, each mapped through the palette; ' ' or '.' is transparent unless
// mapped. Every row must have the same length.
host::TexturePtr from_pattern(const std::vector<std::string>& rows,
                              const std::map<char, uint32_t>& palette, const std::string& name);

// A rounded rectangle with an optional border, for panels and buttons (smooth filtering).
host::TexturePtr rounded_rect(int w, int h, int radius, uint32_t fill, uint32_t border = 0,
                              int border_px = 0, const std::string& name = "rounded");
// A soft round dot (particles, glows): alpha falls off from the centre.
host::TexturePtr soft_circle(int size, uint32_t color, const std::string& name = "dot");
// A filled circle with a darker rim.
host::TexturePtr disc(int size, uint32_t fill, uint32_t rim, const std::string& name = "disc");

// Deterministic value noise in [0, 1] for texture generation (independent of the game's
// random source, so art never shifts gameplay draws).
float hash_noise(int x, int y, uint32_t seed);

}  // namespace art
