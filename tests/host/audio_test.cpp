// Host audio: the decibel mapping, sources on the null backend, and the SDL_mixer backend's
// mixed output captured to WAV through SDL's disk driver (no sound device needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "host/audio.h"
#include "support/harness.h"

namespace {

testkit::GameOptions bare() {
  testkit::GameOptions o;
  o.register_scenes = false;
  return o;
}

host::ClipPtr tone_clip(const std::string& name, float hz, float amplitude, float seconds) {
  std::vector<int16_t> s(size_t(seconds * host::kAudioRate));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = int16_t(std::lround(amplitude * 32767.0f *
                               std::sin(2.0f * 3.14159265f * hz * float(i) / host::kAudioRate)));
  return host::AudioClip::make(name, std::move(s));
}

TEST(Decibels, MapToGainWithSilenceAtMinus80) {
  const struct {
    float db, gain;
  } cases[] = {{0.0f, 1.0f}, {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {-40.0f, 0.01f},
               {-80.0f, 0.0f}, {-120.0f, 0.0f}, {6.0206f, 2.0f}};
  for (auto c : cases) EXPECT_NEAR(host::decibels_to_gain(c.db), c.gain, 1e-4f) << c.db << " dB";
}

TEST(Mixer, ParametersReachTheirGroupsAtOnceAndANewBackendGetsThem) {
  testkit::TestGame game(bare());
  host::Mixer& mixer = game.app().mixer();
  mixer.set_parameter("SFXVolume", -20.0f);
  mixer.set_parameter("MusicVolume", -80.0f);
  auto& backend = game.app().audio();
  EXPECT_NEAR(backend.group_gain("SFX"), 0.1f, 1e-5f);
  EXPECT_EQ(backend.group_gain("Music"), 0.0f);
  EXPECT_NEAR(mixer.parameter("SFXVolume"), -20.0f, 1e-6f);
  EXPECT_EQ(mixer.parameter("Unknown"), 0.0f);

  game.app().set_audio(host::make_null_audio());
  EXPECT_NEAR(game.app().audio().group_gain("SFX"), 0.1f, 1e-5f);
  EXPECT_EQ(game.app().audio().group_gain("Music"), 0.0f);
}

TEST(AudioSource, PlaysForItsLengthInRealTimeEvenWhenTimeStandsStill) {
  testkit::TestGame game(bare());
  auto& e = game.world().create("Speaker");
  auto& source = e.add<host::AudioSource>();
  source.clip = tone_clip("beep", 440, 0.5f, 0.5f);
  game.time().set_time_scale(0.0f);
  source.play();
  EXPECT_TRUE(source.is_playing());
  game.step_seconds(0.45);
  EXPECT_TRUE(source.is_playing());
  game.step_seconds(0.1);
  EXPECT_FALSE(source.is_playing());

  source.loop = true;
  source.play();
  game.step_seconds(2.0);
  EXPECT_TRUE(source.is_playing());
  source.stop();
  EXPECT_FALSE(source.is_playing());
}

// A clip made on first use: `renders` counts how often its samples were made.
host::ClipPtr on_use_clip(const std::string& name, float hz, float seconds, int* renders,
                          size_t promised = 0) {
  host::ClipPtr made = tone_clip(name, hz, 0.5f, seconds);
  const size_t frames = promised ? promised : made->frames();
  return host::AudioClip::render_on_use(name, frames, [made, renders] {
    ++*renders;
    return made->samples;
  });
}

TEST(AudioClip, MadeOnUseOnlyWhenSamplesAreAskedForAndAtThePromisedLength) {
  testkit::TestGame game(bare());
  int renders = 0;
  auto& source = game.world().create("Speaker").add<host::AudioSource>();
  source.clip = on_use_clip("hit", 880, 0.2f, &renders);
  source.play();
  EXPECT_TRUE(source.is_playing());
  game.step_seconds(0.25);
  EXPECT_FALSE(source.is_playing()) << "the null backend plays it for its promised length";
  EXPECT_EQ(renders, 0) << "a headless run never makes the samples";
  EXPECT_TRUE(source.clip->ready());
  EXPECT_EQ(renders, 1) << "made at once, on this thread";
  EXPECT_EQ(source.clip->data().size(), source.clip->frames());
  EXPECT_EQ(renders, 1) << "made once";

  int short_renders = 0;
  auto padded = on_use_clip("pad", 440, 0.1f, &short_renders, 8000);
  EXPECT_EQ(padded->data().size(), 8000u) << "a short render is padded to the promise";
  EXPECT_EQ(padded->data()[7999], 0);
}

TEST(AudioSource, OneShotsOverlapAndAreRecordedOnTheEffectsGroup) {
  testkit::TestGame game(bare());
  auto& e = game.world().create("Speaker");
  auto& source = e.add<host::AudioSource>();
  source.volume = 0.4f;
  source.clip = tone_clip("loop", 220, 0.5f, 1.0f);
  source.play();
  auto hit = tone_clip("hit", 880, 0.5f, 0.2f);
  source.play_one_shot(hit);
  source.play_one_shot(hit, 0.5f);
  EXPECT_TRUE(source.is_playing());  // the one-shots do not cut the clip

  const auto& h = game.app().audio().history();
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].clip, "loop");
  EXPECT_FALSE(h[0].one_shot);
  EXPECT_EQ(h[1].clip, "hit");
  EXPECT_TRUE(h[1].one_shot);
  EXPECT_EQ(h[1].group, "SFX");
  EXPECT_FLOAT_EQ(h[1].volume, 0.4f);
  EXPECT_FLOAT_EQ(h[2].volume, 0.2f);
}

