// Recipes of every sound effect: noise bursts through filters for hits and blasts, pitched
// blips for pickups and buttons, arpeggios for purchases and a buzz for refusals.
#include "art/sounds.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "art/sound_synth.h"
#include "host/log.h"

namespace art {
namespace {

using namespace synth;

// Keeps a table of sound recipes, each a function that layers tones and noise into an empty
// buffer, plus the peak its clip is scaled to. The table is built once, on first use. sound()
// looks a name up in its cache, and on a miss runs the recipe once only to measure it, then hands
// the clip a function that does the real synthesis later. render_sound() runs the recipe at once
// and caches nothing. Because to_pcm normalises the mix, gains inside a recipe set only the
// balance between its layers.
struct Recipe {
  // sound() runs this twice, first to measure and later to render, so it must give the same length
  // both times: take random values from a Noise with a fixed seed, not from outside state.
  std::function<void(Buffer&)> build;
  float peak;  // loudness class: blasts loudest, UI ticks softest
};

// ---- block families ----

// A dull thump under the noise gives every hit body.
void thump(Buffer& b, float start, float hz, float gain, float decay = 0.04f) {
  // Four decay times leave the tail at about 2% of its level, so cutting it there is not heard.
  // The default decay of 0.04 gives a 0.16 s thump.
  add_tone(b, start, {.freq = hz, .freq_end = hz * 0.6f, .length = decay * 4, .decay = decay,
                      .gain = gain});
}

// Scatters short low-passed noise grains over the first 70% of `length`. A grain lasts 0.06 s, so
// the last one ends inside `length` as long as that is 0.2 s or more: for 0.3 the latest end is
// 0.27.
void crumble(Buffer& b, float length, float cutoff, int grains, uint32_t seed) {
  Noise pick(seed);
  for (int i = 0; i < grains; ++i) {
    float at = pick.uniform(0.0f, length * 0.7f);
    // The draws from `pick` run in the order written: start, gain, cutoff. Reordering them changes
    // the sound. Each grain takes its own seed, so overlapping grains do not repeat the same
    // noise.
    add_burst(b, at, {.length = 0.06f, .decay = 0.015f, .gain = pick.uniform(0.3f, 0.8f),
                      .lowpass = cutoff * pick.uniform(0.7f, 1.3f), .seed = seed + uint32_t(i)});
  }
}

// The narrow band-pass lets little of the noise through, so the gain is raised sixfold to hold its
// own against the other layers.
void clack(Buffer& b, float start, float hz, float gain, uint32_t seed) {
  add_burst(b, start, {.length = 0.08f, .decay = 0.018f, .gain = gain * 6.0f, .bandpass = hz,
                       .q = 6.0f, .seed = seed});
}

// Inharmonic partials of a struck bar: metal rings, crystal and ice sing.
void bell(Buffer& b, float start, float hz, float length, float gain, Wave w = Wave::Sine) {
  // The ratios are not whole multiples, which makes the ear hear metal or glass instead of a plain
  // note. Higher partials start softer and die sooner: for a 0.35 s bell the decay times are
  // 0.175, 0.1, 0.07 and about 0.054 s.
  const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f};
  const float gains[] = {1.0f, 0.5f, 0.25f, 0.12f};
  for (int i = 0; i < 4; ++i)
    add_tone(b, start, {.wave = w, .freq = hz * ratios[i], .length = length,
                        .decay = length / (2.0f + 1.5f * i), .gain = gain * gains[i]});
}

// The quick upward glide makes the bubble: 220 Hz ends at 550 Hz within 50 ms.
void bubble(Buffer& b, float start, float hz, float gain) {
  add_tone(b, start, {.freq = hz, .freq_end = hz * 2.5f, .length = 0.05f, .attack = 0.004f,
                      .decay = 0.02f, .gain = gain});
}

std::map<std::string, Recipe> recipes() {
  std::map<std::string, Recipe> r;
  // Dirt and grass: soft, low, crumbly.
  r["hit_dirt"] = {[](Buffer& b) {
                     // The thump lasts 0.16 s and outlives this 0.09 s burst, so it sets the
                     // length of the clip.
                     add_burst(b, 0, {.length = 0.09f, .decay = 0.025f, .lowpass = 900});
                     thump(b, 0, 110, 0.6f);
                   }, 0.55f};
  r["break_dirt"] = {[](Buffer& b) {
                       add_burst(b, 0, {.length = 0.12f, .decay = 0.04f, .lowpass = 1200});
                       thump(b, 0, 90, 0.8f, 0.05f);
                       crumble(b, 0.3f, 1400, 7, 21);
                     }, 0.7f};
  r["hit_grass"] = {[](Buffer& b) {
                      add_burst(b, 0, {.length = 0.08f, .decay = 0.02f, .lowpass = 1000});
                      // A seed other than the default used by the burst above keeps the two layers
                      // from being the same noise filtered twice.
                      add_burst(b, 0, {.length = 0.07f, .decay = 0.02f, .gain = 0.4f,
                                       .bandpass = 3500, .q = 1.5f, .seed = 9});
                      thump(b, 0, 120, 0.5f);
                    }, 0.55f};
  r["break_grass"] = {[](Buffer& b) {
                        add_burst(b, 0, {.length = 0.25f, .decay = 0.07f, .gain = 0.6f,
                                         .bandpass = 3000, .q = 1.2f, .seed = 11});
                        thump(b, 0, 95, 0.8f, 0.05f);
                        crumble(b, 0.28f, 1300, 6, 31);
                      }, 0.7f};
  // Sand: a dry hiss that trickles away.
  r["hit_sand"] = {[](Buffer& b) {
                     add_burst(b, 0, {.length = 0.1f, .attack = 0.005f, .decay = 0.03f,
                                      .bandpass = 2500, .q = 0.9f});
                     thump(b, 0, 100, 0.3f);
                   }, 0.5f};
  r["break_sand"] = {[](Buffer& b) {
                       // The 10 ms attack takes the edge off the start. The grains below end by
                       // about 0.305 s, so they trickle inside this 0.4 s hiss.
                       add_burst(b, 0, {.length = 0.4f, .attack = 0.01f, .decay = 0.12f,
                                        .bandpass = 2800, .q = 0.8f, .seed = 13});
                       thump(b, 0, 90, 0.4f);
                       crumble(b, 0.35f, 3000, 8, 41);
                     }, 0.65f};
  // Stone: sharp clacks over a short rumble.
  r["hit_stone"] = {[](Buffer& b) {
                      clack(b, 0, 1600, 1.0f, 3);
                      // Only 4 ms behind the first clack, so the two fuse into one hit with a high
                      // and a low part.
                      clack(b, 0.004f, 750, 0.8f, 4);
                      thump(b, 0, 140, 0.4f, 0.03f);
                    }, 0.6f};
  r["break_stone"] = {[](Buffer& b) {
                        clack(b, 0, 1400, 1.0f, 5);
                        // The gaps widen from 30 to 40 to 50 ms while the gains fall, so the
                        // pieces sound like they scatter and settle. The last clack ends at 0.2 s,
                        // under the 0.35 s rumble.
                        clack(b, 0.03f, 900, 0.8f, 6);
                        clack(b, 0.07f, 1800, 0.6f, 7);
                        clack(b, 0.12f, 650, 0.5f, 8);
                        add_burst(b, 0, {.length = 0.35f, .decay = 0.1f, .gain = 0.5f,
                                         .lowpass = 500, .seed = 14});
                        thump(b, 0, 80, 0.8f, 0.06f);
                      }, 0.75f};
  // Metal and ores: a clink that rings.
  r["hit_metal"] = {[](Buffer& b) {
                      clack(b, 0, 2500, 0.6f, 15);
                      bell(b, 0, 880, 0.3f, 0.5f);
                    }, 0.55f};
  r["break_metal"] = {[](Buffer& b) {
                        clack(b, 0, 2000, 0.8f, 16);
                        bell(b, 0, 660, 0.6f, 0.6f);
                        // A fifth above the first bell (990 is 1.5 times 660). It ends at 0.55 s,
                        // before the first one, so the clip stays 0.6 s long.
                        bell(b, 0.05f, 990, 0.5f, 0.4f);
                        crumble(b, 0.25f, 1500, 5, 51);
                      }, 0.7f};
  // Crystal (gems): a glassy chime.
  r["hit_crystal"] = {[](Buffer& b) {
                        bell(b, 0, 1760, 0.35f, 0.6f);
                        add_burst(b, 0, {.length = 0.03f, .decay = 0.006f, .gain = 0.4f,
                                         .highpass = 4000, .seed = 17});
                      }, 0.5f};
  r["break_crystal"] = {[](Buffer& b) {
                          // Played 45 ms apart, each ringing 0.6 s, so the notes pile up into a
                          // chord. The last starts at 0.135 s and the clip ends at 0.735 s.
                          const float notes[] = {88, 92, 95, 100};  // E6 G#6 B6 E7
                          for (int i = 0; i < 4; ++i)
                            bell(b, 0.045f * i, midi_hz(notes[i]), 0.6f, 0.5f);
                          add_burst(b, 0, {.length = 0.15f, .decay = 0.04f, .gain = 0.5f,
                                           .highpass = 5000, .seed = 18});
                        }, 0.65f};
  // Ice: a brittle crack; breaking shatters into tiny pings.
  r["hit_ice"] = {[](Buffer& b) {
                    add_burst(b, 0, {.length = 0.05f, .decay = 0.01f, .highpass = 2500,
                                     .seed = 19});
                    add_tone(b, 0, {.freq = 3200, .length = 0.12f, .decay = 0.04f, .gain = 0.4f});
                  }, 0.5f};
  r["break_ice"] = {[](Buffer& b) {
                      add_burst(b, 0, {.length = 0.1f, .decay = 0.025f, .highpass = 2000,
                                       .seed = 20});
                      // The fixed seed gives the same pings on each run. The draws also happen
                      // while only the length is measured, so both passes place the pings alike.
                      Noise pick(61);
                      for (int i = 0; i < 10; ++i)
                        add_tone(b, pick.uniform(0.0f, 0.25f),
                                 {.freq = pick.uniform(2500, 6000), .length = 0.08f,
                                  .decay = 0.025f, .gain = pick.uniform(0.2f, 0.45f)});
                    }, 0.65f};
  // Magma: a heavy, bubbling slosh.
  r["hit_magma"] = {[](Buffer& b) {
                      add_burst(b, 0, {.length = 0.12f, .decay = 0.04f, .lowpass = 600});
                      bubble(b, 0.01f, 220, 0.5f);
                      thump(b, 0, 70, 0.6f);
                    }, 0.55f};
  r["break_magma"] = {[](Buffer& b) {
                        // The low-pass closes from 700 to 250 Hz, so the slosh grows duller as it
                        // fades. The bubbles start by 0.35 s and last 0.05 s, which keeps them
                        // within its 0.45 s.
                        add_burst(b, 0, {.length = 0.45f, .decay = 0.15f, .lowpass = 700,
                                         .lowpass_end = 250, .seed = 22});
                        Noise pick(71);
                        for (int i = 0; i < 6; ++i)
                          bubble(b, pick.uniform(0.02f, 0.35f), pick.uniform(160, 420), 0.5f);
                        thump(b, 0, 60, 0.8f, 0.07f);
                      }, 0.72f};
  // Bedrock: a hit that goes nowhere.
  r["hit_bedrock"] = {[](Buffer& b) {
                        // No crumble here, unlike the breaking sounds: the short thump and muffled
                        // noise leave nothing falling.
                        thump(b, 0, 70, 1.0f, 0.03f);
                        add_burst(b, 0, {.length = 0.05f, .decay = 0.012f, .gain = 0.5f,
                                         .lowpass = 400, .seed = 23});
                      }, 0.5f};
  // ---- explosions: a noise roar whose low-pass closes, over a falling boom ----
  auto blast = [](float length, float boom_hz, float bright, uint32_t seed) {
    // Captures by value because the recipe outlives this call; references to the parameters would
    // dangle once blast returns.
    return [=](Buffer& b) {
      // The sweep is exponential: for explosion_tnt it goes from 4500 Hz through 900 Hz at the
      // midpoint to 180 Hz. The decay follows the length, so a longer blast also fades more
      // slowly.
      add_burst(b, 0, {.length = length, .attack = 0.003f, .decay = length * 0.28f,
                       .lowpass = bright, .lowpass_end = 180, .seed = seed});
      // A 50 ms high-passed crack marks the onset, which the low boom alone would leave soft.
      add_burst(b, 0, {.length = 0.05f, .decay = 0.01f, .gain = 0.6f, .highpass = 2000,
                       .seed = seed + 1});
      add_tone(b, 0, {.freq = boom_hz, .freq_end = boom_hz * 0.45f, .length = length * 0.7f,
                      .attack = 0.004f, .decay = length * 0.22f, .gain = 1.1f});
      // Grains use seeds from seed + 2 to seed + 11. The blasts below are seeded 100 apart, so
      // none of them share noise.
      crumble(b, length * 0.8f, 900, 10, seed + 2);
    };
  };
  // Longer blasts are given a lower boom and a darker roar: the player's charge runs 1.6 s at 55
  // Hz, the ball's 0.7 s at 95 Hz.
  r["explosion_tnt"] = {blast(1.1f, 70, 4500, 100), 0.95f};
  r["explosion_player_tnt"] = {blast(1.6f, 55, 3500, 200), 0.97f};
  r["explosion_ball"] = {blast(0.7f, 95, 6000, 300), 0.85f};
  // ---- balls ----
  r["ball_bounce"] = {[](Buffer& b) {
                        add_tone(b, 0, {.freq = 320, .freq_end = 190, .length = 0.12f,
                                        .decay = 0.04f});
                      }, 0.4f};
  r["magma_split"] = {[](Buffer& b) {
                        add_burst(b, 0, {.length = 0.3f, .attack = 0.01f, .decay = 0.1f,
                                         .gain = 0.5f, .highpass = 3000, .seed = 24});
                        // Three bubbles of 50 ms start 60 ms apart, so they stay separate, and
                        // each is 80 Hz higher than the one before.
                        bubble(b, 0.0f, 300, 0.6f);
                        bubble(b, 0.06f, 380, 0.6f);
                        bubble(b, 0.12f, 460, 0.6f);
                      }, 0.6f};
  // ---- pickups ----
  r["pickup_pop"] = {[](Buffer& b) {
                       // Sweeps up to about three times its starting pitch, so it reads as
                       // something popping out.
                       add_tone(b, 0, {.freq = 420, .freq_end = 1300, .length = 0.08f,
                                       .decay = 0.05f});
                     }, 0.45f};
  // Each mineral rings its own interval; rarer minerals sit higher.
  auto collect = [](float root, float second) {
    return [=](Buffer& b) {
      // Lasts 0.07 s while the second note starts at 0.06 s: the first note's 10 ms release
      // overlaps the new attack, so no gap is heard between them.
      add_tone(b, 0, {.wave = Wave::Square, .freq = midi_hz(root), .length = 0.07f,
                      .decay = 0.05f, .gain = 0.5f, .lowpass = 3500});
      add_tone(b, 0.06f, {.wave = Wave::Square, .freq = midi_hz(second), .length = 0.16f,
                          .decay = 0.08f, .gain = 0.5f, .lowpass = 3500});
      // A quiet sine an octave above the second note adds sparkle to the filtered square.
      add_tone(b, 0.06f, {.freq = midi_hz(second + 12), .length = 0.16f, .decay = 0.06f,
                          .gain = 0.25f});
    };
  };
  // The first spans a major third (4 semitones, about 523 to 659 Hz); the four after it span a
  // fifth (7 semitones). A new mineral needs its own root to be told apart by ear.
  r["collect_cobre"] = {collect(72, 76), 0.5f};      // C5 E5
  r["collect_rubi"] = {collect(74, 81), 0.5f};       // D5 A5
  r["collect_oro"] = {collect(76, 83), 0.5f};        // E5 B5
  r["collect_diamante"] = {collect(79, 86), 0.5f};   // G5 D6
  r["collect_esmeralda"] = {collect(81, 88), 0.5f};  // A5 E6
  // ---- purchases ----
  r["upgrade"] = {[](Buffer& b) {
                    // The first three notes are short steps and the last, i == 3, is held for 0.35
                    // s to close the phrase.
                    const float notes[] = {72, 76, 79, 84};
                    for (int i = 0; i < 4; ++i)
                      add_tone(b, 0.07f * i, {.wave = Wave::Triangle, .freq = midi_hz(notes[i]),
                                              .length = i == 3 ? 0.35f : 0.09f,
                                              .decay = i == 3 ? 0.15f : 0.06f});
                    // Starts at 0.21 s, exactly with the fourth note (3 * 0.07), and doubles its
                    // pitch with a brighter wave. Changing the step above means moving this too.
                    add_tone(b, 0.21f, {.wave = Wave::Square, .freq = midi_hz(84), .length = 0.3f,
                                        .decay = 0.1f, .gain = 0.25f, .lowpass = 3000});
                  }, 0.6f};
  // A depth milestone: a rising fanfare over a held chord, longer than a purchase.
  r["milestone"] = {[](Buffer& b) {
                      // Bells start every 0.09 s, the last at 0.36 s. The chord below enters at
                      // 0.45 s, where a sixth bell would fall, and holds until 1.05 s.
                      const float notes[] = {67, 72, 76, 79, 84};
                      for (int i = 0; i < 5; ++i)
                        bell(b, 0.09f * float(i), midi_hz(notes[i]), 0.5f, 0.45f);
                      for (float n : {72.0f, 76.0f, 79.0f})
                        add_tone(b, 0.45f, {.wave = Wave::Triangle, .freq = midi_hz(n),
                                            .length = 0.6f, .decay = 0.35f, .gain = 0.3f});
                    }, 0.6f};
  r["wrong"] = {[](Buffer& b) {
                  for (int i = 0; i < 2; ++i) {
                    float at = 0.15f * i;
                    // Decay 0 keeps the level flat until the release, as a buzz needs. The saw at
                    // 116.5 Hz beside this one at 110 Hz is about a semitone off, and the clash
                    // makes the sound rough.
                    add_tone(b, at, {.wave = Wave::Saw, .freq = 110, .length = 0.12f, .decay = 0,
                                     .release = 0.02f, .gain = 0.6f, .lowpass = 1200});
                    add_tone(b, at, {.wave = Wave::Saw, .freq = 116.5f, .length = 0.12f,
                                     .decay = 0, .release = 0.02f, .gain = 0.6f,
                                     .lowpass = 1200});
                  }
                }, 0.55f};
  // ---- abilities ----
  r["ability_tnt"] = {[](Buffer& b) {
                        // A steady hiss under a tone that climbs two octaves, 200 to 800 Hz. Both
                        // last 0.5 s, so they stop together.
                        add_burst(b, 0, {.length = 0.5f, .attack = 0.02f, .decay = 0.3f,
                                         .gain = 0.5f, .bandpass = 5000, .q = 2, .seed = 25});
                        add_tone(b, 0, {.wave = Wave::Square, .freq = 200, .freq_end = 800,
                                        .length = 0.5f, .decay = 0.4f, .gain = 0.4f,
                                        .lowpass = 2000});
                      }, 0.6f};
  r["ability_grow"] = {[](Buffer& b) {
                         // The vibrato swings half a semitone each way, about 3% of the pitch, and
                         // goes through some five cycles while the tone rises two octaves.
                         add_tone(b, 0, {.wave = Wave::Triangle, .freq = 180, .freq_end = 720,
                                         .length = 0.6f, .attack = 0.02f, .decay = 0.5f,
                                         .vibrato_hz = 9, .vibrato_depth = 0.5f});
                       }, 0.6f};
  r["ability_fast"] = {[](Buffer& b) {
                         // Climbs in whole tones, notes 72 to 82. A new note starts every 40 ms
                         // and lasts 60 ms, so neighbours overlap and the run sounds quick but
                         // unbroken.
                         for (int i = 0; i < 6; ++i)
                           add_tone(b, 0.04f * i, {.wave = Wave::Square,
                                                   .freq = midi_hz(72.0f + 2 * i),
                                                   .length = 0.06f, .decay = 0.03f,
                                                   .gain = 0.5f, .lowpass = 4000});
                       }, 0.55f};
  r["ability_splitter"] = {[](Buffer& b) {
                             // Both tones leave from 600 Hz and part by the same ratio, one up to
                             // 900 Hz and the other down to 400 Hz, so one sound is heard
                             // splitting into two.
                             add_tone(b, 0, {.wave = Wave::Triangle, .freq = 600, .freq_end = 900,
                                             .length = 0.3f, .decay = 0.2f});
                             add_tone(b, 0, {.wave = Wave::Triangle, .freq = 600, .freq_end = 400,
                                             .length = 0.3f, .decay = 0.2f});
                           }, 0.55f};
  r["ability_ready"] = {[](Buffer& b) {
                          bell(b, 0, midi_hz(84), 0.4f, 0.5f);
                          bell(b, 0.09f, midi_hz(91), 0.5f, 0.5f);
                        }, 0.5f};
  // ---- power-ups ----
  r["powerup_pickup"] = {[](Buffer& b) {
                           // A G major arpeggio. Notes ring 0.15 s but start 35 ms apart, so they
                           // blur into a shimmer.
                           const float notes[] = {79, 83, 86, 91, 95};
                           for (int i = 0; i < 5; ++i)
                             add_tone(b, 0.035f * i, {.freq = midi_hz(notes[i]), .length = 0.15f,
                                                      .decay = 0.06f, .gain = 0.6f});
                         }, 0.55f};
  r["powerup_double"] = {[](Buffer& b) {
                           add_tone(b, 0, {.wave = Wave::Square, .freq = midi_hz(67),
                                           .length = 0.12f, .decay = 0.08f, .gain = 0.5f,
                                           .lowpass = 3000});
                           // One octave above the first note, so the frequency itself doubles,
                           // from about 392 to 784 Hz. It begins at 0.12 s, just as the first note
                           // ends.
                           add_tone(b, 0.12f, {.wave = Wave::Square, .freq = midi_hz(79),
                                               .length = 0.3f, .decay = 0.15f, .gain = 0.5f,
                                               .lowpass = 3000});
                         }, 0.6f};
  r["powerup_balls"] = {[](Buffer& b) {
                          // Each blip falls, but each starts higher than the last: 500 to 260 Hz,
                          // 620 to 340, 740 to 420, then 860 to 500.
                          for (int i = 0; i < 4; ++i)
                            add_tone(b, 0.08f * i, {.freq = 500.0f + 120 * i,
                                                    .freq_end = 260.0f + 80 * i, .length = 0.1f,
                                                    .decay = 0.04f});
                        }, 0.55f};
  r["powerup_destroy"] = {[](Buffer& b) {
                            // Falls from 1800 to 120 Hz; the low-pass takes the harsh upper
                            // harmonics off the saw while it is still high.
                            add_tone(b, 0, {.wave = Wave::Saw, .freq = 1800, .freq_end = 120,
                                            .length = 0.35f, .decay = 0.2f, .lowpass = 5000});
                          }, 0.55f};
  r["powerup_tntball"] = {[](Buffer& b) {
                            add_burst(b, 0, {.length = 0.3f, .attack = 0.02f, .decay = 0.2f,
                                             .gain = 0.4f, .bandpass = 5000, .q = 2,
                                             .seed = 26});
                            // Enters 50 ms before the hiss ends, so the hiss runs straight into
                            // the low boom.
                            add_tone(b, 0.25f, {.freq = 120, .freq_end = 50, .length = 0.3f,
                                                .decay = 0.1f});
                          }, 0.6f};
  r["powerup_end"] = {[](Buffer& b) {
                        // Steps down one octave in all, from 79 to 67, so an ending effect is
                        // heard as the opposite of the rising pickup.
                        const float notes[] = {79, 74, 67};
                        for (int i = 0; i < 3; ++i)
                          add_tone(b, 0.09f * i, {.wave = Wave::Triangle, .freq = midi_hz(notes[i]),
                                                  .length = 0.14f, .decay = 0.08f});
                      }, 0.5f};
  // ---- UI ----
  r["click"] = {[](Buffer& b) {
                  // The short falling tone gives the click its pitch, and the 10 ms of noise below
                  // gives it its edge.
                  add_tone(b, 0, {.freq = 1500, .freq_end = 1100, .length = 0.03f,
                                  .decay = 0.008f});
                  add_burst(b, 0, {.length = 0.01f, .decay = 0.003f, .gain = 0.3f,
                                   .highpass = 3000, .seed = 27});
                }, 0.4f};
  auto whoosh = [](float from, float to, float length, uint32_t seed) {
    return [=](Buffer& b) {
      // A band of noise sliding up (opening) or down (closing).
      ensure_length(b, length);
      // This recipe writes samples itself instead of through add_tone or add_burst, so it has to
      // make their check too, and only after the buffer has grown, or the measured length would be
      // zero.
      if (LengthOnly::active()) return;
      Noise n(seed);
      BandPass bp;
      // Covers the whole buffer, which is right only while the whoosh is the sole layer. After a
      // longer layer, u would pass 1 and the sine below would turn negative.
      for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float u = t / length;
        // Moves the band at each sample; in equal times it covers equal ratios, so 500 to 2500 Hz
        // passes about 1118 Hz halfway.
        bp.set(from * std::pow(to / from, u), 2.0f);
        // Half a sine wave serves as the envelope: silent at both ends and loudest in the middle,
        // so no separate fade is needed.
        b[i] += bp.run(n.next()) * std::sin(3.14159f * u);
      }
    };
  };
  // Opening and closing swap the same two frequencies over the same time; change them as a pair to
  // keep them mirrored.
  r["panel_open"] = {whoosh(500, 2500, 0.18f, 28), 0.4f};
  r["panel_close"] = {whoosh(2500, 500, 0.18f, 29), 0.4f};
  r["transition"] = {whoosh(300, 3000, 0.6f, 30), 0.45f};
  r["ad_reward"] = {[](Buffer& b) {
                      // Each note starts 0.08 s later and is 0.08 s shorter, so all five end
                      // together at 0.6 s: the last starts at 0.32 s and lasts 0.28 s.
                      const float notes[] = {72, 76, 79, 84, 88};
                      for (int i = 0; i < 5; ++i)
                        add_tone(b, 0.08f * i, {.wave = Wave::Triangle, .freq = midi_hz(notes[i]),
                                                .length = 0.6f - 0.08f * i, .decay = 0.25f,
                                                .gain = 0.5f});
                      bell(b, 0.4f, midi_hz(96), 0.6f, 0.3f);
                    }, 0.6f};
  r["achievement"] = {[](Buffer& b) {
                        const float chord[] = {76, 79, 84};
                        for (int i = 0; i < 3; ++i) {
                          add_tone(b, 0.06f * i, {.wave = Wave::Square, .freq = midi_hz(chord[i]),
                                                  .length = 0.5f, .decay = 0.2f, .gain = 0.3f,
                                                  .lowpass = 3000});
                        }
                        // Enters at 0.18 s, the next 0.06 s step after the three chord notes, and
                        // rings on past them to 0.78 s.
                        bell(b, 0.18f, midi_hz(88), 0.6f, 0.4f);
                      }, 0.55f};
  return r;
}

