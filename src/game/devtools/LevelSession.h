#pragma once
// Plays levels straight from the main scene, with no screens around them: the developer's way in
// until the game states drive play.
//
//   Sequence — from the level after the stored progress; a win stores the progress and moves on,
//              a loss retries the level.
//   Repeat   — one level (--play-level N), restarted after every win or loss; the progress is
//              left alone.
//   Autoplay — a bot paints every level in turn (sweeping each stage's shape, releasing above
//              0.9) and prints the result, stars, bad points and frames of each; wins store the
//              progress as a player's would. The App quits when the last level is done (exit 1
//              if any level was not won).
//
// Results go to the log: "won, stars S" or "lost".

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/content/LevelDefinition.h"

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
    int level = -1;           // Repeat: the level to play
    float pauseAfterEnd = 3;  // seconds the end of a level stays on screen
  };
  explicit LevelSession(Options options) : _options(options) {}

  void Inject(eng::Container& container) override;

  int CurrentIndex() const { return _index; }
  LevelPrefab* CurrentLevel() const;
  int Wins() const { return _wins; }
  int Losses() const { return _losses; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Play(int index);
  int LevelAfterProgress() const;
  void OnEnd(bool won);
  eng::Routine AfterEnd(bool won);
  void BotStep();
  void BotSweep();
  eng::Vector2 FingerFor(eng::Vector2 artPoint) const;

  Options _options;
  LevelController* _levelController = nullptr;
  GameCamera2D* _gameCamera = nullptr;
  GameEnvironment* _environment = nullptr;
  eng::Ref<LevelPrefab> _level;
  int _index = 0;
  bool _ended = false;
  int _wins = 0;
  int _losses = 0;
  // The bot.
  struct BotResult {
    int index;
    std::string title;
    bool won;
    int stars;
    int badPoints;
    long frames;
  };
  std::map<int, LevelDefinition> _botDefinitions;  // the sweep paths, read when first needed
  int64_t _levelStartFrame = 0;
  std::vector<eng::Vector2> _botPath;  // finger positions, logical screen pixels
  size_t _botCursor = 0;
  eng::Vector2 _botLast{};
  bool _botPressed = false;
  int _botStage = -1;
  int _botTries = 0;
};

}  // namespace game
