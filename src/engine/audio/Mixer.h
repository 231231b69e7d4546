#pragma once
// The audio mixer: a tree of groups with gains in decibels, and a fixed pool of voices that play
// clips through them.
//
// Groups. The mixer starts with one group, "Master" (id 0). Content adds the others under it
// (AddGroup) and may expose a group's volume as a named float parameter in decibels
// (SetFloat("volume_music", -80)). 0 dB is full level; -80 dB and below silence the group
// completely; values above +20 dB are clamped there. A voice's level is its own volume times its
// group's gain times every parent's gain. Gains never jump while they are heard: a change glides
// to its new value over kRampSeconds, so muting or unmuting never clicks. A group that nothing
// played through in the last block takes its new gain at once, so a group muted before its sound
// starts (the stored settings applied at launch) is silent from the first sample.
//
// Voices. Play() takes a free voice (or, when all kMaxVoices are busy, the oldest voice that does
// not loop) and returns its handle; a handle stays valid until that voice ends or is stopped, and
// then every call with it is a harmless no-op (IsPlaying false). A looping voice wraps from its
// last frame to its first with no gap. Volume and pitch changes glide like group gains. Stop()
// fades the voice out over a few milliseconds (no click) but reports it stopped at once.
//
// Streamed clips (the music): Play() opens the voice's own stream of the clip (a stream that does
// not open is logged, naming the clip, and nothing starts); Render() reads it a block at a time,
// rewinding it where a looping voice wraps. A streamed voice plays at its recorded pitch (the
// pitch setting is kept but not applied). A stream that fails while it plays ends its voice with
// one error naming the clip.
//
// Render() mixes on the calling thread and never allocates: voices and groups are fixed arrays
// (AddGroup allocates, at set-up), and a stream decodes into its voice's fixed block. Everything
// here runs on the main thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {

using MixerGroupId = int;  // -1 = none (the master group is used)

struct VoiceHandle {
  int index = -1;
  uint32_t serial = 0;
  bool Valid() const { return index >= 0; }
};

class Mixer {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr int kMaxGroups = 16;
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;
  static constexpr float kRampSeconds = 0.02f;
  static constexpr float kStopFadeSeconds = 0.005f;
  static constexpr MixerGroupId kMaster = 0;
  // Frames mixed per step (gains glide from step to step; streams are read this much at a time).
  static constexpr size_t kBlockFrames = 256;

  // Errors go to `log` (nowhere when null).
  explicit Mixer(int sampleRate = 48000, Log* log = nullptr);

  int SampleRate() const { return _rate; }

  // ---- Groups ----
  // Adds a group under `parent` (an unknown parent means the master). `exposedParameter`, when
  // not empty, names the float parameter that sets its volume in dB. Returns the new id, or -1
  // (logged) when the name is taken, a parameter name is taken or the table is full.
  MixerGroupId AddGroup(std::string name, MixerGroupId parent = kMaster,
                        std::string exposedParameter = {});
  // Exposes an existing group's volume (the master's, say) as `parameter`. False (logged) when
  // the group is unknown or the name is taken.
  bool ExposeParameter(MixerGroupId group, std::string parameter);
  // The group of that name, or -1.
  MixerGroupId FindGroup(std::string_view name) const;
  const std::string& GroupName(MixerGroupId id) const;
  size_t GroupCount() const { return _groups.size(); }
  // A group's own volume in dB (what SetGroupVolumeDb or its parameter last set).
  float GroupVolumeDb(MixerGroupId id) const;
  void SetGroupVolumeDb(MixerGroupId id, float db);
  // The linear gain the group aims at: its own times all its parents' (0 when any is silenced).
  float GroupTargetGain(MixerGroupId id) const;

  // Exposed parameters. SetFloat returns false (logged) for a name no group exposes; GetFloat
  // returns false and leaves `value` alone.
  bool SetFloat(std::string_view parameter, float db);
  bool GetFloat(std::string_view parameter, float& value) const;

  static float DbToGain(float db);

  // ---- Voices ----
  // Starts `clip` from its first frame. volume is clamped to 0..1, pitch to 0.25..4 (1 = as
  // recorded; 2 = an octave up, twice as fast). An empty clip starts nothing (invalid handle).
  VoiceHandle Play(const AudioClipPtr& clip, MixerGroupId group, float volume, bool loop,
                   float pitch = 1.0f);
  void Stop(VoiceHandle voice);
  void StopAll();
  bool IsPlaying(VoiceHandle voice) const;
  void SetVolume(VoiceHandle voice, float volume);
  void SetPitch(VoiceHandle voice, float pitch);
  void SetLoop(VoiceHandle voice, bool loop);
  void SetGroup(VoiceHandle voice, MixerGroupId group);
  // Play position in seconds from the clip's start (0 for an invalid handle).
  double Position(VoiceHandle voice) const;
  int PlayingVoices() const;

  // Mixes `frames` stereo frames into `out` (overwritten), clamped to -1..1.
  void Render(float* out, size_t frames);
  // Frames rendered since the mixer was made.
  uint64_t RenderedFrames() const { return _rendered; }

 private:
  struct Group {
    std::string name;
    std::string parameter;
    MixerGroupId parent = -1;
    float db = 0;
    float gain = 1;     // current (gliding) own gain
    bool busy = false;  // a voice played through it (or a group below it) in the last block
  };
  struct Voice {
    AudioClipPtr clip;
    uint32_t serial = 0;
    bool active = false;    // producing sound (includes the fade after a stop)
    bool stopping = false;  // fading out after Stop; no longer "playing"
    bool loop = false;
    MixerGroupId group = kMaster;
    double pos = 0;  // in clip frames
    float volume = 1, targetVolume = 1;
    float pitch = 1, targetPitch = 1;
    std::unique_ptr<AudioStream> stream;  // a streamed clip's own reader
    std::array<int16_t, 2 * kBlockFrames> block{};
  };

  Voice* Live(VoiceHandle h);
  const Voice* Live(VoiceHandle h) const;
  bool ValidGroup(MixerGroupId id) const {
    return id >= 0 && id < static_cast<int>(_groups.size());
  }
  float CurrentGain(MixerGroupId id) const;
  void RenderBlock(float* out, size_t frames);
  // Reads the next `frames` frames of a streamed voice into its block (rewinding a loop at the
  // end); returns how many it got, fewer when the voice ends.
  size_t ReadStream(Voice& v, size_t frames);

  void Error(const std::string& text) const;

  int _rate;
  Log* _log;
  float _rampStep;  // linear change allowed per frame
  std::vector<Group> _groups;
  std::array<Voice, kMaxVoices> _voices;
  uint32_t _nextSerial = 1;
  uint64_t _rendered = 0;
};

}  // namespace eng
