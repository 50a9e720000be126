// Small synthesis kit for the game's sounds and songs: float buffers at the clip rate,
// oscillators, noise, envelopes and filters. Deterministic: the same recipe gives the same
// samples on every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/audio.h"

namespace art::synth {

constexpr float kRate = float(host::kAudioRate);
using Buffer = std::vector<float>;

inline size_t frames(float seconds) { return size_t(seconds * kRate + 0.5f); }

// Deterministic white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : s_(seed ? seed : 1) {}
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return float(s_) / 2147483648.0f - 1.0f;
  }
  float uniform(float lo, float hi) { return lo + (next() * 0.5f + 0.5f) * (hi - lo); }

 private:
  uint32_t s_;
};

enum class Wave { Sine, Triangle, Square, Saw };
float wave(Wave w, float phase);  // phase in cycles, any value

// One-pole low-pass / high-pass and a biquad band-pass (constant peak gain).
struct OnePole {
  float a = 0, z = 0;
  void set_cutoff(float hz);
  float low(float x) { return z += a * (x - z); }
  float high(float x) { return x - low(x); }
};
struct BandPass {
  float b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void set(float hz, float q);
  float run(float x);
};

// Envelopes, t in seconds from the note's start.
float adsr(float t, float length, float attack, float decay, float sustain, float release);

// While one lives on this thread, add_tone and add_burst only grow the buffer: a recipe run
// under it gives the length of its sound without the cost of making it.
class LengthOnly {
 public:
  LengthOnly();
  ~LengthOnly();
  LengthOnly(const LengthOnly&) = delete;
  LengthOnly& operator=(const LengthOnly&) = delete;
  static bool active();
};

// A pitched tone with a frequency glide and an exponential decay, added into `out`.
struct Tone {
  Wave wave = Wave::Sine;
  float freq = 440, freq_end = -1;  // glide (exponential) over `length`; -1: none
  float length = 0.2f;
  float attack = 0.002f;
  float decay = 0.1f;     // exp decay time constant; 0: flat until the release
  float release = 0.01f;  // fade at the very end
  float gain = 1.0f;
  float vibrato_hz = 0, vibrato_depth = 0;  // depth in semitones
  float lowpass = 0;  // Hz; 0: off
};
void add_tone(Buffer& out, float start, const Tone& tone);

// Filtered noise with an exponential decay, added into `out`.
struct Burst {
  float length = 0.2f;
  float attack = 0.001f;
  float decay = 0.05f;
  float gain = 1.0f;
  float lowpass = 0, lowpass_end = -1;  // Hz sweep over the length; 0: off
  float highpass = 0;
  float bandpass = 0, q = 1.0f;
  uint32_t seed = 7;
};
void add_burst(Buffer& out, float start, const Burst& burst);

// A tone or a burst added a piece at a time: each run() goes on where the last one stopped,
// adding exactly the samples add_tone or add_burst adds at once.
class Voice {
 public:
  Voice(float start, const Tone& tone);
  Voice(float start, const Burst& burst);
  size_t first() const { return s0_; }    // sample where it starts
  size_t end() const { return s0_ + n_; }  // one past its last sample
  bool done() const { return i_ >= n_; }
  // Adds its samples before `upto` into `out`, whose first element is sample `out_start`.
  void run(float* out, size_t out_start, size_t upto);

 private:
  bool burst_;
  Tone tone_;
  Burst b_;
  size_t s0_ = 0, n_ = 0, i_ = 0;
  float phase_ = 0, ratio_ = 1;
  OnePole lp_, hp_;
  BandPass bp_;
  Noise noise_;
};

// Grows `out` to at least `seconds`.
void ensure_length(Buffer& out, float seconds);
// Scales to a peak of `peak` (0..1), fades the last few ms and converts to 16-bit.
std::vector<int16_t> to_pcm(const Buffer& in, float peak);
// Note number (A4 = 69) to Hz.
float midi_hz(float note);

}  // namespace art::synth
