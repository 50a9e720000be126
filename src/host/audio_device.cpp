// The SDL_mixer backend: one channel per voice, group gains applied per channel in float
// (finer than the mixer's 0..128 steps), and an optional capture of the mixed output to WAV.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <array>
#include <cmath>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <future>
#include <mutex>
#include <type_traits>

#include "host/audio.h"
#include "host/log.h"

namespace host {
namespace {

constexpr int kChannels = 32;

// Mixed output written as 16-bit mono PCM WAV; sizes patched in on close. The first write
// that fails (a full disk) stops the capture, and close() reports it.
class WavCapture {
 public:
  bool open(const std::string& path) {
    f_ = std::fopen(path.c_str(), "wb");
    if (!f_) return false;
    path_ = path;
    write_header(0);
    return check();
  }
  void write(const Uint8* data, int len) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!f_ || !error_.empty()) return;
    std::fwrite(data, 1, size_t(len), f_);
    bytes_ += uint32_t(len);
    // Keep the header true about once a second, so a killed game still leaves a readable file.
    if (bytes_ - patched_ >= uint32_t(kAudioRate * 2)) {
      std::fseek(f_, 0, SEEK_SET);
      write_header(bytes_);
      std::fseek(f_, 0, SEEK_END);
      std::fflush(f_);
      patched_ = bytes_;
    }
    check();
  }
  // False, with the reason, when any of the capture could not be written.
  bool close(std::string* error) {
    std::lock_guard<std::mutex> lock(mu_);
    if (f_) {
      if (error_.empty()) {
        std::fseek(f_, 0, SEEK_SET);
        write_header(bytes_);
        std::fflush(f_);
        check();
      }
      if (std::fclose(f_) != 0 && error_.empty()) error_ = std::strerror(errno);
      f_ = nullptr;
    }
    if (!error_.empty() && error) *error = "cannot write " + path_ + ": " + error_;
    return error_.empty();
  }

 private:
  bool check() {
    if (error_.empty() && std::ferror(f_)) error_ = std::strerror(errno ? errno : EIO);
    return error_.empty();
  }
  void put32(uint32_t v) { std::fwrite(&v, 4, 1, f_); }
  void put16(uint16_t v) { std::fwrite(&v, 2, 1, f_); }
  void write_header(uint32_t data_bytes) {
    std::fwrite("RIFF", 1, 4, f_);
    put32(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f_);
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kAudioRate);
    put32(kAudioRate * 2);
    put16(2);
    put16(16);
    std::fwrite("data", 1, 4, f_);
    put32(data_bytes);
  }
  std::FILE* f_ = nullptr;
  std::string path_;
  std::string error_;
  uint32_t bytes_ = 0;
  uint32_t patched_ = 0;
  std::mutex mu_;
};

// ALSA prints a dozen lines of its own to stderr when a machine has no sound card, before SDL
// reports the failure that the game turns into one warning. SDL loads ALSA at run time; the
// same library, loaded here first, takes a handler that sends those lines to the debug log.
void alsa_to_debug_log(const char* file, int line, const char* function, int err,
                       const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  (void)file, (void)line, (void)function, (void)err;
  log::debug(std::string("ALSA: ") + text);
}

void quiet_alsa() {
  static bool done = false;
  if (done) return;
  done = true;
#ifdef __EMSCRIPTEN__
  return;  // the browser has no ALSA, and dlopen there would stop the page
#endif
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!lib) return;  // no ALSA at all: nothing to quiet
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
  if (set) set(&alsa_to_debug_log);
  // The library stays loaded, so the handler stays in place for SDL.
}