// Amplitude of one frequency in a stretch of samples (single-bin DFT).
float amplitude_at(const std::vector<int16_t>& s, size_t from, size_t count, float hz) {
  double re = 0, im = 0;
  for (size_t i = 0; i < count; ++i) {
    double w = 2.0 * M_PI * hz * double(from + i) / host::kAudioRate;
    double v = s[from + i] / 32767.0;
    re += v * std::cos(w);
    im += v * std::sin(w);
  }
  return float(2.0 * std::sqrt(re * re + im * im) / double(count));
}

std::vector<int16_t> read_wav(const std::string& path, int* channels, int* rate) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
  if (bytes.size() < 44) return {};
  auto u16 = [&](size_t at) { return int(uint8_t(bytes[at])) | int(uint8_t(bytes[at + 1])) << 8; };
  *channels = u16(22);
  *rate = u16(24) | u16(26) << 16;
  uint32_t n = uint32_t(u16(40)) | uint32_t(u16(42)) << 16;
  std::vector<int16_t> s(std::min<size_t>(n, bytes.size() - 44) / 2);
  std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
  return s;
}

// SDL's disk driver mixes without hardware, as fast as it can.
void use_fast_disk_driver() {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
}

// The game's sound through a real device whose mix is captured to `wav`; null on failure.
host::AudioBackend* capture_to(testkit::TestGame& game, const std::string& wav) {
  std::string error;
  auto device = host::make_device_audio(&error, wav);
  if (!device) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  host::AudioBackend* b = device.get();
  game.app().set_audio(std::move(device));
  return b;
}