// Initialised once, even if threads race to the first call, and const afterwards. References to
// its recipes therefore stay valid, which the deferred rendering in sound() relies on.
const std::map<std::string, Recipe>& table() {
  static const auto t = recipes();
  return t;
}

}  // namespace

host::ClipPtr render_sound(std::string_view name) {
  auto it = table().find(std::string(name));
  // Unlike sound(), an unknown name gives nullptr without logging.
  if (it == table().end()) return nullptr;
  Buffer b;
  it->second.build(b);
  return host::AudioClip::make(std::string(name), to_pcm(b, it->second.peak));
}

host::ClipPtr sound(std::string_view name) {
  // The transparent comparator lets find() take the string_view directly, so a cache hit builds no
  // string. The recipe table lacks it, hence the conversion in the lookup below.
  static std::map<std::string, host::ClipPtr, std::less<>> cache;
  static std::set<std::string, std::less<>> reported;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  auto recipe = table().find(std::string(name));
  if (recipe == table().end()) {
    // insert() reports true only the first time a name is added, so a bad name requested every
    // frame logs one line.
    if (reported.insert(std::string(name)).second)
      host::log::error("unknown sound: " + std::string(name));
    return nullptr;
  }
  // Made when first played: a headless run, which plays nothing, never pays for it.
  const Recipe& r = recipe->second;
  // The clip needs its sample count before it has samples. Only the size of this buffer matters,
  // and it matches the later result because to_pcm returns one sample for each it is given.
  Buffer measured;
  {
    // Must end before any rendering on this thread: under it the recipe would add nothing and the
    // clip would be silent.
    LengthOnly scope;
    r.build(measured);
  }
  // Capturing the recipe by reference is sound because the table lives in a static and is not
  // changed.
  host::ClipPtr c = host::AudioClip::render_on_use(std::string(name), measured.size(), [&r] {
    Buffer b;
    r.build(b);
    return to_pcm(b, r.peak);
  });
  cache.emplace(std::string(name), c);
  return c;
}

// The list is collected once. The table is a sorted map, so the names come out alphabetically, not
// in the order the recipes are written, and a new recipe appears here by itself.
const std::vector<std::string>& sound_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [k, v] : table()) n.push_back(k);
    return n;
  }();
  return names;
}

}  // namespace art