// SDL_mixer is loaded at run time, not linked: it brings its decoders (MIDI synthesis,
// trackers, MP3, FLAC, Opus) and their own libraries, which the game's made sounds never
// use and whose loading and relocation were about a third of the program's own loading.
// Only its channels, effects and post-mix are called, through this table.
struct MixerLibrary {
  std::string error;  // why it cannot be used, or ""
  int (*OpenAudioDevice)(int, Uint16, int, int, const char*, int) = nullptr;
  void (*CloseAudio)() = nullptr;
  int (*AllocateChannels)(int) = nullptr;
  Mix_Chunk* (*QuickLoad_RAW)(Uint8*, Uint32) = nullptr;
  void (*FreeChunk)(Mix_Chunk*) = nullptr;
  int (*PlayChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
  int (*HaltChannel)(int) = nullptr;
  int (*Playing)(int) = nullptr;
  int (*RegisterEffect)(int, Mix_EffectFunc_t, Mix_EffectDone_t, void*) = nullptr;
  int (*UnregisterAllEffects)(int) = nullptr;
  void (*SetPostMix)(void (*)(void*, Uint8*, int), void*) = nullptr;
};

MixerLibrary load_mixer_library() {
  MixerLibrary m;
#ifdef __EMSCRIPTEN__
  // Linked in whole: the browser build has no libraries to load.
  m.OpenAudioDevice = &Mix_OpenAudioDevice;
  m.CloseAudio = &Mix_CloseAudio;
  m.AllocateChannels = &Mix_AllocateChannels;
  m.QuickLoad_RAW = &Mix_QuickLoad_RAW;
  m.FreeChunk = &Mix_FreeChunk;
  m.PlayChannelTimed = &Mix_PlayChannelTimed;
  m.HaltChannel = &Mix_HaltChannel;
  m.Playing = &Mix_Playing;
  m.RegisterEffect = &Mix_RegisterEffect;
  m.UnregisterAllEffects = &Mix_UnregisterAllEffects;
  m.SetPostMix = &Mix_SetPostMix;
#else
  quiet_alsa();  // SDL's ALSA driver loads with the mixer's device: quieted first
  constexpr const char* kName = "libSDL2_mixer-2.0.so.0";
  void* lib = dlopen(kName, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    m.error = std::string("cannot load ") + kName + ": " + (why ? why : "not found");
    return m;
  }
  bool all = true;
  auto get = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    if (!fn && all) {
      all = false;
      m.error = std::string(kName) + " has no " + name;
    }
  };
  get(m.OpenAudioDevice, "Mix_OpenAudioDevice");
  get(m.CloseAudio, "Mix_CloseAudio");
  get(m.AllocateChannels, "Mix_AllocateChannels");
  get(m.QuickLoad_RAW, "Mix_QuickLoad_RAW");
  get(m.FreeChunk, "Mix_FreeChunk");
  get(m.PlayChannelTimed, "Mix_PlayChannelTimed");
  get(m.HaltChannel, "Mix_HaltChannel");
  get(m.Playing, "Mix_Playing");
  get(m.RegisterEffect, "Mix_RegisterEffect");
  get(m.UnregisterAllEffects, "Mix_UnregisterAllEffects");
  get(m.SetPostMix, "Mix_SetPostMix");
  // Left loaded: a device may open again, and unloading buys nothing at exit.
#endif
  return m;
}

std::shared_future<MixerLibrary>& mixer_loading() {
  static std::shared_future<MixerLibrary> loading;
  return loading;
}

// The table, once loaded (waiting for the thread preload_device_audio started, if any).
const MixerLibrary& mix() {
  auto& loading = mixer_loading();
  if (!loading.valid()) loading = std::async(std::launch::deferred, load_mixer_library).share();
  return loading.get();
}

