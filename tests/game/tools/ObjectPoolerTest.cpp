// The object pooler: pools built before the first frame, hand-out in creation order with reuse and
// growth, reset, injection of every copy, and the failures it reports.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/di/Container.h"
#include "game/tools/IPooledObject.h"
#include "game/tools/ObjectPooler.h"
#include "support/TestApp.h"

namespace game::test {
namespace {

using testing_support::TestWorld;

// Runs an ObjectPooler in a small test scene and watches it from outside. PoolerWorld binds a
// Marker in the scene's container, hands the pools over and steps one frame, so a test body starts
// with its pools built. Every copy carries a Spark, which records whether it was injected and what
// its node looked like when OnObjectSpawn ran. The tests compare those records, the node tree and
// the app's log with the expected hand-out order.
struct Marker {};

// Records what the pooler does to it.
class Spark : public eng::Component, public IPooledObject {
 public:
  // Becomes true only if the pooler injects the copy with a container that can see the Marker
  // bound by PoolerWorld.
  void Inject(eng::Container& c) override { injected = c.Has<Marker>(); }
  // Samples the node during the call itself, so a test can tell whether activation and placement
  // came before it. A later spawn overwrites the samples, while the count adds up.
  void OnObjectSpawn() override {
    ++spawns;
    activeAtSpawn = GetNode().ActiveSelf();
    positionAtSpawn = GetNode().Position();
  }
  bool injected = false;
  int spawns = 0;
  bool activeAtSpawn = false;
  eng::Vector3 positionAtSpawn;
};

eng::Prefab SparkPrefab() {
  return eng::Prefab("Spark", [](eng::Scene& s) -> eng::Node& {
    eng::Node& n = s.CreateNode("Spark");
    n.AddComponent<Spark>();
    return n;
  });
}

struct PoolerWorld {
  std::unique_ptr<TestWorld> world;
  // Owned by its node in the scene, so it dangles once a test destroys that node.
  ObjectPooler* pooler = nullptr;
  Marker marker;

  explicit PoolerWorld(std::vector<std::shared_ptr<Pool>> pools) {
    world = std::make_unique<TestWorld>([this, pools](eng::Scene& s) {
      // Bound before the pooler is added, so the Marker is there when copies are injected.
      s.GetContainer().Bind(marker);
      pooler = &s.CreateNode("Pooler").AddComponent<ObjectPooler>();
      pooler->SetPools(pools);
    });
    world->Frames(1);  // the pools exist from the first frame
  }
  eng::Log& log() { return world->app.GetLog(); }
};

// Dereferences without a check: the node must come from SparkPrefab or otherwise carry a Spark.
Spark& SparkOf(eng::Node* n) {
  return *n->GetComponent<Spark>();
}

TEST(ObjectPooler, HandsOutInOrderGrowsWhenFullAndResets) {
  PoolerWorld w({std::make_shared<Pool>("spark", SparkPrefab(), 3)});
  ASSERT_TRUE(w.pooler->PoolsCreated());
  EXPECT_EQ(ObjectPooler::Instance(w.world->app), w.pooler);
  // A vector of its own, taken before the pool grows: it keeps the first three copies for
  // comparison after a fourth joins.
  std::vector<eng::Node*> copies = w.pooler->Copies("spark");
  ASSERT_EQ(copies.size(), 3u);
  for (eng::Node* c : copies) {
    EXPECT_FALSE(c->ActiveSelf());
    EXPECT_TRUE(SparkOf(c).injected);
    EXPECT_EQ(c->Parent()->Name(), "spark");
  }
  EXPECT_EQ(w.pooler->Pools()[0]->Parent.Get(), copies[0]->Parent());
  EXPECT_EQ(copies[0]->Parent()->Parent(), &w.pooler->GetNode());

  // Nothing is switched off between the calls, so each one has to move on to the next copy. The
  // fourth request then finds none free and grows the pool from 3 to 4, with the new copy last.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.pooler->SpawnFromPool("spark", {1, 2, 0}), copies[i]);
  eng::Node* fourth = w.pooler->SpawnFromPool("spark", {4, 5, 0});
  ASSERT_NE(fourth, nullptr);
  ASSERT_EQ(w.pooler->Copies("spark").size(), 4u);
  EXPECT_EQ(w.pooler->Copies("spark")[3], fourth);
  EXPECT_TRUE(fourth->ActiveSelf());
  EXPECT_TRUE(SparkOf(fourth).injected);
  EXPECT_EQ(SparkOf(fourth).spawns, 1);
  EXPECT_EQ(fourth->Position(), (eng::Vector3{4, 5, 0}));

  EXPECT_TRUE(w.pooler->ResetPool("spark"));
  for (eng::Node* c : w.pooler->Copies("spark")) EXPECT_FALSE(c->ActiveSelf());
  EXPECT_EQ(w.pooler->SpawnFromPool("spark", {}), copies[0]);
  // One spawn came from the loop and one after the reset, so resetting doesn't clear or raise the
  // count.
  EXPECT_EQ(SparkOf(copies[0]).spawns, 2) << "every hand-out calls OnObjectSpawn";
  w.world->Frames(2);
  EXPECT_EQ(w.pooler->Copies("spark").size(), 4u) << "nothing is destroyed";
}

TEST(ObjectPooler, TakesTheEarliestFreeCopyAndPlacesItBeforeTellingIt) {
  PoolerWorld w({std::make_shared<Pool>("spark", SparkPrefab(), 3)});
  // Moves and turns the parent of the copies so that local and world placement differ. Applied as
  // local values, position (-3, 7) would land at (3, -3) and a 30 degree turn would become 120.
  w.pooler->GetNode().SetLocalPosition({10, 0, 0});
  w.pooler->GetNode().SetLocalEulerAngles({0, 0, 90});
  auto copies = w.pooler->Copies("spark");
  for (int i = 0; i < 3; ++i) w.pooler->SpawnFromPool("spark", {});
  copies[1]->SetActive(false);  // the copy switches itself off: it is free again
  eng::Node* again =
      w.pooler->SpawnFromPool("spark", {-3, 7, 0}, eng::Quaternion::Euler({0, 0, 30}));
  EXPECT_EQ(again, copies[1]);
  Spark& s = SparkOf(again);
  EXPECT_TRUE(s.activeAtSpawn);
  EXPECT_NEAR(s.positionAtSpawn.x, -3, 1e-4);
  EXPECT_NEAR(s.positionAtSpawn.y, 7, 1e-4);
  EXPECT_TRUE(
      eng::Quaternion::SameRotation(eng::WorldRotation(*again), eng::Quaternion::Euler({0, 0, 30})))
      << "a world rotation, whatever the pooler's: " << again->WorldRotationZ();
}

// A pool of size 0 still gets its holder node, and its first copy is made on request under that
// holder. The reset is checked on two tags, so stopping after the first pool would fail.
TEST(ObjectPooler, EmptyPoolGrowsAndResetAllCoversEveryPool) {
  PoolerWorld w({std::make_shared<Pool>("none", SparkPrefab(), 0),
                 std::make_shared<Pool>("spark", SparkPrefab(), 1)});
  eng::Node* holder = w.pooler->GetNode().FindDescendant("none");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->ChildCount(), 0u);
  eng::Node* first = w.pooler->SpawnFromPool("none", {});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Parent(), holder);
  eng::Node* spark = w.pooler->SpawnFromPool("spark", {});
  w.pooler->ResetAllPools();
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_FALSE(spark->ActiveSelf());
}

