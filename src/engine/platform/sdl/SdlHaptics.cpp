// The desktop's vibration: rumble on the first haptic device, else on the first game controller.
// Looked for on the first impact; with neither, impacts do nothing and nothing is logged.

#include <SDL.h>

#include <memory>

#include "engine/haptics/Haptics.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {

// Play runs Look once, on its first call, and from then on drives whichever one of the two handles
// Look left open. The handles and the two init flags last until the destructor, which releases
// just what was acquired.
class SdlHapticDevice final : public HapticDevice {
 public:
  // Devices close before their subsystems quit, since quitting first would leave the handles
  // dangling.
  ~SdlHapticDevice() override {
    if (_haptic) SDL_HapticClose(_haptic);
    if (_controller) SDL_GameControllerClose(_controller);
    if (_hapticInit) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (_controllerInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  void Play(HapticImpact impact) override {
    if (!_looked) Look();
    const bool light = impact == HapticImpact::Light;
    if (_haptic) {
      SDL_HapticRumblePlay(_haptic, light ? 0.35f : 0.8f, light ? 25u : 120u);
    } else if (_controller) {
      // Motor strengths run to 0xFFFF, low-frequency motor first: a light impact gives about 19 %
      // and 31 % for 25 ms.
      SDL_GameControllerRumble(_controller, light ? 0x3000 : 0xB000, light ? 0x5000 : 0xD000,
                               light ? 25u : 120u);
    }
  }

 private:
  void Look() {
    // Set before probing, so a search that finds nothing is not repeated on each impact.
    _looked = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
      _hapticInit = true;
      for (int i = 0; i < SDL_NumHaptics() && !_haptic; ++i) {
        _haptic = SDL_HapticOpen(i);
        // A device that opens but can't rumble is closed and nulled, which lets the loop try the
        // next index.
        if (_haptic && SDL_HapticRumbleInit(_haptic) != 0) {
          SDL_HapticClose(_haptic);
          _haptic = nullptr;
        }
      }
    }
    if (_haptic) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      _controllerInit = true;
      for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i) {
        // Indices count all joysticks, so plain ones are skipped.
        if (!SDL_IsGameController(i)) continue;
        _controller = SDL_GameControllerOpen(i);
        if (_controller && !SDL_GameControllerHasRumble(_controller)) {
          SDL_GameControllerClose(_controller);
          _controller = nullptr;
        }
      }
    }
    // Failed probes leave SDL's error text set; cleared here, it can't show up in a later
    // SDL_GetError.
    SDL_ClearError();
  }

  bool _looked = false;
  bool _hapticInit = false;
  bool _controllerInit = false;
  SDL_Haptic* _haptic = nullptr;
  SDL_GameController* _controller = nullptr;
};

class NoHapticDevice final : public HapticDevice {
 public:
  void Play(HapticImpact) override {}
};

}  // namespace

std::unique_ptr<HapticDevice> CreateHapticDevice(bool headless) {
  if (headless) return std::make_unique<NoHapticDevice>();
  return std::make_unique<SdlHapticDevice>();
}

}  // namespace eng