class DeviceAudio : public AudioBackend {
 public:
  ~DeviceAudio() override {
    if (!open_) return;
    mix().HaltChannel(-1);
    mix().SetPostMix(nullptr, nullptr);
    mix().CloseAudio();
    streams_.clear();
    for (auto& [clip, entry] : chunks_) mix().FreeChunk(entry.chunk);
    capture_.close(nullptr);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool finish(std::string* error) override {
    if (!open_) return true;
    // The device stops first, so nothing more reaches the capture once it is closed.
    mix().SetPostMix(nullptr, nullptr);
    return capture_.close(error);
  }

  bool open(std::string* error, const std::string& capture_wav) {
    if (!mix().error.empty()) {
      if (error) *error = mix().error;
      return false;
    }
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = std::string("audio init failed: ") + SDL_GetError();
      return false;
    }
    // Mono 16-bit at our clip rate; SDL converts to whatever the device wants, so clips load
    // as chunks without conversion and the post-mix stream is exactly what a WAV needs.
    if (mix().OpenAudioDevice(kAudioRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
      if (error) *error = std::string("no audio device: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    open_ = true;
    mix().AllocateChannels(kChannels);
    for (auto& c : chans_) c.gain.store(1.0f);
    if (!capture_wav.empty()) {
      if (!capture_.open(capture_wav)) {
        if (error) *error = "cannot write " + capture_wav + ": " + std::strerror(errno);
        return false;
      }
    }
    mix().SetPostMix(&DeviceAudio::post_mix, this);
    return true;
  }

  int start(const ClipPtr& clip, float volume, const std::string& group, bool loop) override {
    record(clip, volume, group, next_one_shot_);
    next_one_shot_ = false;
    if (!clip || clip->frames() == 0) return -1;
    int id = next_id_++;
    if (clip->stream) {
      auto st = std::make_unique<Streamed>();
      st->voice = id;
      st->clip = clip;
      st->volume = volume;
      st->group = group;
      st->loop = loop;
      streams_.push_back(std::move(st));
      return id;  // made and started by update(), after the frame that asked for it
    }
    if (!clip->ready_without_waiting()) {
      pending_.push_back({id, clip, volume, group, loop});
      return id;
    }
    return begin(id, clip, volume, group, loop) ? id : -1;
  }

  void stop(int voice) override {
    for (auto it = streams_.begin(); it != streams_.end(); ++it)
      if ((*it)->voice == voice) {
        if ((*it)->ch >= 0 && chans_[(*it)->ch].voice == voice) {
          mix().HaltChannel((*it)->ch);
          chans_[(*it)->ch].voice = -1;
        }
        streams_.erase(it);
        return;
      }
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
      if (it->voice == voice) {
        pending_.erase(it);
        return;
      }
    for (int ch = 0; ch < kChannels; ++ch)
      if (chans_[ch].voice == voice && mix().Playing(ch)) {
        mix().HaltChannel(ch);
        chans_[ch].voice = -1;
      }
  }

  bool playing(int voice) const override {
    for (auto& st : streams_)
      if (st->voice == voice && st->ch < 0) return true;  // not started yet
    for (auto& p : pending_)
      if (p.voice == voice) return true;
    for (int ch = 0; ch < kChannels; ++ch)
      if (chans_[ch].voice == voice) return mix().Playing(ch) != 0;
    return false;
  }

  void set_group_gain(const std::string& group, float gain) override {
    gains_[group] = gain;
    for (auto& c : chans_)
      if (c.voice >= 0 && c.group == group) c.gain.store(c.volume * gain);
  }

  float group_gain(const std::string& group) const override {
    auto it = gains_.find(group);
    return it == gains_.end() ? 1.0f : it->second;
  }

  void update() override {
    feed_streams();
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->clip->ready_without_waiting()) {
        begin(it->voice, it->clip, it->volume, it->group, it->loop);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }

  double mixed_seconds() const override { return double(mixed_frames_.load()) / kAudioRate; }

 private:
  struct Chan {
    std::atomic<float> gain{1.0f};  // read by the audio thread
    std::atomic<uint64_t> played{0};  // frames mixed since it started (the playhead)
    int voice = -1;
    std::string group;
    float volume = 1.0f;
  };
  struct Pending {
    int voice;
    ClipPtr clip;
    float volume;
    std::string group;
    bool loop;
  };
  // A clip played as it is made: its whole length is reserved (untouched pages cost nothing)
  // and filled ahead of the channel's playhead.
  struct Streamed {
    int voice = -1;
    ClipPtr clip;
    float volume = 1;
    std::string group;
    bool loop = false;
    std::unique_ptr<SampleStream> source;
    std::unique_ptr<int16_t[], void (*)(void*)> pcm{nullptr, std::free};
    size_t made = 0;
    Mix_Chunk* chunk = nullptr;
    int ch = -1;
    ~Streamed() {
      if (chunk) mix().FreeChunk(chunk);  // a quick-loaded chunk leaves `pcm` to us
    }
  };
  static constexpr size_t kStreamHead = kAudioRate / 4;   // made before the channel starts
  static constexpr size_t kStreamAhead = kAudioRate;      // kept made ahead of the playhead
  static constexpr size_t kStreamStep = kAudioRate / 10;  // at most this much a frame

  // Once a frame: starts streams whose first piece is made, keeps the others ahead of their
  // playheads and lets go of the finished ones. Samples are written only past the playhead,
  // never where the mixer reads.
  void feed_streams() {
    for (auto it = streams_.begin(); it != streams_.end();) {
      Streamed& st = **it;
      const size_t total = st.clip->frames();
      if (st.ch >= 0 && (chans_[st.ch].voice != st.voice || !mix().Playing(st.ch))) {
        if (chans_[st.ch].voice == st.voice) chans_[st.ch].voice = -1;
        it = streams_.erase(it);  // finished
        continue;
      }
      if (!st.source) {
        st.source = st.clip->stream();
        st.pcm.reset(static_cast<int16_t*>(std::calloc(total, sizeof(int16_t))));
        if (!st.source || !st.pcm) {
          it = streams_.erase(it);
          continue;
        }
      }
      // The head before it starts; then towards a second ahead, a step a frame, never less
      // than the head's worth ahead of the playhead.
      const size_t played = st.ch >= 0 ? size_t(chans_[st.ch].played.load()) : 0;
      size_t want = st.ch < 0 ? kStreamHead
                              : std::max(played + kStreamHead,
                                         std::min(played + kStreamAhead, st.made + kStreamStep));
      want = std::min(want, total);
      while (st.made < want) {
        size_t got = st.source->read(st.pcm.get() + st.made, want - st.made);
        if (got == 0) {
          st.made = want;  // a short source: the rest stays silent
          break;
        }
        st.made += got;
      }
      // Publishes the new samples to the audio thread, whose effect reads this counter
      // before the mixer reads them.
      if (st.ch >= 0) chans_[st.ch].played.fetch_add(0, std::memory_order_release);
      if (st.ch < 0 && st.made >= std::min(total, kStreamHead)) {
        st.chunk = mix().QuickLoad_RAW(reinterpret_cast<Uint8*>(st.pcm.get()), Uint32(total * 2));
        st.ch = st.chunk ? begin_chunk(st.voice, st.chunk, st.volume, st.group, st.loop) : -1;
        if (st.ch < 0) {
          it = streams_.erase(it);
          continue;
        }
      }
      ++it;
    }
  }

  struct ChunkEntry {
    ClipPtr clip;  // keeps the samples alive under the chunk
    Mix_Chunk* chunk;
  };

  Mix_Chunk* chunk_for(const ClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    const auto& data = clip->data();
    Mix_Chunk* c = mix().QuickLoad_RAW(
        const_cast<Uint8*>(reinterpret_cast<const Uint8*>(data.data())), Uint32(data.size() * 2));
    if (c) chunks_[clip.get()] = {clip, c};
    return c;
  }

  bool begin(int id, const ClipPtr& clip, float volume, const std::string& group, bool loop) {
    Mix_Chunk* chunk = chunk_for(clip);
    return chunk && begin_chunk(id, chunk, volume, group, loop) >= 0;
  }

  // The channel it plays on, or -1.
  int begin_chunk(int id, Mix_Chunk* chunk, float volume, const std::string& group, bool loop) {
    int ch = -1;
    for (int i = 0; i < kChannels; ++i)
      if (!mix().Playing(i)) {
        ch = i;
        break;
      }
    if (ch < 0) return -1;  // every channel busy: the effect is dropped
    Chan& c = chans_[ch];
    c.voice = id;
    c.played.store(0);
    c.group = group;
    c.volume = volume;
    c.gain.store(volume * group_gain(group));
    // Registered before the channel starts, so the first buffer already has the gain; the
    // mixer drops channel effects when the channel finishes.
    mix().RegisterEffect(ch, &DeviceAudio::gain_effect, nullptr, &c);
    if (mix().PlayChannelTimed(ch, chunk, loop ? -1 : 0, -1) < 0) {
      mix().UnregisterAllEffects(ch);
      c.voice = -1;
      return -1;
    }
    return ch;
  }

  // Every voice goes into the mix with the limiter's headroom; post_mix gives it back.
  static void gain_effect(int /*chan*/, void* stream, int len, void* udata) {
    static_cast<Chan*>(udata)->played += uint64_t(len / 2);
    const float g = static_cast<Chan*>(udata)->gain.load() * PeakLimiter::kHeadroom;
    auto* s = static_cast<Sint16*>(stream);
    for (int i = 0; i < len / 2; ++i) s[i] = Sint16(std::lround(float(s[i]) * g));
  }

  static void post_mix(void* udata, Uint8* stream, int len) {
    auto* self = static_cast<DeviceAudio*>(udata);
    self->limiter_.process(reinterpret_cast<Sint16*>(stream), size_t(len / 2));
    self->capture_.write(stream, len);
    self->mixed_frames_ += uint64_t(len / 2);
  }

  bool open_ = false;
  std::array<Chan, kChannels> chans_;
  std::vector<Pending> pending_;
  std::vector<std::unique_ptr<Streamed>> streams_;
  std::map<const AudioClip*, ChunkEntry> chunks_;
  std::map<std::string, float> gains_;
  WavCapture capture_;
  PeakLimiter limiter_;  // the audio thread's alone
  std::atomic<uint64_t> mixed_frames_{0};
  int next_id_ = 1;
};

}  // namespace

void preload_device_audio() {
#ifndef __EMSCRIPTEN__
  // The browser build has no threads (an async task there never runs) and nothing to load.
  auto& loading = mixer_loading();
  if (!loading.valid()) loading = std::async(std::launch::async, load_mixer_library).share();
#endif
}

std::unique_ptr<AudioBackend> make_device_audio(std::string* error,
                                                const std::string& capture_wav) {
  auto a = std::make_unique<DeviceAudio>();
  if (!a->open(error, capture_wav)) return nullptr;
  return a;
}

}  // namespace host
