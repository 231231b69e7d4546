// Sound mixing cost per 60 fps frame (800 frames at 48 kHz) with the music and 8 effects
// playing, and the heap allocations the audio layer makes per frame in steady state (expected 0).
//
//   BM_MixerFrame      — the mixer alone: the music loop plus 8 looping effects, half of them
//                        pitched (the chime and brush paths interpolate), volumes changing.
//   BM_AudioFrame      — the same through the App: AudioSources in a scene, the brush's volume
//                        and pitch set every frame as the play field does, one App::Step each.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "AllocCounter.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/scene/GameAudio.h"

namespace {

constexpr int kRate = 48000;
constexpr size_t kFrame = kRate / 60;

eng::AudioClipPtr Sine(double seconds, double hz, float level) {
  std::vector<float> mono(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < mono.size(); ++i)
    mono[i] = level * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / kRate));
  return eng::AudioClip::FromMono("bench", kRate, mono);
}

void BM_MixerFrame(benchmark::State& state) {
  eng::Mixer mixer(kRate);
  game::GameAudio::ConfigureMixer(mixer);
  eng::MixerGroupId music = mixer.FindGroup("Music"), sfx = mixer.FindGroup("SFX");
  auto musicClip = Sine(64.0, 261.63, 0.3f);
  std::vector<eng::AudioClipPtr> effects;
  for (int i = 0; i < 8; ++i) effects.push_back(Sine(1.0 + 0.25 * i, 440.0 + 55.0 * i, 0.1f));
  mixer.Play(musicClip, music, 0.8f, true);
  std::vector<eng::VoiceHandle> voices;
  for (int i = 0; i < 8; ++i)
    voices.push_back(mixer.Play(effects[static_cast<size_t>(i)], sfx, 0.7f, true,
                                i % 2 ? 1.0f : 1.0f + 0.1f * static_cast<float>(i)));
  std::vector<float> out(2 * kFrame);
  for (int i = 0; i < 60; ++i) mixer.Render(out.data(), kFrame);  // settle
  long long frames = 0, allocations = 0;
  for (auto _ : state) {
    long long before = bench::Allocations();
    mixer.SetVolume(voices[0], 0.5f + 0.5f * static_cast<float>(frames % 2));
    mixer.Render(out.data(), kFrame);
    allocations += bench::Allocations() - before;
    ++frames;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max(1LL, frames));
  state.counters["voices"] = mixer.PlayingVoices();
}
BENCHMARK(BM_MixerFrame);

void BM_AudioFrame(benchmark::State& state) {
  eng::App app;
  app.GetLog().SetEcho(false);
  auto& audio = app.AddSystem<eng::AudioSystem>(
      std::make_unique<eng::NullAudioBackend>(kRate, true), nullptr, app.GetLog(), app.GetJobs());
  game::GameAudio::ConfigureMixer(audio.GetMixer());
  std::vector<eng::AudioSource*> sources;
  app.RegisterScene("Bench", [&](eng::Scene& scene) {
    auto& music =
        scene.CreateNode("Music").AddComponent<eng::AudioSource>(Sine(64.0, 261.63, 0.3f));
    music.SetOutputGroup("Music");
    music.SetLoop(true);
    music.SetPlayOnEnable(true);
    for (int i = 0; i < 8; ++i) {
      auto& s = scene.CreateNode("Effect").AddComponent<eng::AudioSource>(
          Sine(1.0 + 0.25 * i, 440.0 + 55.0 * i, 0.1f));
      s.SetOutputGroup("SFX");
      s.SetLoop(true);
      s.SetPlayOnEnable(true);
      sources.push_back(&s);
    }
  });
  app.Launch("Bench");
  for (int i = 0; i < 60; ++i) app.Step(1.0f / 60.0f);
  long long frames = 0, allocations = 0;
  for (auto _ : state) {
    long long before = bench::Allocations();
    float level = 0.5f + 0.5f * std::sin(static_cast<float>(frames) * 0.1f);
    sources[0]->SetVolume(level);  // the brush follows its speed every frame
    sources[0]->SetPitch(0.92f + 0.16f * level);
    app.Step(1.0f / 60.0f);
    allocations += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max(1LL, frames));
  state.counters["voices"] = audio.GetMixer().PlayingVoices();
}
BENCHMARK(BM_AudioFrame);

}  // namespace

BENCHMARK_MAIN();
