#pragma once
// A test world for the UI framework: an App with an empty scene, a UISystem on a chosen screen
// size, and helpers to build UI nodes and to step frames.

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/UISystem.h"
#include "support/TestApp.h"

namespace game::test {

// Runs routines for a test.
class Host : public eng::Component {};

struct UITestWorld {
  testing_support::TestWorld world;
  eng::UISystem& ui;
  eng::Node& canvas;
  Host& host;

  explicit UITestWorld(int screenW = 1080, int screenH = 1920)
      : ui(world.app.AddSystem<eng::UISystem>(world.app)),
        canvas(world.scene().CreateNode("Canvas")),
        host(world.scene().CreateNode("Host").AddComponent<Host>()) {
    ui.SetScreenSize(screenW, screenH);
    canvas.AddComponent<eng::ScreenCanvas>();
  }
  eng::App& app() { return world.app; }
  eng::Scene& scene() { return world.scene(); }
  // A node with a RectTransform under `parent` (the canvas by default).
  eng::Node& UINode(const std::string& name, eng::Node* parent = nullptr) {
    eng::Node& n = scene().CreateNode(name, parent ? parent : &canvas);
    n.AddComponent<eng::RectTransform>();
    return n;
  }
  // Builds a subtree the way content does: no creation hooks until the whole tree exists.
  void Build(const std::function<void()>& recipe) {
    scene().BeginConstruction();
    recipe();
    scene().FinishConstruction(nullptr);
  }
  void Frames(int n = 1) { world.Frames(n); }
  // Steps frames until `seconds` of game time have passed (1/60 s frames).
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  bool Logged(const std::string& text) {
    for (const auto& line : world.app.GetLog().Lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace game::test
