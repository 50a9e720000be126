// Audio: clips, sources and a mixer whose named parameters are decibels. Two backends:
// SDL_mixer for play, and a null one that plays nothing but records what would have played.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/entity.h"
#include "host/math.h"

namespace host {

constexpr int kAudioRate = 44100;

// Mono 16-bit PCM at kAudioRate, made by code (src/art/).
struct AudioClip {
  std::string name;
  std::vector<int16_t> samples;
  float seconds() const { return float(samples.size()) / kAudioRate; }
};
using ClipPtr = std::shared_ptr<const AudioClip>;

// A mixer group; its volume is a named mixer parameter in decibels (e.g. "SFXVolume").
struct MixerGroup {
  std::string name;
  std::string volume_parameter;
};

float decibels_to_gain(float db);  // -80 dB and below is silence

class AudioSource : public Component {
 public:
  ClipPtr clip;
  float volume = 1.0f;
  float spatial_blend = 0.0f;   // 0: non-positional
  bool loop = false;
  bool play_on_start = false;
  const MixerGroup* group = nullptr;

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
  // Returns a voice id (or -1). `gain_param` names the group's decibel parameter.
  virtual int start(const ClipPtr& clip, float volume, const std::string& group,
                    bool loop) = 0;
  virtual void stop(int voice) = 0;
  virtual bool playing(int voice) const = 0;
  virtual void set_group_gain(const std::string& group, float gain) = 0;
  virtual void update() {}
  // Everything started so far (the null backend keeps it; the real one may too).
  const std::vector<Played>& history() const { return history_; }
  void clear_history() { history_.clear(); }

 protected:
  std::vector<Played> history_;
};

std::unique_ptr<AudioBackend> make_null_audio();
// SDL_mixer on the default device; nullptr with `error` when no device can be opened.
// `capture_wav`, when set, also writes the mixed output to that WAV file.
std::unique_ptr<AudioBackend> make_device_audio(std::string* error,
                                                const std::string& capture_wav = "");

class Mixer {
 public:
  static const MixerGroup& music();  // "Music", parameter "MusicVolume"
  static const MixerGroup& sfx();    // "SFX", parameter "SFXVolume"

  void set_parameter(const std::string& name, float decibels);
  float parameter(const std::string& name) const;  // 0 dB when never set
  float group_gain(const MixerGroup& g) const;

  void attach(AudioBackend* backend) { backend_ = backend; }
  AudioBackend* backend() const { return backend_; }

 private:
  std::map<std::string, float> params_;
  AudioBackend* backend_ = nullptr;
};

}  // namespace host
