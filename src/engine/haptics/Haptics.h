#pragma once
// Vibration feedback: a light tap (every accepted button click) and a stronger buzz.
//
//   if (auto* haptics = app.GetSystem<eng::Haptics>()) haptics->LightImpact();
//
// The system forwards to a HapticDevice: on the desktop the SDL one in platform/sdl/ (rumble of
// the first haptic device or game controller, found on first use; with none, nothing happens and
// nothing is logged); a phone build maps the interface to the phone's vibrator. Counts of the
// impacts asked for are kept whether or not a device exists, so tests can read them.

#include <memory>

#include "engine/app/App.h"

namespace eng {

enum class HapticImpact { Light, Heavy };

class HapticDevice {
 public:
  virtual ~HapticDevice() = default;
  // Plays the impact if the device can; never blocks, never logs.
  virtual void Play(HapticImpact impact) = 0;
};

class Haptics : public AppSystem {
 public:
  // A null device: impacts are only counted.
  explicit Haptics(std::unique_ptr<HapticDevice> device = nullptr) : _device(std::move(device)) {}

  void LightImpact() { Play(HapticImpact::Light); }
  void HeavyImpact() { Play(HapticImpact::Heavy); }
  void Play(HapticImpact impact) {
    ++(impact == HapticImpact::Light ? _light : _heavy);
    if (_device) _device->Play(impact);
  }

  int LightImpacts() const { return _light; }
  int HeavyImpacts() const { return _heavy; }

 private:
  std::unique_ptr<HapticDevice> _device;
  int _light = 0;
  int _heavy = 0;
};

}  // namespace eng
