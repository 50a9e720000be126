// Oscillators, filters and envelopes of the synthesis kit.
#include "art/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace art::synth {

namespace {
// Builds sound samples from oscillators, filters and envelopes. A Voice holds the position, phase
// and filter state of one tone or burst, so its run() can stop at any sample and resume there;
// add_tone and add_burst grow the buffer, then run a fresh Voice from start to end in one go.
// Sounds are summed into a shared float buffer, and to_pcm scales the mix at the end, so levels
// above 1 on the way are harmless.
constexpr float kTwoPi = 6.28318530718f;
// A count rather than a flag, so nested LengthOnly scopes work: the mode ends when the outermost
// one on this thread is destroyed.
thread_local int g_length_only = 0;
}

LengthOnly::LengthOnly() { ++g_length_only; }
LengthOnly::~LengthOnly() { --g_length_only; }
bool LengthOnly::active() { return g_length_only > 0; }

float wave(Wave w, float phase) {
  // Subtracting the floor wraps negative phases too: -0.25 becomes 0.75.
  float p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    case Wave::Triangle: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    case Wave::Square: return p < 0.5f ? 1.0f : -1.0f;
    case Wave::Saw: return 2.0f * p - 1.0f;
  }
  return 0.0f;
}

void OnePole::set_cutoff(float hz) {
  hz = std::clamp(hz, 1.0f, kRate * 0.45f);
  a = 1.0f - std::exp(-kTwoPi * hz / kRate);
}

void BandPass::set(float hz, float q) {
  hz = std::clamp(hz, 10.0f, kRate * 0.45f);
  float w0 = kTwoPi * hz / kRate;
  float alpha = std::sin(w0) / (2.0f * q);
  float a0 = 1.0f + alpha;
  b0 = alpha / a0;
  b2 = -alpha / a0;
  // Only the coefficients change here, not the sample history, so the band can be moved in the
  // middle of a sound without restarting the filter.
  a1 = -2.0f * std::cos(w0) / a0;
  a2 = (1.0f - alpha) / a0;
}

float BandPass::run(float x) {
  float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
  x2 = x1;
  x1 = x;
  y2 = y1;
  y1 = y;
  return y;
}

float adsr(float t, float length, float attack, float decay, float sustain, float release) {
  if (t < 0 || t > length) return 0.0f;
  float v;
  if (t < attack) v = t / attack;
  else if (t < attack + decay) v = 1.0f - (1.0f - sustain) * (t - attack) / decay;
  else v = sustain;
  // The release scales whatever level the note has reached: at sustain 0.5, halfway through the
  // release, the result is 0.25.
  float left = length - t;
  if (left < release) v *= left / release;
  return v;
}

void ensure_length(Buffer& out, float seconds) {
  size_t n = frames(seconds);
  if (out.size() < n) out.resize(n, 0.0f);
}

Voice::Voice(float start, const Tone& tn)
    : burst_(false), tone_(tn), s0_(frames(start)), n_(frames(tn.length)) {
  ratio_ = tn.freq_end > 0 ? tn.freq_end / tn.freq : 1.0f;
  if (tn.lowpass > 0) lp_.set_cutoff(tn.lowpass);
}

Voice::Voice(float start, const Burst& b)
    : burst_(true), b_(b), s0_(frames(start)), n_(frames(b.length)), noise_(b.seed) {
  if (b.highpass > 0) hp_.set_cutoff(b.highpass);
  if (b.bandpass > 0) bp_.set(b.bandpass, b.q);
  ratio_ = (b.lowpass > 0 && b.lowpass_end > 0) ? b.lowpass_end / b.lowpass : 1.0f;
}

void Voice::run(float* out, size_t out_start, size_t upto) {
  // Counted from the voice's own start. The test keeps the unsigned subtraction from wrapping when
  // the piece ends before the voice begins.
  const size_t stop = upto > s0_ ? std::min(n_, upto - s0_) : 0;
  if (!burst_) {
    const Tone& tn = tone_;
    for (; i_ < stop; ++i_) {
      const size_t i = i_;
      float t = float(i) / kRate;
      float f = tn.freq * (ratio_ == 1.0f ? 1.0f : std::pow(ratio_, t / tn.length));
      if (tn.vibrato_depth > 0)
        f *= std::pow(2.0f, tn.vibrato_depth / 12.0f * std::sin(kTwoPi * tn.vibrato_hz * t));
      // Phase is summed step by step because the frequency may change at each sample; computing it
      // as f * t would bend the pitch wrongly during a glide or vibrato.
      phase_ += f / kRate;
      float env = t < tn.attack ? t / tn.attack : 1.0f;
      if (tn.decay > 0) env *= std::exp(-(t - std::min(t, tn.attack)) / tn.decay);
      float left = tn.length - t;
      if (left < tn.release) env *= std::max(0.0f, left / tn.release);
      float x = wave(tn.wave, phase_);
      if (tn.lowpass > 0) x = lp_.low(x);
      out[s0_ + i - out_start] += x * env * tn.gain;
    }
    return;
  }
  const Burst& b = b_;
  for (; i_ < stop; ++i_) {
    const size_t i = i_;
    float t = float(i) / kRate;
    float x = noise_.next();
    if (b.lowpass > 0) {
      // A fixed cutoff is set once, on the first sample; a sweep needs it again at each one.
      if (ratio_ != 1.0f || i == 0) lp_.set_cutoff(b.lowpass * std::pow(ratio_, t / b.length));
      x = lp_.low(x);
    }
    if (b.highpass > 0) x = hp_.high(x);
    if (b.bandpass > 0) x = bp_.run(x);
    float env = t < b.attack ? t / b.attack : std::exp(-(t - b.attack) / b.decay);
    float left = b.length - t;
    if (left < 0.005f) env *= std::max(0.0f, left / 0.005f);
    out[s0_ + i - out_start] += x * env * b.gain;
  }
}

void add_tone(Buffer& out, float start, const Tone& tn) {
  ensure_length(out, start + tn.length);
  if (LengthOnly::active()) return;
  Voice v(start, tn);
  v.run(out.data(), 0, v.end());
}

void add_burst(Buffer& out, float start, const Burst& b) {
  ensure_length(out, start + b.length);
  if (LengthOnly::active()) return;
  Voice v(start, b);
  v.run(out.data(), 0, v.end());
}

std::vector<int16_t> to_pcm(const Buffer& in, float peak) {
  float m = 0.0f;
  for (float v : in) m = std::max(m, std::fabs(v));
  float g = m > 0 ? peak / m : 0.0f;
  std::vector<int16_t> out(in.size());
  size_t fade = std::min(in.size(), frames(0.004f));
  for (size_t i = 0; i < in.size(); ++i) {
    float v = in[i] * g;
    size_t left = in.size() - i;
    // The last sample has left == 1 and so becomes exactly zero, which avoids a click at the end.
    if (left <= fade) v *= float(left - 1) / float(fade);
    out[i] = int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

float midi_hz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

}  // namespace art::synth
