#pragma once
// Plays levels straight from the main scene, with no screens around them: the developer's way in
// until the game states drive play.
//
//   Sequence — from the level after the stored progress; a win stores the progress and moves on,
//              a loss retries the level.
//   Repeat   — one level (--play-level N), restarted after every win or loss; the progress is
//              left alone.
//   Autoplay — the bot (AutoplayBot) plays every level (or only `level`) once in each style
//              asked for, then prints the table of stars, bad points and seconds, and the style
//              rules any level breaks (AutoplayReport). The progress is left alone, so every run
//              starts alike. The App quits when the last run is done: exit 0 when no rule is
//              broken, 1 otherwise.
//
// Results go to the log ("won, stars S" or "lost"); the autoplay table goes to `output`.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/devtools/AutoplayBot.h"
#include "game/devtools/AutoplayReport.h"

namespace game {

class GameCamera2D;
class GameEnvironment;
class LevelController;
class LevelPrefab;

class LevelSession : public eng::Component {
 public:
  enum class Mode { Sequence, Repeat, Autoplay };
  struct Options {
    Mode mode = Mode::Sequence;
    int level = -1;           // Repeat: the level to play; Autoplay: only this one (-1: all)
    float pauseAfterEnd = 3;  // seconds the end of a level stays on screen
    // Autoplay: the styles to play (none: all four), the seed of their random strokes, and
    // where the table goes (null: standard output).
    std::vector<AutoplayStyle> styles;
    uint64_t seed = 1;
    std::ostream* output = nullptr;
  };
  explicit LevelSession(Options options);
  ~LevelSession() override;

  void Inject(eng::Container& container) override;

  int CurrentIndex() const { return _index; }
  LevelPrefab* CurrentLevel() const;
  int Wins() const { return _wins; }
  int Losses() const { return _losses; }
  const AutoplayReport& Report() const { return _report; }

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Run {
    int level;
    AutoplayStyle style;
  };
  void Play(int index);
  int LevelAfterProgress() const;
  void OnEnd(bool won);
  eng::Routine AfterEnd(bool won);
  void StartRun(size_t run);
  void EndRun(AutoplayRun::Outcome outcome, const std::string& note = {});
  void FinishAutoplay();
  std::unique_ptr<AutoplayBot> MakeBot(int index, AutoplayStyle style, std::string& error);
  eng::Vector2 FingerFor(eng::Vector2 artPoint) const;

  Options _options;
  LevelController* _levelController = nullptr;
  GameCamera2D* _gameCamera = nullptr;
  GameEnvironment* _environment = nullptr;
  eng::Ref<LevelPrefab> _level;
  int _index = 0;
  int64_t _levelStartFrame = 0;
  bool _ended = false;
  int _wins = 0;
  int _losses = 0;
  // Autoplay.
  std::vector<Run> _runs;
  size_t _run = 0;
  std::unique_ptr<AutoplayBot> _bot;
  bool _runEnded = false;
  int _runStage = -1;  // the stage the bot is on
  std::string _runTitle;
  AutoplayReport _report;
};

}  // namespace game
