#pragma once
// The developer's ways into the game, beside the player's (Mode::Play: no session at all):
//
//   Repeat   — --play-level N: the game starts in the gameplay state on level N, without the home
//              screen; kRepeatPauseFrames after a win or a loss the level starts again.
//   Autoplay — plays the whole game from launch through its screens, as a player would: the
//              session presses the home screen's buttons (settings, back, then PLAY) with the
//              pointer at the buttons' rectangles as drawn, the bot (AutoplayBot) paints each
//              level through the same pointer, and on the win screen it presses NEXT, on the lose
//              screen RETRY. Every level (or only `level`) is played once in each style asked for,
//              style after style; the table of stars, bad points and seconds and the style rules
//              any level breaks (AutoplayReport) go to `output` and the App quits: exit 0 when no
//              rule is broken, 1 otherwise.
//
// Autoplay in detail:
//   - The levels come in the order the game deals them: the level after the stored progress,
//     then NEXT after each win. With `level` set, the stored progress is set to level − 1 before
//     PLAY and before each NEXT, so the flow leads to that level every time.
//   - The states store the progress as the wins come; when autoplay ends it puts the stored
//     level index back as it found it, so a data folder given with --data-dir keeps its progress.
//   - A loss (or a bot that gives up) is the run's result; then RETRY is pressed (after a give-up
//     the level is still in play) and the careful bot plays the level to a win, which is not part
//     of the table, so the flow goes on with NEXT as a player's would.
//   - A button is pressed once it is shown, its screen takes input and a press at its centre
//     would reach it; a button that never gets there within kButtonFrames, a press that does not
//     change the state within kStateFrames, a careful replay that does not win, or a level that
//     is still unfinished after kLevelFrames stop autoplay with an error and exit 1.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/devtools/AutoplayBot.h"
#include "game/devtools/AutoplayReport.h"
#include "game/scene/MainScene.h"

namespace eng {
class PointerInput;
class UISystem;
}  // namespace eng

namespace game {

class GameCamera2D;
class GameData;
class GameStatesManager;
class LevelController;
class LevelPrefab;
class UIButton;
class UIController;

class LevelSession : public eng::Component {
 public:
  enum class Mode { Play, Repeat, Autoplay };
  struct Options {
    Mode mode = Mode::Play;
    int level = -1;  // Repeat: the level to play; Autoplay: only this one (-1: all)
    // Autoplay: the styles to play (none: every style), the seed of their random strokes, and
    // where the table goes (null: standard output).
    std::vector<AutoplayStyle> styles;
    uint64_t seed = 1;
    std::ostream* output = nullptr;
  };

  static constexpr int64_t kButtonFrames = 600;       // 10 s for a button to become pressable
  static constexpr int64_t kStateFrames = 180;        // 3 s for a press to change the state
  static constexpr int64_t kLevelFrames = 60 * 240;   // 4 minutes for one level
  static constexpr int64_t kRepeatPauseFrames = 180;  // the end screen of a repeated level

  explicit LevelSession(Options options);
  ~LevelSession() override;

  // Before the state machine pushes its first state.
  int ExecutionOrder() const override { return -500; }
  void Inject(eng::Container& container) override;

  // The level in play (the gameplay state's), or null.
  LevelPrefab* CurrentLevel() const;
  const AutoplayReport& Report() const { return _report; }
  // Autoplay: set when it stopped on an error.
  const std::string& Failure() const { return _failure; }

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  enum class Phase { Idle, WaitButton, WaitState, Painting, Done };
  eng::UISystem* _uiSystem = nullptr;  // the App's, taken at Start
  eng::PointerInput* _input = nullptr;
  struct Press {
    std::string canvas;  // the canvas the button is on
    std::string button;  // the button's node name
    std::string expect;  // what the press should lead to, for the messages
    std::function<bool()> reached;
    std::function<void()> then;
    bool aim = false;  // aim the progress at the chosen level just before the press
  };

  void RepeatAfterTheEnd();
  void StartAutoplay();
  void PressButton(Press press);
  void StepPress();
  UIButton* FindButton(const Press& press) const;
  bool Pressable(UIButton& button, eng::Vector2& centre) const;
  void BeginPlay(bool replay);
  void OnLevelEnded(bool won);
  void AfterWin();
  void EndRun(AutoplayRun::Outcome outcome, const std::string& note = {});
  void Fail(const std::string& message);
  void FinishAutoplay();
  void AimAtChosenLevel();
  void PutProgressBack();
  bool TopIs(const char* state) const;
  bool ScreenIn(const char* canvas) const;
  bool InPlay() const;
  AutoplayStyle RunStyle() const;
  std::unique_ptr<AutoplayBot> MakeBot(int index, AutoplayStyle style, std::string& error);
  eng::Vector2 FingerFor(eng::Vector2 artPoint) const;

  Options _options;
  LevelController* _levelController = nullptr;
  GameCamera2D* _gameCamera = nullptr;
  GameData* _gameData = nullptr;
  GameStatesManager* _states = nullptr;
  UIController* _ui = nullptr;

  Phase _phase = Phase::Idle;
  Press _press;
  int64_t _phaseFrame = 0;  // the frame the phase began
  int64_t _releaseFrame = 0;
  eng::Ref<LevelPrefab> _level;
  int _levelIndex = -1;
  int64_t _levelStartFrame = 0;
  size_t _run = 0;  // the run in play, of styles × levels
  size_t _runs = 0;
  bool _replay = false;  // the careful bot finishes a level whose run has its result
  std::unique_ptr<AutoplayBot> _bot;
  int _runStage = -1;
  std::string _runTitle;
  AutoplayReport _report;
  std::string _failure;
  int _progressAtStart = -1;
  int64_t _endFrame = -1;  // Repeat: when the level ended
};

// The scene "Main" with this session attached: straight into play for Repeat (--play-level N),
// and the session's node beside the states in every mode but Play.
MainSceneOptions MainSceneWith(const LevelSession::Options& session);

}  // namespace game
