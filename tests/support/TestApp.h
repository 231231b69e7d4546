#pragma once
// A fresh world for a test: an App with an empty scene "Test", quiet log, fixed 1/60 s frames.

#include <functional>

#include "engine/app/App.h"

namespace testing_support {

inline constexpr float kDt = 1.0f / 60.0f;

struct TestWorld {
  eng::App app;
  explicit TestWorld(std::function<void(eng::Scene&)> recipe = {}) {
    app.GetLog().SetEcho(false);
    app.RegisterScene("Test", [recipe](eng::Scene& s) {
      if (recipe) recipe(s);
    });
    app.Launch("Test");
  }
  eng::Scene& scene() { return *app.ActiveScene(); }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) app.Step(kDt);
  }
};

}  // namespace testing_support