void wait_for_mix(const host::AudioBackend& b, double seconds) {
  for (int i = 0; i < 2000 && b.mixed_seconds() < seconds; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(DeviceAudio, CapturedMixHasEachGroupAtItsLevelAndASilencedGroupDrops) {
  testkit::TempDir dir;
  const std::string wav = dir.file("mix.wav");
  use_fast_disk_driver();
  testkit::TestGame game(bare());
  host::AudioBackend* b = capture_to(game, wav);
  ASSERT_NE(b, nullptr);
  host::Mixer& mixer = game.app().mixer();
  mixer.set_parameter("MusicVolume", 0.0f);
  mixer.set_parameter("SFXVolume", -6.0206f);  // half

  b->start(tone_clip("music", 220, 0.5f, 1.0f), 1.0f, "Music", true);
  // The effect is made when the device first starts it, off the game's thread, and plays
  // once it exists.
  host::ClipPtr tone = tone_clip("effect", 1000, 0.5f, 1.0f);
  int renders = 0;
  std::thread::id made_on;
  host::ClipPtr effect = host::AudioClip::render_on_use("effect", tone->frames(), [&] {
    ++renders;
    made_on = std::this_thread::get_id();
    return tone->samples;
  });
  b->start(effect, 0.8f, "SFX", true);
  for (int i = 0; i < 2000 && !effect->ready_without_waiting(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  b->update();
  EXPECT_EQ(renders, 1);
  EXPECT_NE(made_on, std::this_thread::get_id());
  const double before = b->mixed_seconds();
  wait_for_mix(*b, before + 0.6);
  mixer.set_parameter("MusicVolume", -80.0f);
  const double at_change = b->mixed_seconds();
  wait_for_mix(*b, at_change + 1.0);
  game.app().set_audio(nullptr);  // closes the device and the WAV

  int channels = 0, rate = 0;
  auto s = read_wav(wav, &channels, &rate);
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(rate, host::kAudioRate);
  const size_t second = host::kAudioRate;
  ASSERT_GT(s.size(), size_t((at_change + 0.9) * second));
  // Before the change: music at full, the effect at 0.5 x its 0.8 volume.
  const size_t early = size_t((before + 0.1) * second), span = second / 5;
  EXPECT_NEAR(amplitude_at(s, early, span, 220), 0.5f, 0.02f);
  EXPECT_NEAR(amplitude_at(s, early, span, 1000), 0.2f, 0.02f);
  // The last stretch was mixed after the music slider went to -80 dB (leaving out the final
  // tenth of a second, where closing the device may cut a buffer short).
  const size_t late = s.size() - span - second / 10;
  EXPECT_LT(amplitude_at(s, late, span, 220), 0.003f);
  EXPECT_NEAR(amplitude_at(s, late, span, 1000), 0.2f, 0.02f);
}

// A clip made as it plays: the device asks for it a piece at a time, ahead of the playhead,
// and what comes out is the whole tone without a gap.
TEST(DeviceAudio, AStreamedClipIsMadeInPiecesAheadOfThePlayheadAndPlaysWhole) {
  testkit::TempDir dir;
  const std::string wav = dir.file("mix.wav");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "23", 1);  // about real time, as a sound card takes it
  testkit::TestGame game(bare());
  std::string error;
  auto device = host::make_device_audio(&error, wav);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  ASSERT_NE(device, nullptr) << error;
  host::AudioBackend* b = device.get();
  game.app().set_audio(std::move(device));

  struct Sine : host::SampleStream {
    size_t pos = 0, total = 0, largest = 0, calls = 0;
    size_t read(int16_t* out, size_t n) override {
      n = std::min(n, total - pos);
      largest = std::max(largest, n);
      calls += n > 0;
      for (size_t i = 0; i < n; ++i, ++pos)
        out[i] = int16_t(std::lround(0.5f * 32767.0f *
                                     std::sin(2.0f * 3.14159265f * 440.0f * float(pos) /
                                              host::kAudioRate)));
      return n;
    }
  };
  Sine* made = nullptr;
  auto clip = std::make_shared<host::AudioClip>();
  clip->name = "song";
  clip->length = size_t(1.5 * host::kAudioRate);
  clip->stream = [&] {
    auto s = std::make_unique<Sine>();
    s->total = clip->length;
    made = s.get();
    return s;
  };
  const int voice = b->start(clip, 1.0f, "Music", false);
  EXPECT_TRUE(b->playing(voice));
  EXPECT_EQ(made, nullptr) << "nothing is made in the frame that starts it";
  for (int i = 0; i < 1000 && b->playing(voice); ++i) {
    b->update();  // once a frame
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  EXPECT_FALSE(b->playing(voice));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->pos, clip->length);
  EXPECT_GT(made->calls, 5u) << "made in pieces";
  EXPECT_LT(made->largest, clip->length / 2);
  game.app().set_audio(nullptr);

  int channels = 0, rate = 0;
  auto s = read_wav(wav, &channels, &rate);
  size_t first = 0;
  while (first < s.size() && s[first] == 0) ++first;
  ASSERT_GT(s.size(), first + clip->length);
  const size_t span = host::kAudioRate / 20;
  for (size_t at = first; at + span <= first + clip->length; at += span)
    EXPECT_NEAR(amplitude_at(s, at, span, 440), 0.5f, 0.03f) << "at " << at - first;
}

// A capture onto a full disk: the run's end says it failed, instead of leaving a cut-off file
// as if it were whole.
TEST(DeviceAudio, ACaptureTheDiskRefusesIsReportedAtTheEnd) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  testkit::TestGame game(bare());
  std::string error;
  auto device = host::make_device_audio(&error, "/dev/full");
  ASSERT_NE(device, nullptr) << error;
  device->start(tone_clip("music", 220, 0.5f, 1.0f), 1.0f, "Music", true);
  wait_for_mix(*device, 1.5);  // past the buffer the C library keeps
  error.clear();
  EXPECT_FALSE(device->finish(&error));
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");

  testkit::TempDir dir;
  auto fine = host::make_device_audio(&error, dir.file("mix.wav"));
  ASSERT_NE(fine, nullptr) << error;
  wait_for_mix(*fine, 0.2);
  EXPECT_TRUE(fine->finish(&error)) << error;
}

// What the mixer hands the limiter is the voices' sum at the headroom level.
TEST(PeakLimiter, GivesQuietMixesBackAsTheyWereAndHoldsLoudOnesUnderTheCeiling) {
  struct Case {
    const char* what;
    float level;  // of the voices' sum, before the headroom
    float expect_peak;
  };
  const Case cases[] = {
      {"a quiet effect", 0.3f, 0.3f},
      {"music and an effect", 0.85f, 0.85f},
      {"a blast over a chain of breaks", 2.5f, host::PeakLimiter::kCeiling},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::PeakLimiter limiter;
    std::vector<int16_t> s(size_t(host::kAudioRate / 10));
    const float amplitude = c.level * host::PeakLimiter::kHeadroom * 32767.0f;
    for (size_t i = 0; i < s.size(); ++i)
      s[i] = int16_t(std::lround(
          amplitude * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / host::kAudioRate)));
    limiter.process(s.data(), s.size());
    int peak = 0;
    for (size_t i = s.size() / 2; i < s.size(); ++i) peak = std::max(peak, std::abs(int(s[i])));
    EXPECT_NEAR(float(peak) / 32767.0f, c.expect_peak, 0.01f);
    const int ceiling = int(host::PeakLimiter::kCeiling * 32767.0f) + 1;
    for (int16_t v : s) ASSERT_LE(std::abs(int(v)), ceiling);
  }
  // After a loud moment the level comes back within a fraction of a second.
  host::PeakLimiter limiter;
  std::vector<int16_t> loud(2000, int16_t(32000)), quiet(size_t(host::kAudioRate / 2), 3000);
  limiter.process(loud.data(), loud.size());
  EXPECT_LT(limiter.gain(), 0.4f);
  limiter.process(quiet.data(), quiet.size());
  EXPECT_GT(limiter.gain(), 0.99f);
  EXPECT_NEAR(quiet.back(), std::lround(3000 / host::PeakLimiter::kHeadroom), 40);
}

TEST(DeviceAudio, ABusyMixStaysUnderTheCeilingInsteadOfClipping) {
  testkit::TempDir dir;
  const std::string wav = dir.file("busy.wav");
  use_fast_disk_driver();
  testkit::TestGame game(bare());
  host::AudioBackend* b = capture_to(game, wav);
  ASSERT_NE(b, nullptr);
  // Eight loud voices at once, nearly in step: their sum is far past full scale.
  for (int k = 0; k < 8; ++k)
    b->start(tone_clip("loud" + std::to_string(k), 200.0f + 3.0f * float(k), 0.8f, 1.0f), 1.0f,
             "SFX", false);
  wait_for_mix(*b, 0.8);
  game.app().set_audio(nullptr);
  int channels = 0, rate = 0;
  auto s = read_wav(wav, &channels, &rate);
  ASSERT_GT(s.size(), size_t(host::kAudioRate / 2));
  int peak = 0, at_rail = 0;
  for (int16_t v : s) {
    peak = std::max(peak, std::abs(int(v)));
    at_rail += v >= 32767 || v <= -32767;
  }
  EXPECT_EQ(at_rail, 0) << "no sample clipped";
  EXPECT_LE(peak, int(host::PeakLimiter::kCeiling * 32767.0f) + 1);
  EXPECT_GT(peak, int(0.8f * 32767.0f)) << "loud, just not clipped";
}

TEST(AudioHistory, KeepsTheRecentPastOnlySoALongSessionDoesNotGrow) {
  testkit::TestGame game(bare());
  host::AudioBackend& audio = game.app().audio();
  const size_t kept = host::AudioBackend::kHistoryKept;
  for (size_t n = 0; n < 10 * kept; ++n)
    audio.start(host::AudioClip::make("tick" + std::to_string(n), {0, 0}), 1.0f, "SFX", false);
  ASSERT_GE(audio.history().size(), kept);
  EXPECT_LE(audio.history().size(), 2 * kept);
  EXPECT_EQ(audio.history().back().clip, "tick" + std::to_string(10 * kept - 1));
  // Oldest first, with nothing missing in between.
  const size_t first = 10 * kept - audio.history().size();
  EXPECT_EQ(audio.history().front().clip, "tick" + std::to_string(first));
}

}  // namespace
