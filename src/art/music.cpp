// The songs: a small sequencer that plays a chord progression with bass, chords, a generated
// lead melody and drums. Each song is described by a plan; the render is deterministic.
#include "art/music.h"

#include <algorithm>
#include <cmath>

#include "art/sound_synth.h"

namespace art {
namespace {

using namespace synth;

enum class Style { Steady, Dark, Fast };

struct SongPlan {
  const char* name;
  Style style;
  float bpm;
  int bars;
  int key;                   // midi note of the tonic, octave 4
  bool minor;
  std::vector<int> degrees;  // chord per bar, as scale degree 0..6
  uint32_t seed;
};

const std::vector<SongPlan>& plans() {
  static const std::vector<SongPlan> p = {
      // Steady and hopeful: the dig is on. C major, I V vi IV.
      {"song_mina", Style::Steady, 112, 36, 60, false, {0, 4, 5, 3}, 11},
      // Slow and dark: deep caves. A minor, i VI iv v, sparse drums and an echoing lead.
      {"song_cueva", Style::Dark, 78, 24, 57, true, {0, 5, 3, 4}, 23},
      // Fast and bright: a fever of minerals. G major, I vi IV V, arpeggios.
      {"song_fiebre", Style::Fast, 144, 44, 55, false, {0, 5, 3, 4}, 37},
  };
  return p;
}

// What a song plays: its notes and drum hits, in the order the mix adds them, and the length
// of the buffer they fill (the last notes ring on past the song's end).
struct Score {
  std::vector<Voice> voices;
  size_t frames = 0;
  void tone(float at, const Tone& t) {
    frames = std::max(frames, synth::frames(at + t.length));
    voices.emplace_back(at, t);
  }
  void burst(float at, const Burst& b) {
    frames = std::max(frames, synth::frames(at + b.length));
    voices.emplace_back(at, b);
  }
};

float bar_seconds(const SongPlan& p) { return 4.0f * 60.0f / p.bpm; }
float song_seconds(const SongPlan& p) { return p.bars * bar_seconds(p) + 2.0f; }

int scale_note(const SongPlan& p, int index) {
  static const int major[] = {0, 2, 4, 5, 7, 9, 11};
  static const int minor[] = {0, 2, 3, 5, 7, 8, 10};
  int oct = index >= 0 ? index / 7 : -((6 - index) / 7);
  int d = index - oct * 7;
  return p.key + 12 * oct + (p.minor ? minor[d] : major[d]);
}

void kick(Score& b, float at, float gain) {
  b.tone(at, {.freq = 150, .freq_end = 42, .length = 0.28f, .attack = 0.001f, .decay = 0.09f,
                   .gain = gain});
}
void snare(Score& b, float at, float gain, uint32_t seed) {
  b.burst(at, {.length = 0.18f, .decay = 0.05f, .gain = gain * 2.5f, .bandpass = 1900,
                    .q = 0.7f, .seed = seed});
  b.tone(at, {.freq = 210, .freq_end = 160, .length = 0.1f, .decay = 0.03f,
                   .gain = gain * 0.5f});
}
void hat(Score& b, float at, float gain, uint32_t seed) {
  b.burst(at, {.length = 0.05f, .decay = 0.012f, .gain = gain, .highpass = 7000,
                    .seed = seed});
}

// A two-bar motif of eighth-note slots: scale index or a rest (INT32_MIN); -1 length = tie.
struct Motif {
  std::vector<int> notes;  // 16 slots
};
constexpr int kRest = -1000;

Motif make_motif(const SongPlan& p, uint32_t seed, float rest_chance) {
  Noise n(seed);
  Motif m;
  int cur = 7 + 2 * int(n.uniform(0, 2.99f));  // start on a chord tone of the tonic
  for (int s = 0; s < 16; ++s) {
    bool strong = s % 4 == 0;
    float r = n.uniform(0, 1);
    if (!strong && r < rest_chance) {
      m.notes.push_back(kRest);
      continue;
    }
    int step = int(std::lround(n.uniform(-2.4f, 2.4f)));
    cur = std::clamp(cur + step, 3, 13);
    m.notes.push_back(cur);
  }
  m.notes[15] = kRest;  // breathe at the end of a phrase
  (void)p;
  return m;
}

Score score(const SongPlan& p) {
  Score b;
  b.frames = frames(song_seconds(p));
  const float bar = bar_seconds(p), beat = bar / 4, eighth = beat / 2, sixteenth = beat / 4;
  const bool dark = p.style == Style::Dark, fast = p.style == Style::Fast;
  // Phrases: A A B A, B a variant seeded apart.
  Motif a = make_motif(p, p.seed, dark ? 0.55f : 0.3f);
  Motif bm = make_motif(p, p.seed * 7 + 3, dark ? 0.6f : 0.35f);
  uint32_t hs = p.seed * 101;
  for (int bi = 0; bi < p.bars; ++bi) {
    const float t0 = bi * bar;
    const int deg = p.degrees[size_t(bi) % p.degrees.size()];
    const int root = scale_note(p, deg), third = scale_note(p, deg + 2),
              fifth = scale_note(p, deg + 4);
    const bool intro = bi < 4, outro = bi >= p.bars - 2, last = bi == p.bars - 1;
    // Chords.
    if (fast) {
      const int arp[] = {root, third, fifth, third + 12 - 12 * (bi % 2)};
      for (int s = 0; s < 16; ++s)
        b.tone(t0 + s * sixteenth,
                 {.wave = Wave::Square, .freq = midi_hz(float(arp[s % 4])), .length = sixteenth * 0.9f,
                  .decay = 0.06f, .gain = 0.12f, .lowpass = 2200});
    } else {
      float len = last ? bar * 2 : bar;
      for (int note : {root, third, fifth})
        b.tone(t0, {.wave = dark ? Wave::Saw : Wave::Triangle, .freq = midi_hz(float(note)),
                         .length = len, .attack = dark ? 0.6f : 0.08f, .decay = 0,
                         .release = 0.25f, .gain = dark ? 0.09f : 0.13f,
                         .lowpass = dark ? 700.0f : 0.0f});
    }
    // Bass.
    const float bass = midi_hz(float(root - 24));
    if (dark) {
      b.tone(t0, {.wave = Wave::Saw, .freq = bass, .length = bar * (last ? 2 : 1),
                       .attack = 0.05f, .decay = 0, .release = 0.2f, .gain = 0.3f,
                       .lowpass = 300});
    } else {
      const int pattern[] = {0, 0, 7, 0, 0, 12, 7, 0};
      for (int s = 0; s < 8; ++s)
        b.tone(t0 + s * eighth,
                 {.wave = Wave::Triangle, .freq = bass * std::pow(2.0f, pattern[s] / 12.0f),
                  .length = eighth * 0.95f, .decay = fast ? 0.1f : 0.18f, .release = 0.02f,
                  .gain = 0.45f});
    }
    // Drums.
    if (!outro || !last) {
      if (dark) {
        if (!intro) kick(b, t0, 0.5f);
        if (!intro) kick(b, t0 + 2.5f * beat, 0.3f);
        for (int s = 0; s < 4; ++s) hat(b, t0 + s * beat + eighth, 0.12f, hs++);
      } else if (!intro || bi >= 2) {
        for (int k = 0; k < 4; ++k)
          if (fast || k % 2 == 0) kick(b, t0 + k * beat, 0.7f);
        if (!fast) kick(b, t0 + 2.5f * beat, 0.45f);
        snare(b, t0 + beat, 0.35f, hs++);
        snare(b, t0 + 3 * beat, 0.35f, hs++);
        const int hats = fast ? 16 : 8;
        for (int s = 0; s < hats; ++s)
          hat(b, t0 + s * (bar / hats), s % 2 ? 0.12f : 0.2f, hs++);
      }
    }
    // Lead: silent through the intro and the outro.
    if (intro || outro) continue;
    const int section = (bi - 4) / 8;  // 8-bar sections, each A A B A in 2-bar phrases
    const int phrase = ((bi - 4) / 2) % 4;
    const Motif& m = phrase == 2 ? bm : a;
    const int lift = (section % 2) ? 2 : 0;  // every other section sits a third higher
    for (int s = (bi % 2) * 8, e = s + 8; s < e; ++s) {
      int n = m.notes[size_t(s)];
      if (n == kRest) continue;
      int len = 1;
      while (s + len < e && m.notes[size_t(s + len)] == n) ++len;
      float at = t0 + (s % 8) * eighth;
      float f = midi_hz(float(scale_note(p, n + lift) + (fast ? 12 : 0)));
      Tone lead{.wave = dark ? Wave::Sine : (fast ? Wave::Triangle : Wave::Square),
                .freq = f, .length = eighth * len * 0.95f, .attack = 0.01f,
                .decay = dark ? 0.5f : 0.25f, .release = 0.03f, .gain = dark ? 0.3f : 0.2f,
                .vibrato_hz = 5.5f, .vibrato_depth = 0.12f, .lowpass = dark ? 0.0f : 2600.0f};
      b.tone(at, lead);
      if (dark) {  // an echo three eighths later, for the cave
        lead.gain *= 0.35f;
        b.tone(at + 3 * eighth, lead);
      }
      s += len - 1;
    }
  }
  return b;
}

// The loudest sample of each song's mix before scaling, so a song played a piece at a time
// is scaled as the whole one is (a test renders each whole and checks).
constexpr float kPeaks[] = {0x1.656fb6p+0f, 0x1.c0794cp-1f, 0x1.a53154p+0f};
constexpr float kLoudest = 0.85f;
constexpr float kFadeSeconds = 0.004f;

int16_t to_sample(float v) { return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

// A song made a piece at a time, in order: only the notes sounding in a piece are worked on.
class SongStream final : public host::SampleStream {
 public:
  explicit SongStream(int index)
      : plan_(plans()[size_t(index)]),
        score_(score(plan_)),
        gain_(kLoudest / kPeaks[index]),
        length_(frames(song_seconds(plan_))),
        fade_(std::min(score_.frames, frames(kFadeSeconds))) {}

  size_t read(int16_t* out, size_t n) override {
    n = std::min(n, length_ - pos_);
    mix_.assign(n, 0.0f);
    const size_t upto = pos_ + n;
    for (size_t j = live_; j < score_.voices.size(); ++j) {
      Voice& v = score_.voices[j];
      if (!v.done() && v.first() < upto) v.run(mix_.data(), pos_, upto);
    }
    while (live_ < score_.voices.size() && score_.voices[live_].done()) ++live_;
    for (size_t i = 0; i < n; ++i) {
      float v = mix_[i] * gain_;
      const size_t left = score_.frames - (pos_ + i);
      if (left <= fade_) v *= float(left - 1) / float(fade_);
      out[i] = to_sample(v);
    }
    pos_ = upto;
    return n;
  }

 private:
  const SongPlan& plan_;
  Score score_;
  float gain_;
  size_t length_, fade_;
  size_t pos_ = 0, live_ = 0;
  std::vector<float> mix_;
};

}  // namespace

host::ClipPtr render_song(int index) {
  const SongPlan& p = plans()[size_t(index)];
  Score sc = score(p);
  Buffer b(sc.frames, 0.0f);
  for (Voice& v : sc.voices) v.run(b.data(), 0, v.end());
  auto pcm = to_pcm(b, kLoudest);
  pcm.resize(frames(song_seconds(p)), 0);
  return host::AudioClip::make(p.name, std::move(pcm));
}

const std::vector<host::ClipPtr>& songs() {
  static const std::vector<host::ClipPtr> list = [] {
    std::vector<host::ClipPtr> out;
    for (size_t i = 0; i < plans().size(); ++i) {
      const SongPlan& p = plans()[i];
      auto clip = host::AudioClip::render_later(p.name, frames(song_seconds(p)), [i] {
        return render_song(int(i))->samples;
      });
      clip->stream = [i] { return std::make_unique<SongStream>(int(i)); };
      out.push_back(clip);
    }
    return out;
  }();
  return list;
}

}  // namespace art
