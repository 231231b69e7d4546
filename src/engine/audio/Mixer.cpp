/*
 * Mixes clips into interleaved stereo floats, in blocks of at most 256 frames. Play claims a slot
 * in the voice pool and stamps it with a serial; calls made with a handle go through Live, which
 * compares that serial, so a handle to a reused slot does nothing. Setters for volume, pitch and
 * decibels store only where a value should end up; RenderBlock moves the current values there a
 * step at a time and frees the slots of voices that ended. A group's id is its index in the group
 * list, and its level is found by walking the parent links up to the master.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr size_t kBlock = Mixer::kBlockFrames;  // frames per gain step
constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;

// Clamped at the target, so a step never overshoots: from 0.9 toward 1 with a step of 0.27 gives
// exactly 1. RenderBlock relies on landing exactly, both to choose the plain copy path and to see
// a fade reach 0.
float MoveToward(float from, float to, float maxStep) {
  if (from < to) return std::min(to, from + maxStep);
  return std::max(to, from - maxStep);
}

}  // namespace

Mixer::Mixer(int sampleRate, Log* log)
    : _rate(sampleRate > 0 ? sampleRate : 48000),
      _log(log),
      _rampStep(1.0f / (kRampSeconds * static_cast<float>(_rate))) {
  // AddGroup refuses to go past this capacity, so the list never reallocates and references handed
  // out by GroupName stay good.
  _groups.reserve(kMaxGroups);
  // Parent -1 is what ends each walk up the tree.
  _groups.push_back(Group{"Master", {}, -1, 0.0f, 1.0f});
}

void Mixer::Error(const std::string& text) const {
  if (_log) _log->Error(text);
}

float Mixer::DbToGain(float db) {
  if (!(db > kSilentDb)) return 0.0f;  // also NaN
  // 20 dB is a factor of ten: -20 gives 0.1, 0 gives 1, and the +20 cap gives 10.
  return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

MixerGroupId Mixer::AddGroup(std::string name, MixerGroupId parent, std::string parameter) {
  if (FindGroup(name) >= 0) {
    Error("AUDIO: the mixer already has a group named " + name);
    return -1;
  }
  // An empty parameter means "not exposed", and many groups may have it, so only a real name is
  // checked for duplicates.
  if (!parameter.empty()) {
    for (const Group& g : _groups)
      if (g.parameter == parameter) {
        Error("AUDIO: the mixer already exposes a parameter named " + parameter);
        return -1;
      }
  }
  if (_groups.size() >= kMaxGroups) {
    Error("AUDIO: the mixer can't hold more than " + std::to_string(kMaxGroups) + " groups");
    return -1;
  }
  // A parent must already exist, so its id is always lower than the new group's. That keeps the
  // tree free of cycles, and the walks over parents depend on it to finish.
  if (!ValidGroup(parent)) parent = kMaster;
  _groups.push_back(Group{std::move(name), std::move(parameter), parent, 0.0f, 1.0f});
  return static_cast<MixerGroupId>(_groups.size() - 1);
}

bool Mixer::ExposeParameter(MixerGroupId group, std::string parameter) {
  if (!ValidGroup(group) || parameter.empty()) {
    Error("AUDIO: can't expose " + parameter + ": no such mixer group");
    return false;
  }
  for (const Group& g : _groups)
    if (g.parameter == parameter) {
      Error("AUDIO: the mixer already exposes a parameter named " + parameter);
      return false;
    }
  // A group has one parameter name, so this replaces an earlier one, which SetFloat and GetFloat
  // then no longer find.
  _groups[static_cast<size_t>(group)].parameter = std::move(parameter);
  return true;
}

MixerGroupId Mixer::FindGroup(std::string_view name) const {
  for (size_t i = 0; i < _groups.size(); ++i)
    if (_groups[i].name == name) return static_cast<MixerGroupId>(i);
  return -1;
}

const std::string& Mixer::GroupName(MixerGroupId id) const {
  return _groups[ValidGroup(id) ? id : kMaster].name;
}

float Mixer::GroupVolumeDb(MixerGroupId id) const {
  return ValidGroup(id) ? _groups[id].db : 0.0f;
}

void Mixer::SetGroupVolumeDb(MixerGroupId id, float db) {
  if (!ValidGroup(id)) return;
  // Clamping leaves NaN as it is, so it is turned into silence first.
  if (std::isnan(db)) db = kSilentDb;
  _groups[id].db = std::clamp(db, kSilentDb, kMaxDb);
}

// Works from the decibel settings, so it shows where a glide will end: a group at -20 dB under a
// master at -20 dB gives 0.1 * 0.1 = 0.01. CurrentGain walks the same path with the gains reached
// so far.
float Mixer::GroupTargetGain(MixerGroupId id) const {
  if (!ValidGroup(id)) id = kMaster;
  float gain = 1.0f;
  for (MixerGroupId g = id; g >= 0; g = _groups[g].parent) gain *= DbToGain(_groups[g].db);
  return gain;
}

float Mixer::CurrentGain(MixerGroupId id) const {
  if (!ValidGroup(id)) id = kMaster;
  float gain = 1.0f;
  for (MixerGroupId g = id; g >= 0; g = _groups[g].parent) gain *= _groups[g].gain;
  return gain;
}

bool Mixer::SetFloat(std::string_view parameter, float db) {
  for (size_t i = 0; i < _groups.size(); ++i)
    if (!_groups[i].parameter.empty() && _groups[i].parameter == parameter) {
      SetGroupVolumeDb(static_cast<MixerGroupId>(i), db);
      return true;
    }
  Error("AUDIO: the mixer has no parameter named " + std::string(parameter));
  return false;
}

bool Mixer::GetFloat(std::string_view parameter, float& value) const {
  for (const Group& g : _groups)
    if (!g.parameter.empty() && g.parameter == parameter) {
      value = g.db;
      return true;
    }
  return false;
}

// ---- Voices -----------------------------------------------------------------------------------

Mixer::Voice* Mixer::Live(VoiceHandle h) {
  if (h.index < 0 || h.index >= kMaxVoices) return nullptr;
  Voice& v = _voices[static_cast<size_t>(h.index)];
  // A voice fading out after Stop is already dead to its handle, and so is one whose slot was
  // given to a later Play, since the serial differs.
  return v.active && !v.stopping && v.serial == h.serial ? &v : nullptr;
}

const Mixer::Voice* Mixer::Live(VoiceHandle h) const {
  return const_cast<Mixer*>(this)->Live(h);
}

VoiceHandle Mixer::Play(const AudioClipPtr& clip, MixerGroupId group, float volume, bool loop,
                        float pitch) {
  if (!clip || clip->Frames() == 0) return {};
  int slot = -1;
  for (int i = 0; i < kMaxVoices && slot < 0; ++i)
    if (!_voices[static_cast<size_t>(i)].active) slot = i;
  if (slot < 0) {
    // All busy: take the oldest voice that does not loop (a fading one first).
    uint32_t oldest = UINT32_MAX;
    for (int i = 0; i < kMaxVoices; ++i) {
      const Voice& v = _voices[static_cast<size_t>(i)];
      // Serials start at 1, so age 0 puts a fading voice ahead of each one still playing. Looping
      // voices are passed over even while they fade.
      uint32_t age = v.stopping ? 0 : v.serial;
      if (!v.loop && age < oldest) {
        oldest = age;
        slot = i;
      }
    }
    if (slot < 0) return {};
  }
  // The stream is opened before the slot is touched, so when opening fails, a voice about to be
  // replaced plays on.
  std::unique_ptr<AudioStream> stream;
  if (clip->Streamed()) {
    std::string error;
    stream = clip->OpenStream(error);
    if (!stream) {
      Error("AUDIO: can't play " + clip->Name() + ": " + error);
      return {};
    }
  }
  Voice& v = _voices[static_cast<size_t>(slot)];
  v.clip = clip;
  v.stream = std::move(stream);
  v.serial = _nextSerial++;
  // Serial 0 is skipped when the counter wraps, as it belongs to the default, invalid handle.
  if (_nextSerial == 0) _nextSerial = 1;
  v.active = true;
  v.stopping = false;
  v.loop = loop;
  v.group = ValidGroup(group) ? group : kMaster;
  v.pos = 0;
  // Current and target start out equal, so a new voice begins at its level with no fade in. NaN
  // becomes silence here, and recorded pitch on the next line.
  v.volume = v.targetVolume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
  v.pitch = v.targetPitch = std::clamp(std::isnan(pitch) ? 1.0f : pitch, kMinPitch, kMaxPitch);
  return {slot, v.serial};
}

void Mixer::Stop(VoiceHandle h) {
  // Only marks the voice. It keeps its slot and its clip until RenderBlock has faded it to zero.
  if (Voice* v = Live(h)) v->stopping = true;
}

void Mixer::StopAll() {
  for (Voice& v : _voices)
    if (v.active) v.stopping = true;
}

bool Mixer::IsPlaying(VoiceHandle h) const {
  return Live(h) != nullptr;
}

void Mixer::SetVolume(VoiceHandle h, float volume) {
  if (Voice* v = Live(h))
    v->targetVolume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
}

void Mixer::SetPitch(VoiceHandle h, float pitch) {
  if (Voice* v = Live(h))
    v->targetPitch = std::clamp(std::isnan(pitch) ? 1.0f : pitch, kMinPitch, kMaxPitch);
}

void Mixer::SetLoop(VoiceHandle h, bool loop) {
  if (Voice* v = Live(h)) v->loop = loop;
}

void Mixer::SetGroup(VoiceHandle h, MixerGroupId group) {
  if (Voice* v = Live(h)) v->group = ValidGroup(group) ? group : kMaster;
}

double Mixer::Position(VoiceHandle h) const {
  const Voice* v = Live(h);
  return v ? v->pos / static_cast<double>(v->clip->SampleRate()) : 0.0;
}

int Mixer::PlayingVoices() const {
  int n = 0;
  for (const Voice& v : _voices) n += v.active && !v.stopping ? 1 : 0;
  return n;
}

// ---- Mixing -----------------------------------------------------------------------------------

void Mixer::Render(float* out, size_t frames) {
  // A request for 600 frames runs as blocks of 256, 256 and 88. The output pointer moves two
  // floats per frame.
  while (frames > 0) {
    size_t n = std::min(frames, kBlock);
    RenderBlock(out, n);
    out += 2 * n;
    frames -= n;
    _rendered += n;
  }
}

// Expects at most kBlockFrames frames, the size of the voice's block. With 100 frames left in a
// loop and 256 wanted, it reads 100, rewinds, reads 156 more behind them and leaves the position
// at 156.
size_t Mixer::ReadStream(Voice& v, size_t frames) {
  size_t got = 0;
  bool rewound = false;
  while (got < frames) {
    size_t n = v.stream->Read(v.block.data() + 2 * got, frames - got);
    got += n;
    v.pos += static_cast<double>(n);
    if (n > 0) rewound = false;
    if (got == frames) break;
    // A short read means either an error or the end of the stream, so the error is looked at
    // before the end is assumed.
    if (!v.stream->Error().empty()) {
      Error("AUDIO: " + v.clip->Name() + " stopped: " + v.stream->Error());
      break;
    }
    // The end: a loop starts again (a stream that gives nothing even from its start ends).
    if (!v.loop || rewound) break;
    if (!v.stream->Rewind()) {
      Error("AUDIO: " + v.clip->Name() + " stopped: " + v.stream->Error());
      break;
    }
    rewound = true;
    v.pos = 0;
  }
  return got;
}

void Mixer::RenderBlock(float* out, size_t n) {
  std::fill(out, out + 2 * n, 0.0f);
  const float nf = static_cast<float>(n);

  // Group gains glide toward their targets; a voice's gain runs from the block's start total to
  // its end total.
  std::array<float, kMaxGroups> startTotal{}, endTotal{};
  // This has to come before the start totals are taken, or an idle group's new gain would be heard
  // as a glide.
  for (Group& g : _groups)
    if (!g.busy) g.gain = DbToGain(g.db);  // not heard: no glide needed
  for (size_t g = 0; g < _groups.size(); ++g) startTotal[g] = CurrentGain(static_cast<int>(g));
  for (Group& g : _groups) {
    // Start totals were taken above with the old gains, end totals follow with the moved ones. At
    // 48 kHz the step is 1/960 per frame, about 0.27 per full block, so a change from 1 to 0 takes
    // four blocks.
    g.gain = MoveToward(g.gain, DbToGain(g.db), _rampStep * nf);
    g.busy = false;
  }
  for (size_t g = 0; g < _groups.size(); ++g) endTotal[g] = CurrentGain(static_cast<int>(g));

  constexpr float kScale = 1.0f / 32768.0f;
  // At 48 kHz this is 1/240 per frame, so a full block takes a stopping voice from full volume to
  // zero.
  const float stopStep = 1.0f / (kStopFadeSeconds * static_cast<float>(_rate));
  for (Voice& v : _voices) {
    if (!v.active) continue;
    const AudioClip& clip = *v.clip;
    const int16_t* s = clip.Samples();
    const size_t len = clip.Frames();
    const auto group = static_cast<size_t>(v.group);
    // Parents are marked too, because their gains are part of what is heard and must glide as
    // well.
    for (MixerGroupId g = v.group; g >= 0; g = _groups[static_cast<size_t>(g)].parent)
      _groups[static_cast<size_t>(g)].busy = true;

    float volStart = v.volume;
    float volEnd = v.stopping ? MoveToward(v.volume, 0.0f, stopStep * nf)
                              : MoveToward(v.volume, v.targetVolume, _rampStep * nf);
    float g0 = volStart * startTotal[group];
    float g1 = volEnd * endTotal[group];
    float dg = (g1 - g0) / nf;
    // Clip frames per output frame: a 44,100 Hz clip on a 48,000 Hz output advances 0.91875 each
    // time.
    const float rateRatio = static_cast<float>(clip.SampleRate()) / static_cast<float>(_rate);
    float p0 = v.pitch * rateRatio;
    // Pitch spans 0.25 to 4, so it may move four times as fast as a gain and still cross its range
    // within kRampSeconds.
    float p1 = MoveToward(v.pitch, v.targetPitch, 4.0f * _rampStep * nf) * rateRatio;
    float dp = (p1 - p0) / nf;
    bool ended = false;

    if (v.stream) {
      // Streamed: the block read now, at the recorded pitch.
      size_t got = ReadStream(v, n);
      for (size_t i = 0; i < got; ++i) {
        float g = g0 + dg * static_cast<float>(i);
        out[2 * i] += static_cast<float>(v.block[2 * i]) * kScale * g;
        out[2 * i + 1] += static_cast<float>(v.block[2 * i + 1]) * kScale * g;
      }
      ended = got < n;
    } else if (p0 == 1.0f && p1 == 1.0f && v.pos == std::floor(v.pos)) {
      // As recorded: plain frame copies (a loop wraps sample-exact).
      auto pos = static_cast<size_t>(v.pos);
      for (size_t i = 0; i < n; ++i) {
        if (pos >= len) {
          if (!v.loop) {
            ended = true;
            break;
          }
          pos = 0;
        }
        float g = g0 + dg * static_cast<float>(i);
        out[2 * i] += static_cast<float>(s[2 * pos]) * kScale * g;
        out[2 * i + 1] += static_cast<float>(s[2 * pos + 1]) * kScale * g;
        ++pos;
      }
      v.pos = static_cast<double>(pos);
      // A clip that ends exactly on the block's edge is ended now; otherwise it would count as
      // playing for one more block. A loop stays at the end and wraps when the next block starts.
      if (!ended && !v.loop && pos >= len) ended = true;
    } else {
      double pos = v.pos;
      const auto flen = static_cast<double>(len);
      for (size_t i = 0; i < n; ++i) {
        if (pos >= flen) {
          if (!v.loop) {
            ended = true;
            break;
          }
          // Whole lengths are taken off and the fraction is kept, so pitch stays smooth over the
          // wrap. A very short clip can be overshot more than once: length 3 at position 7.5 lands
          // on 1.5.
          pos -= flen * std::floor(pos / flen);
        }
        auto a = static_cast<size_t>(pos);
        size_t b = a + 1;
        float next = 0.0f;
        float frac = static_cast<float>(pos - static_cast<double>(a));
        // The last frame blends into the first one in a loop, and into silence otherwise (b equal
        // to len reads as 0 below).
        if (b >= len) b = v.loop ? 0 : len;
        float g = (g0 + dg * static_cast<float>(i)) * kScale;
        for (size_t c = 0; c < 2; ++c) {
          float x0 = s[2 * a + c];
          next = b < len ? static_cast<float>(s[2 * b + c]) : 0.0f;
          // Linear interpolation: samples 1000 and 2000 at fraction 0.25 give 1250.
          out[2 * i + c] += (x0 + (next - x0) * frac) * g;
        }
        pos += static_cast<double>(p0 + dp * static_cast<float>(i));
      }
      v.pos = pos;
      if (!ended && !v.loop && pos >= flen) ended = true;
    }

    v.volume = volEnd;
    // The rate ratio is divided out again, as the stored pitch is relative to the recording.
    v.pitch = p1 / rateRatio;
    // A voice merely turned down to 0 is not ended: it keeps its slot and its position moves on.
    if (ended || (v.stopping && volEnd <= 0.0f)) {
      v.active = false;
      v.stopping = false;
      v.clip.reset();
      v.stream.reset();
    }
  }
  // Voices are summed without a limit, so two at 0.7 reach 1.4 and are cut to 1 here.
  for (size_t i = 0; i < 2 * n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace eng