// Creation stops at the second "spark", so the first pool keeps its 2 copies and "later" is never
// built, which makes its tag unknown to SpawnFromPool.
TEST(ObjectPooler, UnknownTagsDuplicateTagsAndDestroyedCopies) {
  PoolerWorld w({std::make_shared<Pool>("spark", SparkPrefab(), 2),
                 std::make_shared<Pool>("spark", SparkPrefab(), 5),
                 std::make_shared<Pool>("later", SparkPrefab(), 1)});
  EXPECT_EQ(w.log().Count("two pools have the tag 'spark'"), 1u);
  EXPECT_EQ(w.pooler->Copies("spark").size(), 2u) << "the first pool of the tag stays";
  EXPECT_EQ(w.pooler->GetNode().FindDescendant("later"), nullptr) << "creation ended there";

  w.log().Clear();
  EXPECT_EQ(w.pooler->SpawnFromPool("later", {}), nullptr);
  EXPECT_TRUE(w.log().Contains("Can't find object of tag: later. Please check inserted tag.",
                               eng::LogLevel::Error));
  // Drops the error logged just above, or the check for an empty log would fail.
  w.log().Clear();
  EXPECT_FALSE(w.pooler->ResetPool("nope"));
  EXPECT_TRUE(w.log().Lines().empty()) << "reset of an unknown tag says nothing";

  // A copy destroyed by someone else leaves the pool instead of being handed out dead.
  eng::Node* gone = w.pooler->Copies("spark")[0];
  w.world->scene().Destroy(*gone);
  w.world->Frames(1);
  ASSERT_EQ(w.pooler->Copies("spark").size(), 1u);
  // One copy is left: the first request takes it and the second grows the pool from 1 back to 2.
  eng::Node* a = w.pooler->SpawnFromPool("spark", {});
  eng::Node* b = w.pooler->SpawnFromPool("spark", {});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(w.pooler->Copies("spark").size(), 2u);
}

// An empty pool list is enough for the pooler to register as the instance. After the destroy and
// one frame the lookup gives null, and the stale pointer in PoolerWorld is not used again.
TEST(ObjectPooler, InstanceLeavesWithThePooler) {
  PoolerWorld w({});
  ASSERT_EQ(ObjectPooler::Instance(w.world->app), w.pooler);
  w.world->scene().Destroy(w.pooler->GetNode());
  w.world->Frames(1);
  EXPECT_EQ(ObjectPooler::Instance(w.world->app), nullptr);
}

}  // namespace
}  // namespace game::test
