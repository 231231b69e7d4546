#pragma once
// The App's sound: the mixer, the clip cache and the output backend, stepped once per frame.
//
//   auto* audio = app.GetSystem<eng::AudioSystem>();          // null in worlds built without one
//   eng::AudioClipPtr chime = audio->LoadClip("audio/stage_chime_1.ogg");
//   audio->GetMixer().SetFloat("volume_sfx", -80);            // silence the effects group
//
// Clips. LoadClip reads a content file (OGG or WAV) through Resources, so a path that would leave
// the content folder is refused, decodes it once and caches it by path. A failed load logs one
// line naming the file ("AUDIO: can't decode audio/x.ogg: ...; the game plays on without it") and
// returns null; asking again retries (a file that fails again is not named again). The memory
// housekeeping pass (UnloadUnused) drops every cached clip that no source or voice still holds.
//
// Decoded and streamed. A decoded clip (the effects) is held whole in memory, so its length is
// capped: at most kMaxDecodedSeconds (15 s, 720,000 frames, 2.88 MB of 16-bit stereo at 48 kHz;
// SetDecodeLimit changes it for tests and tools). A longer file is refused before it is decoded
// (its header gives its length; one that holds more than it says is stopped at the limit), with
// that one line. A streamed clip (ClipKind::Streamed, the music) is checked and measured when it
// loads and then read from its file and decoded a block at a time as it plays: a song of any
// length costs a decoder and a few kilobytes. Where the output streams nothing (the
// browser), a streamed clip is decoded whole, up to kMaxUnstreamedSeconds (5 minutes).
//
// Background loads. LoadClipInBackground reads the file at once (on the main thread, through
// Resources) and decodes it on a worker thread, so a long clip (the music) does not hold up the
// start; the clip (or null, the failure logged) reaches its callback on the main thread at the
// start of a later frame, and is cached as LoadClip would cache it. A clip already cached is
// handed over at the next frame's start without a worker. In the browser (one thread) the clip
// decodes at once and is handed over the same way. The system waits for its workers before it
// goes.
//
// Frames. In the Render phase of every frame the system mixes and hands the sound to the
// backend: in real time (a window) it tops the device's queue up to the backend's target; in game
// time (headless) it renders exactly the frame's unscaled length (the time scale does not slow
// sound). Without a device the mixer still runs on game time, so play positions, the end of a
// clip and IsPlaying behave the same; only nothing is heard. Mixing never allocates.
//
// Shutdown. A recording backend (SDL's disk driver) is drained before the system goes, so the
// file holds everything the run played.

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace eng {

class Resources;

class AudioSystem : public AppSystem {
 public:
  static constexpr size_t kMaxFramesPerStep = 8192;
  static constexpr double kMaxDecodedSeconds = 15.0;
  // A streamed clip decoded whole where the output streams nothing (the browser).
  static constexpr double kMaxUnstreamedSeconds = 300.0;

  // `resources` may be null (then LoadClip refuses every path). `log` gets the audio lines.
  // Background loads decode on `jobs`, the jobs of the App the system belongs to.
  AudioSystem(std::unique_ptr<AudioBackend> backend, Resources* resources, Log& log, Jobs& jobs);
  ~AudioSystem() override;

  Mixer& GetMixer() { return _mixer; }
  const Mixer& GetMixer() const { return _mixer; }
  AudioBackend& Backend() { return *_backend; }
  bool HasDevice() const { return _backend->HasDevice(); }
  int SampleRate() const { return _mixer.SampleRate(); }

  // The clip of a content file, decoded once (or checked once, streamed); null (logged) when
  // refused, missing, unreadable or too long to decode.
  AudioClipPtr LoadClip(std::string_view path, ClipKind kind = ClipKind::Decoded);
  // Whether the content file `path` loads as a clip of that kind (read, decoded within the
  // limit, or checked for streaming), without caching or logging it: false with the reason in
  // `error`. True without a decoder (nothing can be checked then; `error` says so).
  bool CheckClip(std::string_view path, ClipKind kind, std::string& error);
  // The most frames a decoded clip may hold (kMaxDecodedSeconds at the output's rate unless set).
  size_t DecodeLimitFrames() const { return _decodeLimit; }
  void SetDecodeLimit(size_t frames);
  // Cached clips nothing else holds are dropped; returns how many.
  size_t UnloadUnused();
  size_t CachedClips() const { return _clips.size(); }
  size_t Decodes() const { return _decodes; }

  // The clip of a content file, decoded off the main thread; `ready` gets it (null when refused,
  // missing or unreadable, logged) on the main thread at the start of a later frame.
  using ClipReady = std::function<void(AudioClipPtr)>;
  void LoadClipInBackground(std::string_view path, ClipReady ready,
                            ClipKind kind = ClipKind::Decoded);
  // Background loads not yet handed over.
  size_t PendingLoads() const { return _pending.size(); }
  // Waits for every background load and hands each over now (tests, tools).
  void FinishPendingLoads();

  // Mixes `seconds` of game time and hands it to the backend (what the Render phase does with the
  // frame's unscaled delta). Tests and tools call it to step sound without stepping frames.
  void Advance(double seconds);

  // Paused, the mixer stands still (every voice keeps its place) and the output plays silence;
  // unpaused, the sound goes on where it stopped. The game pauses while it has no focus.
  void SetPaused(bool paused);
  bool Paused() const { return _paused; }

  void OnPhase(FramePhase phase, App& app) override;

 private:
  void RenderAndWrite(size_t frames);
  // What a clip is made from: a file's bytes, or (streamed) the file on disk it is read from.
  struct Source {
    std::string bytes;
    std::string file;
  };
  // Gets `path` ready for decoding: false when it can't be (logged, or told in `error` when
  // given), or when nothing decodes here (then nothing is said).
  bool Prepare(std::string_view path, ClipKind kind, Source& out, std::string* error = nullptr);
  struct Decoded {
    bool ok = false;
    std::vector<int16_t> stereo;
    size_t streamFrames = 0;
    AudioStreamOpener opener;  // set for a streamed clip
    std::string error;
  };
  // Decodes (or, streamed, checks and measures) a clip's source; safe on a worker.
  static Decoded DecodeSource(AudioBackend& backend, Source source, ClipKind kind,
                              size_t maxFrames);
  // Makes and caches the clip; null (logged) when it holds no sound.
  AudioClipPtr Keep(std::string_view path, Decoded decoded);
  void ReportDecodeFailure(std::string_view path, const std::string& error);
  // Hands over the background loads that are done (all of them with `wait`).
  void DeliverLoads(bool wait);

  struct PendingLoad {
    std::string path;
    ClipReady ready;
    std::future<Decoded> decoded;  // not valid: `clip` (or nothing) is handed over as it is
    AudioClipPtr clip;
  };

  std::unique_ptr<AudioBackend> _backend;
  Resources* _resources;
  Log& _log;
  Jobs& _jobs;
  Mixer _mixer;
  std::map<std::string, AudioClipPtr, std::less<>> _clips;
  std::vector<float> _buffer;
  double _pendingFrames = 0;  // fractional frames owed to game-time pacing
  bool _paused = false;
  size_t _decodes = 0;
  size_t _decodeLimit;
  std::set<std::string, std::less<>> _failedPaths;  // files whose decoding failed, named once
  std::vector<PendingLoad> _pending;
};

}  // namespace eng
