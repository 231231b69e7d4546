/*
 * Checks the state stack through a journal: recording states on scene nodes write down each Enter,
 * Exit and Tick along with the stack top they see at that moment. StateWorld launches a small
 * scene whose layout adds the states below the manager, and a step of the app then enters the
 * starting state. Tests push, pop or switch by name and compare the journal and the stack with
 * what they expect, so both the order of calls and the moment the stack changes are pinned down.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "game/states/GameStateBase.h"
#include "game/states/GameStatesManager.h"

using game::GameStateBase;
using game::GameStatesManager;
using game::IGameState;

namespace {

using Journal = std::vector<std::string>;

// Writes every call as "<name>.<call>(<other>) top=<top of the stack>".
class RecordingState : public GameStateBase {
 public:
  RecordingState(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal) {}

  std::string_view Name() const override { return _name; }
  void Enter(IGameState* from) override {
    // Written before the hook runs, so when OnEnter changes state again the nested calls land
    // after this entry in the journal.
    Record("Enter", from);
    if (OnEnter) OnEnter();
  }
  void Exit(IGameState* to) override { Record("Exit", to); }
  void Tick() override { _journal.push_back(_name + ".Tick"); }

  std::function<void()> OnEnter;

 private:
  void Record(const char* call, IGameState* other) {
    // Read during the call, which shows whether the stack had already changed when the state was
    // told. A state the manager did not collect has no manager, hence the null check.
    IGameState* top = Manager() ? Manager()->CurrentState() : nullptr;
    _journal.push_back(fmt::format("{}.{}({}) top={}", _name, call, other ? other->Name() : "none",
                                   top ? top->Name() : "none"));
  }
  std::string _name;
  Journal& _journal;
};

// Behaves exactly like its base and differs only in its type, which is what the lookup by class
// has to tell apart.
class DerivedState : public RecordingState {
 public:
  using RecordingState::RecordingState;
};
// No layout adds this one, so looking it up must give null.
class UnusedState : public RecordingState {
 public:
  using RecordingState::RecordingState;
};

// A manager on node "States"; the layout adds the states below it.
struct StateWorld {
  eng::App app;
  Journal journal;
  GameStatesManager* manager = nullptr;
  std::map<std::string, RecordingState*> states;

  using Layout = std::function<void(StateWorld&, eng::Node& managerNode)>;

  explicit StateWorld(Layout layout, std::string starting = "A") {
    app.GetLog().SetEcho(false);
    // The lambda holds the constructor's parameters by reference, so the scene has to be built by
    // the Launch call below and not launched again after the constructor returns.
    app.RegisterScene("T", [&](eng::Scene& s) {
      eng::Node& node = s.CreateNode("States");
      manager = &node.AddComponent<GameStatesManager>();
      layout(*this, node);
      // The layout must already have added a state under this key, since at() throws for a missing
      // one; an empty string leaves the manager without a starting state.
      if (!starting.empty()) manager->SetStartingState(states.at(starting));
    });
    app.Launch("T");
  }

  template <typename T = RecordingState>
  T& AddState(eng::Node& node, const std::string& name, const std::string& key = {}) {
    // The key serves the test's own map, while the manager sees the name. Two states may thus
    // share a name and still be told apart here.
    T& state = node.AddComponent<T>(name, journal);
    states[key.empty() ? name : key] = &state;
    return state;
  }
  void Step() { app.Step(1.0f / 60); }
  std::vector<std::string> StackNames() const {
    std::vector<std::string> out;
    for (IGameState* s : manager->Stack()) out.emplace_back(s->Name());
    return out;
  }
};

// A, B, C on three child nodes; A is the starting state.
void ThreeStates(StateWorld& w, eng::Node& node) {
  for (const char* name : {"A", "B", "C"}) w.AddState(node.CreateChild(name), name);
}

// Launched and one frame stepped: A is on the stack, the journal is empty.
class StateMachineTest : public ::testing::Test {
 protected:
  StateMachineTest() : w(ThreeStates) {
    w.Step();
    // Drops the entries of the first frame, A.Enter and A.Tick, so each test compares only what it
    // caused itself.
    w.journal.clear();
  }
  StateWorld w;
};

TEST(StateMachineStart, StartingStateIsEnteredFromNoneBeforeTheFirstTick) {
  StateWorld w(ThreeStates);
  EXPECT_TRUE(w.journal.empty()) << "nothing is entered before the first frame";
  w.Step();
  EXPECT_EQ(w.journal, (Journal{"A.Enter(none) top=A", "A.Tick"}));
  for (auto& [name, state] : w.states) EXPECT_EQ(state->Manager(), w.manager) << name;
}

TEST(StateMachineStart, NoStartingStateIsLoggedAndEntersNothing) {
  StateWorld w(ThreeStates, "");
  w.Step();
  EXPECT_TRUE(w.journal.empty());
  EXPECT_EQ(w.manager->CurrentState(), nullptr);
  EXPECT_TRUE(w.app.GetLog().Contains("no starting state", eng::LogLevel::Error));
}

TEST_F(StateMachineTest, UnknownNameIsLoggedAndChangesNothing) {
  w.manager->PushState("Foo");
  EXPECT_EQ(w.manager->SwitchState("Bar"), nullptr);
  EXPECT_TRUE(w.app.GetLog().Contains("Couldn't find state named: Foo", eng::LogLevel::Error));
  EXPECT_TRUE(w.app.GetLog().Contains("Couldn't find state named: Bar", eng::LogLevel::Error));
  EXPECT_TRUE(w.journal.empty());
  EXPECT_EQ(w.StackNames(), (std::vector<std::string>{"A"}));
}

TEST_F(StateMachineTest, PushKeepsTheStateBelowAndOnlyTheTopTicks) {
  w.manager->PushState("B");
  // B is on top even while A exits: the stack changes first, then Exit runs, then Enter.
  EXPECT_EQ(w.journal, (Journal{"A.Exit(B) top=B", "B.Enter(A) top=B"}));
  EXPECT_EQ(w.StackNames(), (std::vector<std::string>{"A", "B"}));
  w.journal.clear();
  w.Step();
  EXPECT_EQ(w.journal, (Journal{"B.Tick"}));
}

TEST_F(StateMachineTest, PopReturnsToTheStateBelowAndTheLastPopEntersNothing) {
  w.manager->PushState("B");
  w.journal.clear();

  w.manager->PopState();
  // The same order as a push: B is off the stack before its Exit runs, so both entries see A on
  // top.
  EXPECT_EQ(w.journal, (Journal{"B.Exit(A) top=A", "A.Enter(B) top=A"}));
  w.journal.clear();

  w.manager->PopState();
  EXPECT_EQ(w.journal, (Journal{"A.Exit(none) top=none"}));
  EXPECT_EQ(w.manager->CurrentState(), nullptr);
  w.journal.clear();

  w.manager->PopState();  // empty stack: nothing
  w.Step();               // and nothing ticks
  EXPECT_TRUE(w.journal.empty());
}

TEST_F(StateMachineTest, SwitchLeavesOnlyTheNewStateAndTheOneBelowGetsNoCall) {
  w.manager->PushState("B");
  w.journal.clear();
  IGameState* entered = w.manager->SwitchState("C");
  EXPECT_EQ(entered, w.states.at("C"));
  // A is dropped from the stack too, but it had its Exit when B was pushed and gets no second one.
  EXPECT_EQ(w.journal, (Journal{"B.Exit(C) top=C", "C.Enter(B) top=C"}));
  EXPECT_EQ(w.StackNames(), (std::vector<std::string>{"C"}));
}

TEST_F(StateMachineTest, TheStateOnTopIsExitedAndEnteredAgainWithItself) {
  w.manager->SwitchState("A");
  EXPECT_EQ(w.journal, (Journal{"A.Exit(A) top=A", "A.Enter(A) top=A"}));
  EXPECT_EQ(w.StackNames(), (std::vector<std::string>{"A"}));
  w.journal.clear();

  w.manager->PushState("A");
  EXPECT_EQ(w.journal, (Journal{"A.Exit(A) top=A", "A.Enter(A) top=A"}));
  // Pushing the top state again really adds an entry, so it takes two pops to empty this stack.
  EXPECT_EQ(w.StackNames(), (std::vector<std::string>{"A", "A"}));
}

TEST_F(StateMachineTest, EnterMayChangeStateAgain) {
  // B must be on the stack before its Enter runs; the nested push then exits B and puts C above
  // it, giving A, B, C.
  w.states.at("B")->OnEnter = [this] { w.manager->PushState("C"); };
  w.manager->PushState("B");
  EXPECT_EQ(w.journal, (Journal{"A.Exit(B) top=B", "B.Enter(A) top=B", "B.Exit(C) top=C",
                                "C.Enter(B) top=C"}));
  EXPECT_EQ(w.StackNames(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(StateCollection, ActiveNodesOnlyInDepthFirstOrderAndTheFirstNameWins) {
  StateWorld w(
      [](StateWorld& sw, eng::Node& node) {
        sw.AddState(node, "Own");
        eng::Node& hidden = node.CreateChild("Hidden");
        sw.AddState(hidden, "Hidden");
        hidden.SetActive(false);
        eng::Node& first = node.CreateChild("First");
        sw.AddState(first, "Dup", "Dup1");
        sw.AddState(first.CreateChild("Deep"), "Deep");
        sw.AddState(node.CreateChild("Second"), "Dup", "Dup2");
      },
      "Own");

  // Own sits on the manager's node itself and comes first. Deep, a child of First, comes before
  // the sibling Second, and the inactive Hidden is left out.
  std::vector<GameStateBase*> expected{w.states.at("Own"), w.states.at("Dup1"), w.states.at("Deep"),
                                       w.states.at("Dup2")};
  EXPECT_EQ(w.manager->GameStates(), expected);
  EXPECT_EQ(w.states.at("Hidden")->Manager(), nullptr);

  w.Step();
  w.manager->PushState("Hidden");
  EXPECT_TRUE(w.app.GetLog().Contains("Couldn't find state named: Hidden", eng::LogLevel::Error));
  w.manager->SwitchState("Dup");
  // Dup1 and Dup2 both answer to this name; Dup1 stands earlier in the collected list and wins.
  EXPECT_EQ(w.manager->CurrentState(), w.states.at("Dup1"));
}

TEST(StateCollection, GetGameStateMatchesTheExactClassOnly) {
  StateWorld w([](StateWorld& sw, eng::Node& node) {
    // Added first on purpose: a lookup that accepted subclasses would stop at S when asked for
    // RecordingState, instead of going on to A.
    sw.AddState<DerivedState>(node.CreateChild("S"), "S");
    sw.AddState(node.CreateChild("A"), "A");
  });
  EXPECT_EQ(w.manager->GetGameState<DerivedState>(), w.states.at("S"));
  EXPECT_EQ(w.manager->GetGameState<RecordingState>(), w.states.at("A"))
      << "a subclass earlier in the list does not match";
  EXPECT_EQ(w.manager->GetGameState(typeid(RecordingState)), w.states.at("A"));
  EXPECT_EQ(w.manager->GetGameState<UnusedState>(), nullptr);
}

}  // namespace
