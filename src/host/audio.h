// Audio: clips, sources and a mixer whose named parameters are decibels. Two backends:
// SDL_mixer for play, and a null one that plays nothing but records what would have played.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/entity.h"
#include "host/math.h"

namespace host {

constexpr int kAudioRate = 44100;

// Samples made in order, a piece at a time (a song: the next second or so ahead of what plays).
class SampleStream {
 public:
  virtual ~SampleStream() = default;
  // The next `n` samples into `out`; fewer at the end, 0 once all are made.
  virtual size_t read(int16_t* out, size_t n) = 0;
};

// Mono 16-bit PCM at kAudioRate, made by code (src/art/).
// Clips made by code render the first time a backend needs their samples (their length is
// known up front, so headless runs never render them at all): on a worker thread for the
// sound device and for songs, in place when an effect's samples are asked for directly.
struct AudioClip {
  std::string name;
  std::vector<int16_t> samples;
  size_t length = 0;                               // frames; 0: samples.size()
  std::function<std::vector<int16_t>()> render;    // set: samples come from here, later
  bool render_in_place = false;                    // render on the asking thread, at once
  // Set: the sound device plays it as it is made, a piece ahead of the playhead, instead of
  // rendering it whole first; each call starts it from the beginning.
  std::function<std::unique_ptr<SampleStream>()> stream;

  size_t frames() const { return length ? length : samples.size(); }
  float seconds() const { return float(frames()) / kAudioRate; }
  bool ready() const;                        // starts a pending render; true once samples exist
  // Like ready(), but never renders on the calling thread: the game loop's backend asks this,
  // so an effect's first play costs the frame nothing (it starts when its samples exist).
  bool ready_without_waiting() const;
  const std::vector<int16_t>& data() const;  // waits for the render

  static std::shared_ptr<AudioClip> make(std::string name, std::vector<int16_t> samples);
  // `render` runs on a worker thread and must not touch the game.
  static std::shared_ptr<AudioClip> render_later(std::string name, size_t frames,
                                                 std::function<std::vector<int16_t>()> render);
  // `render` runs on the first ready() or data(), on the calling thread.
  static std::shared_ptr<AudioClip> render_on_use(std::string name, size_t frames,
                                                  std::function<std::vector<int16_t>()> render);

  void render_on_worker() const;
  mutable std::once_flag started_;
  mutable std::shared_future<std::vector<int16_t>> rendered_;
};
using ClipPtr = std::shared_ptr<const AudioClip>;

// Keeps a busy mix from clipping. Voices are mixed at kHeadroom of their level, so many can
// add up without the 16-bit sum saturating; process() brings the sum back to its level and
// turns it down, at once, only where it would pass kCeiling, easing back over kRelease.
class PeakLimiter {
 public:
  static constexpr float kHeadroom = 0.35f;  // each voice's level in the mix
  static constexpr float kCeiling = 0.9f;    // of full scale, after the make-up gain
  static constexpr float kRelease = 0.08f;   // seconds for most of a cut to come back

  void process(int16_t* samples, size_t count);
  float gain() const { return gain_; }  // 1: nothing cut now

 private:
  float gain_ = 1.0f;
};

// A mixer group; its volume is a named mixer parameter in decibels (e.g. "SFXVolume").
struct MixerGroup {
  std::string name;
  std::string volume_parameter;
};

float decibels_to_gain(float db);  // -80 dB and below is silence
float gain_to_decibels(float gain);  // silence reads as -80 dB

class AudioSource : public Component {
 public:
  ClipPtr clip;
  float volume = 1.0f;
  float spatial_blend = 0.0f;   // 0: non-positional
  bool loop = false;
  bool play_on_start = false;
  // Effects by default, so every sound obeys the effects slider; music sets Mixer::music().
  const MixerGroup* group;

  AudioSource();
  void play();                                    // restarts `clip`
  void stop();
  void play_one_shot(ClipPtr c, float volume_scale = 1.0f);  // overlaps with anything playing
  bool is_playing() const;

  void OnStartup() override;
  void OnDestroy() override;

 private:
  int voice_ = -1;  // backend voice of play(); one-shots are fire-and-forget
};

class AudioBackend {
 public:
  struct Played {
    std::string clip;
    std::string group;
    float volume;  // source volume x scale (before the group's gain)
    bool one_shot;
  };
  virtual ~AudioBackend() = default;
  // Returns a voice id (or -1). `group` names the mixer group ("Music", "SFX" or "").
  virtual int start(const ClipPtr& clip, float volume, const std::string& group,
                    bool loop) = 0;
  virtual void stop(int voice) = 0;
  virtual bool playing(int voice) const = 0;
  virtual void set_group_gain(const std::string& group, float gain) = 0;
  virtual float group_gain(const std::string& group) const = 0;  // 1 when never set
  // Once per frame from the app (starts voices whose clips finished rendering).
  virtual void update() {}
  // Ends the run's output: closes the sound capture, if any. False, with `error`, when some of
  // it could not be written.
  virtual bool finish(std::string* error) { (void)error; return true; }
  // Seconds of output the device has mixed so far (0 for the null backend).
  virtual double mixed_seconds() const { return 0.0; }
  // What was started, oldest first (the null backend keeps it; the real one too): at least
  // the last kHistoryKept starts, never more than twice that.
  static constexpr size_t kHistoryKept = 4096;
  const std::vector<Played>& history() const { return history_; }
  void clear_history() { history_.clear(); }
  // Called by start(): remembers what played and whether it was a one-shot.
  void record(const ClipPtr& clip, float volume, const std::string& group, bool one_shot);
  // Mark the next start() as a one-shot in the history (AudioSource does this).
  void next_is_one_shot() { next_one_shot_ = true; }

 protected:
  std::vector<Played> history_;
  bool next_one_shot_ = false;
};

// Plays nothing. A voice counts as playing for its clip's length in real time (the app's
// unscaled clock), forever when looped, until stopped.
std::unique_ptr<AudioBackend> make_null_audio();
// SDL_mixer on the default device; nullptr with `error` when no device can be opened.
// `capture_wav`, when set, also writes the mixed output to that WAV file (closed with the
// backend).
std::unique_ptr<AudioBackend> make_device_audio(std::string* error,
                                                const std::string& capture_wav = "");
// Starts loading SDL_mixer on a thread of its own, so it is ready when make_device_audio
// needs it without holding up what comes before (the store, the window). Optional: the
// device loads it itself otherwise.
void preload_device_audio();

class Mixer {
 public:
  static const MixerGroup& music();  // "Music", parameter "MusicVolume"
  static const MixerGroup& sfx();    // "SFX", parameter "SFXVolume"

  // Sets a decibel parameter and applies it at once to every group it controls.
  void set_parameter(const std::string& name, float decibels);
  float parameter(const std::string& name) const;  // 0 dB when never set
  float group_gain(const MixerGroup& g) const;

  // Attaching a backend hands it every gain set so far.
  void attach(AudioBackend* backend);
  AudioBackend* backend() const { return backend_; }
  void reset();  // every parameter back to 0 dB

 private:
  std::map<std::string, float> params_;
  AudioBackend* backend_ = nullptr;
};

}  // namespace host
