/*
 * Registers a builder that fills a scene with a camera, sprites, a card, a painted canvas and a
 * label. The builder only sets objects up; motion and painting come from two local components once
 * the scene runs. One turns the stars on each update, the other paints its stroke at Start using
 * the surface and brush on its own node. Rendered parts need the App's RenderSystem, so that is
 * checked before they are created.
 */
#include "engine/example/ExampleScene.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintSurface.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"

namespace eng {

namespace {

// Turns its node slowly, so a few frames show motion.
class Spin : public Component {
 public:
  explicit Spin(float degreesPerSecond) : _speed(degreesPerSecond) {}
  void Update() override {
    Vector3 e = GetNode().LocalEulerAngles();
    // Scaling by the frame time makes the speed independent of the frame rate: at 40 degrees per
    // second, a 0.025 s frame turns the node by 1 degree. A time scale of 0 stops it.
    e.z += _speed * GetApp().GetTime().DeltaTime();
    GetNode().SetLocalEulerAngles(e);
  }

 private:
  float _speed;
};

// Paints a wavy stroke across its surface once, the way a drag would, and shows it.
class ExampleStroke : public Component {
 public:
  void Start() override {
    auto* surface = GetNode().GetComponent<PaintSurface>();
    auto* brush = GetNode().GetComponent<Brush>();
    // Both components must sit on this node; if either is absent, nothing is painted.
    if (!surface || !brush) return;
    Vector3 prev{-2.0f, -0.4f, 0};
    for (int i = 1; i <= 24; ++i) {
      // Splits the span from -2 to 2 into 24 steps of 1/6 unit, with i = 24 landing exactly on 2.
      // The sine keeps y between -0.9 and 0.1.
      float x = -2.0f + 4.0f * static_cast<float>(i) / 24.0f;
      Vector3 p{x, -0.4f + 0.5f * std::sin(x * 2.2f), 0};
      // The points are local to the node, so the stroke follows the canvas wherever it is placed.
      surface->PaintLine(GetNode().TransformPoint(prev), GetNode().TransformPoint(p), *brush);
      prev = p;
    }
    surface->EndStroke();
    surface->FlushUpload();
  }
};

}  // namespace

void RegisterExampleScene(App& app, std::string artFolder, std::function<void(Scene&)> more) {
  if (artFolder.empty()) artFolder = std::string(BRUSHLINE_CONTENT_DIR) + "/../tests/data/svg";
  // Captures by value, so the builder keeps its own folder name and callback after this function
  // returns.
  app.RegisterScene("Example", [artFolder, more](Scene& scene) {
    App& a = scene.GetApp();
    Node& camNode = scene.CreateNode("Main Camera");
    camNode.SetLocalPosition({0, 0, -10});
    Camera& cam = camNode.AddComponent<Camera>();
    cam.SetOrthographicSize(5);
    cam.SetBackgroundColor({0.93f, 0.96f, 0.90f, 1});

    auto* rs = a.GetSystem<RenderSystem>();
    if (!rs) {
      a.GetLog().Error("RENDER: the Example scene needs a RenderSystem");
      // The scene then holds just the camera, and `more` is not called.
      return;
    }
    Resources art(a.GetLog(), artFolder);
    TextureCache cache(rs->Device(), art, a.GetJobs());
    // Read after the camera has its size, then shared by the sprites and the label so they use one
    // scale.
    float ppu = cam.PixelsPerUnit();

    Node& apple = scene.CreateNode("Apple");
    apple.SetLocalPosition({0, 1.2f, 0});
    apple.AddComponent<SpriteRenderer>(cache.SvgSprite("apple.svg", {4.5f, 0}, ppu));

    float starX[] = {-2.0f, 2.0f, 0};
    float starY[] = {4.1f, 4.1f, -4.0f};
    for (int i = 0; i < 3; ++i) {
      Node& star = scene.CreateNode("Star");
      star.SetLocalPosition({starX[i], starY[i], 0});
      auto& sr = star.AddComponent<SpriteRenderer>(cache.SvgSprite("star.svg", {1.4f, 1.4f}, ppu));
      sr.SetSortingOrder(2);
      // Stars 0 and 2 turn at +40 degrees per second, star 1 at -40.
      star.AddComponent<Spin>(40.0f * (i % 2 ? -1.0f : 1.0f));
    }

    Node& quad = scene.CreateNode("Card");
    // At z = 1 the card is 11 units from the camera's position in depth, one more than the label
    // at z = 0. Their sorting orders, -1 and 3, differ too.
    quad.SetLocalPosition({0, -2.2f, 1});
    quad.SetLocalEulerAngles({0, 0, -6});
    auto& mesh = quad.AddComponent<MeshRenderer>(Vector2{5.0f, 1.8f});
    mesh.SetColor({0.30f, 0.59f, 1.0f, 0.85f});
    mesh.SetSortingOrder(-1);

    // A painted stroke on a canvas over the apple.
    Node& canvas = scene.CreateNode("Canvas");
    canvas.SetLocalPosition({0, 0.6f, -0.5f});
    // 500 by 300 over 5 by 3 units gives 100 per unit on both axes; change the two pairs together
    // to keep that ratio equal.
    auto& surface = canvas.AddComponent<PaintSurface>(Vector2{5.0f, 3.0f}, 500, 300);
    surface.SetPaintColorOverride({0.61f, 0.36f, 0.90f, 1});
    auto& brush = canvas.AddComponent<Brush>();
    brush.SetRadius(0.22f);
    brush.SetOpacity(1);
    canvas.AddComponent<ExampleStroke>();

    Node& label = scene.CreateNode("Label");
    label.SetLocalPosition({0, -2.2f, 0});
    auto& text = label.AddComponent<TextRenderer>("Brushline", 0.8f);
    text.SetPixelsPerUnit(ppu);
    text.SetOutlineWidth(6);
    text.SetOutlineColor({0.17f, 0.18f, 0.26f, 1});
    text.SetSortingOrder(3);

    // Runs last, so the callback can find the example's own nodes in the scene.
    if (more) more(scene);
  });
}

}  // namespace eng
