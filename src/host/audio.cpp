// Clips, sources, the decibel mixer and the null backend that records what played.
#include "host/audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "host/app.h"

namespace host {

// ---- clips ----

namespace {
// The clip rendered on the calling thread, handed out as a finished future.
std::shared_future<std::vector<int16_t>> made_here(const AudioClip& clip) {
  std::promise<std::vector<int16_t>> done;
  auto s = clip.render();
  s.resize(clip.length, 0);  // the length promised up front
  done.set_value(std::move(s));
  return done.get_future().share();
}
}  // namespace

// The clip is read through `this` on the worker, so it must outlive the render. `started_` is
// shared with ready(): whichever gets there first decides where the clip is made, and later calls
// return without a second render. If render() throws on the worker, the future keeps the exception
// and data() rethrows it.
void AudioClip::render_on_worker() const {
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: the clip is made here, on first use.
  std::call_once(started_, [this] {
    rendered_ = made_here(*this);
  });
#else
  std::call_once(started_, [this] {
    rendered_ = std::async(std::launch::async, [this] {
                  auto s = render();
                  s.resize(length, 0);  // the length promised up front
                  return s;
                }).share();
  });
#endif
}

// Asking is what starts the render. An in-place clip is finished within this call, so the answer
// is true; with a worker the zero wait only polls, and the first call will usually say false.
bool AudioClip::ready() const {
  if (!render) return true;
  if (render_in_place) {
    std::call_once(started_, [this] {
      rendered_ = made_here(*this);
    });
  } else {
    render_on_worker();
  }
  return rendered_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Skips the in-place choice, so where threads exist even such a clip goes to the worker if nothing
// has started it yet.
bool AudioClip::ready_without_waiting() const {
  if (!render) return true;
  render_on_worker();
  return rendered_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const std::vector<int16_t>& AudioClip::data() const {
  if (!render) return samples;
  // Called only for its side effect: without a started render `rendered_` would hold no state to
  // wait on. get() then blocks until the samples are there.
  ready();
  return rendered_.get();
}

std::shared_ptr<AudioClip> AudioClip::make(std::string name, std::vector<int16_t> samples) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->samples = std::move(samples);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::render_later(
    std::string name, size_t frames, std::function<std::vector<int16_t>()> render) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->length = frames;
  c->render = std::move(render);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::render_on_use(
    std::string name, size_t frames, std::function<std::vector<int16_t>()> render) {
  auto c = render_later(std::move(name), frames, std::move(render));
  c->render_in_place = true;
  return c;
}

// ---- decibels ----

float decibels_to_gain(float db) {
  // -80 dB is a gain of 0.0001, treated as full silence; gain_to_decibels() has its floor at the
  // same point, which also keeps log10 away from zero. In between, -20 dB gives 0.1.
  if (db <= -80.0f) return 0.0f;
  return std::pow(10.0f, db / 20.0f);
}

float gain_to_decibels(float gain) {
  if (gain <= 0.0001f) return -80.0f;
  return 20.0f * std::log10(gain);
}

// ---- backend history ----

void AudioBackend::record(const ClipPtr& clip, float volume, const std::string& group,
                          bool one_shot) {
  // Only the recent past is kept: hours of play would otherwise keep every sound ever started.
  if (history_.size() >= 2 * kHistoryKept)
    history_.erase(history_.begin(), history_.end() - long(kHistoryKept));
  history_.push_back({clip ? clip->name : std::string(), group, volume, one_shot});
}

// ---- sources ----

namespace {
AudioBackend* backend_now() {
  if (!App::exists()) return nullptr;
  return &App::current().audio();
}
}  // namespace

AudioSource::AudioSource() : group(&Mixer::sfx()) {}

void AudioSource::play() {
  AudioBackend* b = backend_now();
  if (!b || !clip) return;
  // A source follows one voice at a time, so playing again cuts off the earlier one. With no app
  // or no clip the return above leaves that voice running.
  if (voice_ >= 0) b->stop(voice_);
  voice_ = b->start(clip, volume, group ? group->name : std::string(), loop);
}

void AudioSource::stop() {
  AudioBackend* b = backend_now();
  if (b && voice_ >= 0) b->stop(voice_);
  voice_ = -1;
}

// The voice id is dropped: stop() and is_playing() know nothing of one-shots, and several may
// overlap. Volumes multiply, so 0.5 scaled by 0.5 starts at 0.25.
void AudioSource::play_one_shot(ClipPtr c, float volume_scale) {
  AudioBackend* b = backend_now();
  if (!b || !c) return;
  // Must come right before start(), which uses the mark up for that one sound.
  b->next_is_one_shot();
  b->start(c, volume * volume_scale, group ? group->name : std::string(), false);
}

bool AudioSource::is_playing() const {
  AudioBackend* b = backend_now();
  return b && voice_ >= 0 && b->playing(voice_);
}

void AudioSource::OnStartup() {
  if (play_on_start && clip) play();
}

void AudioSource::OnDestroy() { stop(); }

// ---- mixer ----

const MixerGroup& Mixer::music() {
  static const MixerGroup g{"Music", "MusicVolume"};
  return g;
}

const MixerGroup& Mixer::sfx() {
  static const MixerGroup g{"SFX", "SFXVolume"};
  return g;
}

void Mixer::set_parameter(const std::string& name, float decibels) {
  // Stored even with no backend; attach() passes it on later. A name belonging to neither group is
  // kept but changes no gain.
  params_[name] = decibels;
  if (!backend_) return;
  for (const MixerGroup* g : {&music(), &sfx()})
    if (g->volume_parameter == name) backend_->set_group_gain(g->name, decibels_to_gain(decibels));
}

float Mixer::parameter(const std::string& name) const {
  auto it = params_.find(name);
  // A parameter never set reads as 0 dB, a gain of 1.
  return it == params_.end() ? 0.0f : it->second;
}

float Mixer::group_gain(const MixerGroup& g) const {
  return decibels_to_gain(parameter(g.volume_parameter));
}

// The backend is borrowed, not owned: pass nullptr before destroying it. A new one receives both
// groups' current gains at once, so swapping backends keeps the volumes.
void Mixer::attach(AudioBackend* backend) {
  backend_ = backend;
  if (!backend_) return;
  for (const MixerGroup* g : {&music(), &sfx()}) backend_->set_group_gain(g->name, group_gain(*g));
}

void Mixer::reset() {
  params_.clear();
  attach(backend_);
}

// ---- null backend ----

namespace {

// Makes no sound: a voice is just a start time and a length, and whether it plays is worked out
// from the app's real time, which runs on while the game is covered.
class NullAudio : public AudioBackend {
 public:
  int start(const ClipPtr& clip, float volume, const std::string& group, bool loop) override {
    record(clip, volume, group, next_one_shot_);
    next_one_shot_ = false;
    // The attempt is already in the history by now, under an empty name.
    if (!clip) return -1;
    int id = next_id_++;
    voices_[id] = {now(), double(clip->seconds()), loop};
    return id;
  }
  void stop(int voice) override { voices_.erase(voice); }
  bool playing(int voice) const override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    // A 2 s clip started at 10.0 plays until just before 12.0. A loop plays until stopped, unless
    // its clip is empty.
    return v.loop ? v.length > 0.0 : now() < v.start + v.length;
  }
  void set_group_gain(const std::string& group, float gain) override { gains_[group] = gain; }
  float group_gain(const std::string& group) const override {
    auto it = gains_.find(group);
    return it == gains_.end() ? 1.0f : it->second;
  }
  void update() override {
    // Forget finished voices so the table stays small over long runs.
    for (auto it = voices_.begin(); it != voices_.end();)
      it = (!it->second.loop && now() >= it->second.start + it->second.length) ? voices_.erase(it)
                                                                                : std::next(it);
  }

 private:
  struct Voice {
    double start, length;
    bool loop;
  };
  static double now() { return App::exists() ? App::current().time().real_time() : 0.0; }
  std::map<int, Voice> voices_;
  std::map<std::string, float> gains_;
  int next_id_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> make_null_audio() { return std::make_unique<NullAudio>(); }

// Turns the gain down at once on a peak and lets it creep back towards 1. `gain_` carries over
// between calls, so consecutive buffers join without a jump.
void PeakLimiter::process(int16_t* samples, size_t count) {
  // Per-sample step: after kRelease * kAudioRate samples, about 37% of the gap to full gain is
  // left.
  static const float release = 1.0f - std::exp(-1.0f / (kRelease * float(kAudioRate)));
  constexpr float kMakeUp = 1.0f / kHeadroom;
  for (size_t i = 0; i < count; ++i) {
    const float x = float(samples[i]) / 32768.0f * kMakeUp;
    const float peak = std::fabs(x);
    // Lowered before the sample is scaled, so the peak itself already lands on the ceiling: at a
    // peak of 2.0 the gain becomes kCeiling / 2.
    if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
    const float y = x * gain_;
    // Scaling by 32767 rather than 32768 keeps +1.0 inside int16_t.
    samples[i] = int16_t(std::lround(std::clamp(y, -1.0f, 1.0f) * 32767.0f));
    gain_ += (1.0f - gain_) * release;
  }
}

}  // namespace host
