#pragma once
// The shared random generator of an App. Seedable, so runs and tests repeat.

#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed1234u) : _engine(seed) {}
  void Seed(uint64_t seed) { _engine.seed(seed); }
  // Integer uniformly from [min, max). Returns min when max <= min.
  int Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(d(_engine));
  }
  // Float uniformly from [min, max], both ends included.
  float Range(float min, float max) {
    if (max <= min) return min;
    // 24 bits of randomness mapped onto [0, 1] inclusive.
    uint32_t bits = static_cast<uint32_t>(_engine() >> 40);  // 0 .. 2^24-1
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
    return min + (max - min) * t;
  }
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 _engine;
};

}  // namespace eng
