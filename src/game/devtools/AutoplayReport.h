#pragma once
// The results of an autoplay run: one entry per level and style, the rules that stars must follow
// from how people play, and the table the session prints.
//
// The rules, for every level (each checked when the styles it names were played):
//   careful, outline, slow, lifts — win with 3 stars; careful play (the perfect player) never
//              turns the background red: no bad point at all;
//   sloppy   — earns no more stars than careful, and over a table of more than one level fewer on
//              most levels (more than half of those where both were played);
//   random   — earns at most 2 stars;
//   scribble — loses, between 3 and 6 seconds after the first touch.
// A style the bot could not finish (it gave up) breaks the rules too.

#include <string>
#include <vector>

#include "game/devtools/AutoplayBot.h"

namespace game {

struct AutoplayRun {
  enum class Outcome { Won, Lost, GaveUp };
  int level = 0;
  std::string title;
  AutoplayStyle style = AutoplayStyle::Careful;
  Outcome outcome = Outcome::Lost;
  int stars = 0;  // 0 unless won
  int badPoints = 0;
  float seconds = 0;  // from the first touch to the end
  std::string note;   // why the bot gave up

  // "3 stars, 12 bad, 8.4 s", "lost, 241 bad, 4.2 s" or "gave up: ...".
  std::string Cell() const;
};

// The styles of players who paint with care, each of whom earns three stars.
inline constexpr AutoplayStyle kCarefulStyles[] = {AutoplayStyle::Careful, AutoplayStyle::Outline,
                                                   AutoplayStyle::Slow, AutoplayStyle::Lifts};

class AutoplayReport {
 public:
  static constexpr float kScribbleMinSeconds = 3.0f;
  static constexpr float kScribbleMaxSeconds = 6.0f;

  void Add(AutoplayRun run) { _runs.push_back(std::move(run)); }
  const std::vector<AutoplayRun>& Runs() const { return _runs; }

  // Every broken rule, one line each ("level 3 (Fish): careful earns 2 stars, not 3").
  std::vector<std::string> Problems() const;
  // A Markdown table: a row per level, a column per style played (in the usual style order).
  std::string Table() const;

 private:
  std::vector<AutoplayRun> _runs;
};

}  // namespace game
