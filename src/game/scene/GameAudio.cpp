#include "game/scene/GameAudio.h"

#include <string>

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"

namespace game::GameAudio {

void ConfigureMixer(eng::Mixer& mixer) {
  if (mixer.FindGroup(kMusicGroup) >= 0) return;
  mixer.ExposeParameter(eng::Mixer::kMaster, std::string(kMasterParameter));
  mixer.AddGroup(std::string(kMusicGroup), eng::Mixer::kMaster, std::string(kMusicParameter));
  mixer.AddGroup(std::string(kSfxGroup), eng::Mixer::kMaster, std::string(kSfxParameter));
}

void ConfigureMixer(eng::App& app) {
  if (auto* audio = app.GetSystem<eng::AudioSystem>()) ConfigureMixer(audio->GetMixer());
}

}  // namespace game::GameAudio
