/*
 * Checks the life of a scene: the order of component hooks, deferred and immediate destruction,
 * queries, transforms and scene loading. Recorder components write each hook to a journal, which
 * the tests compare after stepping whole frames. Awake and OnEnable run as soon as a component
 * joins an active node, while Start waits for the next frame and comes before the first Update.
 * Destroy and LoadScene take effect at the end of a frame, so many tests look both before and
 * after a step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "support/TestApp.h"

using namespace eng;
using testing_support::TestWorld;

namespace {

// Records the hooks it receives into a shared journal.
struct Recorder : Component {
  Recorder(std::vector<std::string>& journal, std::string tag, int order = 0)
      : _journal(journal), _tag(std::move(tag)), _order(order) {}
  int ExecutionOrder() const override { return _order; }
  void Awake() override { _journal.push_back(_tag + ".Awake"); }
  void OnEnable() override { _journal.push_back(_tag + ".OnEnable"); }
  void Start() override { _journal.push_back(_tag + ".Start"); }
  void Update() override { _journal.push_back(_tag + ".Update"); }
  void OnDisable() override { _journal.push_back(_tag + ".OnDisable"); }
  void OnDestroy() override { _journal.push_back(_tag + ".OnDestroy"); }
  // Held by reference, so the journal has to be declared before the world that owns the recorders.
  std::vector<std::string>& _journal;
  std::string _tag;
  int _order;
};

using Journal = std::vector<std::string>;

TEST(SceneLifecycle, HooksRunInOrderAcrossFrames) {
  Journal j;  // outlives the world, whose teardown still records hooks
  TestWorld w;
  Node& n = w.scene().CreateNode("n");
  n.AddComponent<Recorder>(j, "a");
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable"}));
  w.Frames(2);
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
  j.clear();
  w.scene().Destroy(n);
  EXPECT_TRUE(j.empty()) << "destroy is deferred to the end of the frame";
  w.Frames(1);
  // The node still gets its Update in the frame that destroys it, because the queue is handled
  // after the updates.
  EXPECT_EQ(j, (Journal{"a.Update", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(w.scene().RootCount(), 0u);
}

TEST(SceneLifecycle, LowerExecutionOrderUpdatesFirst) {
  Journal j;  // outlives the world, whose teardown still records hooks
  TestWorld w;
  Node& n = w.scene().CreateNode("n");
  n.AddComponent<Recorder>(j, "late", 5);
  n.AddComponent<Recorder>(j, "early", -1000);
  n.AddComponent<Recorder>(j, "mid", 0);
  w.Frames(1);
  // Drops the hooks of the first frame, Start among them, so that the comparison sees updates
  // alone.
  j.clear();
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"early.Update", "mid.Update", "late.Update"}));
}

TEST(SceneLifecycle, InactiveNodeDefersAwakeUntilActivated) {
  Journal j;  // outlives the world, whose teardown still records hooks
  TestWorld w;
  Node& parent = w.scene().CreateNode("p");
  Node& child = parent.CreateChild("c");
  parent.SetActive(false);
  child.AddComponent<Recorder>(j, "c");
  w.Frames(1);
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  // The held-back hooks run inside SetActive itself, with no frame in between.
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable"}));
  w.Frames(1);
  EXPECT_EQ(j.back(), "c.Update");
  j.clear();
  parent.SetActive(false);
  EXPECT_EQ(j, (Journal{"c.OnDisable"}));
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"c.OnDisable"})) << "no Update while inactive";
}

TEST(SceneLifecycle, ConstructionInjectsBeforeAnyAwake) {
  Journal j;
  struct Consumer : Recorder {
    using Recorder::Recorder;
    void Inject(Container&) override { _journal.push_back(_tag + ".Inject"); }
  };
  // The scene is built inside this callback, so both components exist before any hook runs.
  // Injection follows creation order, a then b, while Awake follows execution order, b then a.
  TestWorld w([&](Scene& s) {
    s.CreateNode("a").AddComponent<Consumer>(j, "a");
    s.CreateNode("b").AddComponent<Consumer>(j, "b", -1000);
  });
  ASSERT_GE(j.size(), 6u);
  EXPECT_EQ(j[0], "a.Inject");
  EXPECT_EQ(j[1], "b.Inject");
  EXPECT_EQ(j[2], "b.Awake") << "lower execution order awakes first";
  EXPECT_EQ(j[4], "a.Awake");
}

TEST(SceneLifecycle, DestroyingParentDestroysChildrenAndEndsRefs) {
  Journal j;  // outlives the world, whose teardown still records hooks
  TestWorld w;
  Node& p = w.scene().CreateNode("p");
  Node& c = p.CreateChild("c");
  auto& rec = c.AddComponent<Recorder>(j, "c");
  // The refs must turn null once their targets are destroyed. The plain references rec and c must
  // not be used after that frame.
  Ref<Recorder> ref(&rec);
  Ref<Node> nodeRef(&c);
  w.Frames(1);
  w.scene().Destroy(p);
  w.scene().Destroy(c);  // twice through the parent: harmless
  w.Frames(1);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(nodeRef.Get(), nullptr);
  EXPECT_EQ(std::count(j.begin(), j.end(), "c.OnDestroy"), 1);
}

// DestroyNow frees the subtree before it returns; a Destroy queued for it (before or after) and
// what its OnDestroy hooks destroy in turn go at the end of the frame without harm.
TEST(SceneLifecycle, DestroyNowTearsTheSubtreeDownBeforeItReturns) {
  struct Destroyer : Recorder {
    Destroyer(Journal& j, Node& other) : Recorder(j, "d"), _other(&other) {}
    void OnDestroy() override {
      // Records first, so the journal shows this hook before it queues another node for
      // destruction.
      Recorder::OnDestroy();
      if (Node* o = _other.Get()) GetScene().Destroy(*o);
    }
    Ref<Node> _other;
  };
  // With true, c is already queued when DestroyNow frees it along with p, so the queue must cope
  // with an entry whose node is gone. With false, only the hook's own Destroy is queued.
  for (bool queuedBefore : {false, true}) {
    SCOPED_TRACE(queuedBefore);
    Journal j;
    TestWorld w;
    Node& keep = w.scene().CreateNode("keep");
    keep.AddComponent<Recorder>(j, "keep");
    Node& other = w.scene().CreateNode("other");
    other.AddComponent<Recorder>(j, "other");
    Node& p = w.scene().CreateNode("p");
    Node& c = p.CreateChild("c");
    c.AddComponent<Destroyer>(j, other);
    Ref<Node> parentRef(&p), childRef(&c);
    w.Frames(1);
    if (queuedBefore) w.scene().Destroy(c);
    j.clear();
    w.scene().DestroyNow(p);
    EXPECT_EQ(parentRef.Get(), nullptr);
    EXPECT_EQ(childRef.Get(), nullptr);
    // Only the child's hooks appear: p has no recorder, and other is merely queued by the
    // OnDestroy hook.
    EXPECT_EQ(j, (Journal{"d.OnDisable", "d.OnDestroy"}));
    // The two roots left are keep and other, which stays until the end of the frame.
    EXPECT_EQ(w.scene().RootCount(), 2u);
    w.scene().Destroy(*w.scene().FindNode("keep"));  // more destroys in the same frame
    w.Frames(2);
    EXPECT_EQ(std::count(j.begin(), j.end(), "d.OnDestroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "other.OnDestroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "keep.OnDestroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "d.Update"), 0) << "torn down: never updated again";
    EXPECT_EQ(w.scene().RootCount(), 0u);
  }
}

TEST(SceneLifecycle, ComponentAddedDuringUpdateJoinsNextFrame) {
  Journal j;  // outlives the world, whose teardown still records hooks
  TestWorld w;
  struct Spawner : Component {
    explicit Spawner(Journal& jj) : journal(jj) {}
    void Update() override {
      // This adds to the node while updates are in progress. The flag limits it to one recorder,
      // or each frame would add more.
      if (!spawned) GetNode().AddComponent<Recorder>(journal, "new");
      spawned = true;
    }
    Journal& journal;
    bool spawned = false;
  };
  w.scene().CreateNode("n").AddComponent<Spawner>(j);
  w.Frames(1);
  // Awake and OnEnable run at once even in the middle of an update, but Start and Update wait for
  // the next frame.
  EXPECT_EQ(j, (Journal{"new.Awake", "new.OnEnable"}));
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"new.Awake", "new.OnEnable", "new.Start", "new.Update"}));
}

TEST(SceneQueries, ComponentsInChildrenDepthFirstWithAndWithoutInactive) {
  Journal j;  // outlives the world, whose teardown still records hooks
  TestWorld w;
  Node& root = w.scene().CreateNode("root");
  Node& a = root.CreateChild("a");
  Node& a1 = a.CreateChild("a1");
  Node& b = root.CreateChild("b");
  auto& ra = a.AddComponent<Recorder>(j, "a");
  auto& ra1 = a1.AddComponent<Recorder>(j, "a1");
  auto& rb = b.AddComponent<Recorder>(j, "b");
  a.SetActive(false);
  // Switching a off hides a1 too, although a1 itself was never deactivated, so only b is left.
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&rb}));
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{&ra, &ra1, &rb}));
  EXPECT_TRUE(a.GetComponentsInChildren<Recorder>().empty())
      << "an inactive start node yields nothing";
}

TEST(Transform, WorldPositionThroughParents) {
  TestWorld w;
  Node& p = w.scene().CreateNode("p");
  p.SetLocalPosition({1, 2, 0});
  p.SetLocalScale({2, 2, 1});
  p.SetLocalEulerAngles({0, 0, 90});
  Node& c = p.CreateChild("c");
  c.SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then offset: (1, 0) doubles to (2, 0), turns 90 degrees to (0, 2), and
  // moves by (1, 2) to (1, 4).
  Vector3 wp = c.Position();
  EXPECT_NEAR(wp.x, 1.0f, 1e-5);
  EXPECT_NEAR(wp.y, 4.0f, 1e-5);
  // Setting a world position must undo the parent's offset, rotation and scale to find the local
  // one, which reading it back confirms.
  c.SetPosition({5, 5, -1});
  EXPECT_NEAR(c.Position().x, 5.0f, 1e-5);
  EXPECT_NEAR(c.Position().y, 5.0f, 1e-5);
  EXPECT_NEAR(c.Position().z, -1.0f, 1e-5);
  // Reparenting to the root keeps the world position.
  c.SetParent(nullptr);
  EXPECT_NEAR(c.LocalPosition().x, 5.0f, 1e-5);
  // The parent's scale of 2 moves into the child's own, so its world size stays the same without
  // the parent.
  EXPECT_NEAR(c.LocalScale().x, 2.0f, 1e-5);
}

TEST(SceneLoading, LoadSceneDuringFrameReplacesAtEndOfFrame) {
  Journal j;  // outlives the App, whose teardown still records hooks
  eng::App app;
  app.GetLog().SetEcho(false);
  app.RegisterScene("A", [&](Scene& s) { s.CreateNode("a").AddComponent<Recorder>(j, "a"); });
  app.RegisterScene("B", [&](Scene& s) { s.CreateNode("b").AddComponent<Recorder>(j, "b"); });
  ASSERT_TRUE(app.Launch("A"));
  app.Step(1.0f / 60);
  app.LoadScene("B");
  // The request alone changes nothing: A stays active until the next Step ends, and only then does
  // a receive OnDestroy.
  EXPECT_EQ(app.ActiveSceneName(), "A");
  app.Step(1.0f / 60);
  EXPECT_EQ(app.ActiveSceneName(), "B");
  EXPECT_NE(std::find(j.begin(), j.end(), "a.OnDestroy"), j.end());
  // An unknown name is reported in the log and does not throw.
  app.LoadScene("Nope");
  EXPECT_TRUE(app.GetLog().Contains("no scene named Nope", LogLevel::Error));
}

TEST(SceneLoading, StartupHookRunsOnceBeforeFirstSceneAndMayRedirect) {
  eng::App app;
  app.GetLog().SetEcho(false);
  int hookRuns = 0;
  std::string seenScene;
  bool bootBuilt = false;
  app.RegisterScene("Boot", [&](Scene&) { bootBuilt = true; });
  app.RegisterScene("Main", [&](Scene&) {});
  app.AddStartupHook([&](App& a) {
    ++hookRuns;
    seenScene = a.ActiveSceneName();
    // The redirect happens before the first scene is built, so Boot's builder never runs even
    // though the hook already sees Boot as the active name.
    if (a.ActiveSceneName() != "Main") a.LoadScene("Main");
  });
  ASSERT_TRUE(app.Launch("Boot"));
  EXPECT_EQ(seenScene, "Boot");
  EXPECT_FALSE(bootBuilt);
  EXPECT_EQ(app.ActiveSceneName(), "Main");
  // This goes through the ordinary deferred load, so it needs a step to take effect before the
  // count is checked.
  app.LoadScene("Main");
  app.Step(1.0f / 60);
  EXPECT_EQ(hookRuns, 1) << "reloading the main scene does not run the hook again";
}

}  // namespace
