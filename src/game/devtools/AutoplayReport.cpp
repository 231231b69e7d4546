/*
 * Formats autoplay runs as short texts and a Markdown table, and checks them against the star
 * rules. Runs are stored in the order they were added and regrouped by level each time the
 * problems or the table are asked for, so either can be produced at any point, even after a
 * session that stopped halfway. The regrouped view only points into the stored runs and is dropped
 * before the call returns.
 */
#include "game/devtools/AutoplayReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace game {

std::string AutoplayRun::Cell() const {
  switch (outcome) {
    case Outcome::Won:
      return fmt::format("{} star{}, {} bad, {:.1f} s", stars, stars == 1 ? "" : "s", badPoints,
                         seconds);
    case Outcome::Lost:
      return fmt::format("lost, {} bad, {:.1f} s", badPoints, seconds);
    case Outcome::GaveUp:
      return "gave up: " + note;
  }
  // Reached only by a value outside the enum; without it such a value would run off the end of the
  // function.
  return "?";
}

namespace {

// The runs of each level by style (the last run wins when a pair was played twice).
std::map<int, std::map<AutoplayStyle, const AutoplayRun*>> ByLevel(
    const std::vector<AutoplayRun>& runs) {
  std::map<int, std::map<AutoplayStyle, const AutoplayRun*>> levels;
  // The pointers refer to elements of `runs`, so the maps hold only until that vector changes or
  // goes away. Their keys are sorted: levels ascending, styles in enum order.
  for (const AutoplayRun& run : runs) levels[run.level][run.style] = &run;
  return levels;
}

}  // namespace

std::vector<std::string> AutoplayReport::Problems() const {
  std::vector<std::string> problems;
  for (const auto& entry : ByLevel(_runs)) {
    // Named references, not structured bindings: lambdas can't capture those everywhere yet.
    const auto& level = entry.first;
    const auto& styles = entry.second;
    auto get = [&styles](AutoplayStyle s) {
      auto it = styles.find(s);
      return it == styles.end() ? nullptr : it->second;
    };
    // A level gets its entry together with its first run, so begin() is valid here.
    const AutoplayRun* any = styles.begin()->second;
    auto problem = [&](const std::string& text) {
      problems.push_back(fmt::format("level {} ({}): {}", level, any->title, text));
    };
    for (const auto& [style, run] : styles)
      if (run->outcome == AutoplayRun::Outcome::GaveUp)
        problem(fmt::format("the {} bot gave up: {}", AutoplayStyleName(style), run->note));
    const AutoplayRun* careful = get(AutoplayStyle::Careful);
    const AutoplayRun* sloppy = get(AutoplayStyle::Sloppy);
    const AutoplayRun* random = get(AutoplayStyle::Random);
    const AutoplayRun* scribble = get(AutoplayStyle::Scribble);
    // Stars stay 0 unless the level was won, so a lost run fails here too, and one that gave up
    // gets this line besides the one above.
    for (AutoplayStyle style : kCarefulStyles)
      if (const AutoplayRun* run = get(style); run && run->stars != 3)
        problem(fmt::format("{} play earns {} stars, not 3", AutoplayStyleName(style), run->stars));
    if (careful && careful->badPoints > 0)
      problem(
          fmt::format("careful play turns the background red ({} bad points)", careful->badPoints));
    if (careful && sloppy && sloppy->stars > careful->stars)
      problem(fmt::format("sloppy play earns more stars ({}) than careful play ({})", sloppy->stars,
                          careful->stars));
    if (random && random->stars > 2)
      problem(fmt::format("random scribbling earns {} stars, more than 2", random->stars));
    if (scribble && scribble->outcome == AutoplayRun::Outcome::Won)
      problem("scribbling beside the shape wins");
    // Both limits count as inside. The message rounds, so a loss after 6.04 s breaks the rule
    // although it is printed as 6.0 s.
    if (scribble && scribble->outcome == AutoplayRun::Outcome::Lost &&
        (scribble->seconds < kScribbleMinSeconds || scribble->seconds > kScribbleMaxSeconds))
      problem(
          fmt::format("scribbling beside the shape loses after {:.1f} s, not within {:.0f} "
                      "to {:.0f} s",
                      scribble->seconds, kScribbleMinSeconds, kScribbleMaxSeconds));
  }
  // Over the table (of more than one level): painting over the lines costs stars on most levels.
  int both = 0, fewer = 0;
  for (const auto& entry : ByLevel(_runs)) {
    auto careful = entry.second.find(AutoplayStyle::Careful);
    auto sloppy = entry.second.find(AutoplayStyle::Sloppy);
    if (careful == entry.second.end() || sloppy == entry.second.end()) continue;
    ++both;
    // A draw doesn't count; a sloppy loss does when the careful run earned stars, as it stands at
    // 0.
    if (sloppy->second->stars < careful->second->stars) ++fewer;
  }
  // Exactly half isn't most: of 4 levels, 2 with fewer stars give 4 <= 4 and break the rule, while
  // 3 give 6 and pass.
  if (both > 1 && 2 * fewer <= both)
    problems.push_back(fmt::format(
        "sloppy play earns fewer stars than careful play on only {} of {} levels, not most", fewer,
        both));
  return problems;
}

std::string AutoplayReport::Table() const {
  std::vector<AutoplayStyle> columns;
  for (AutoplayStyle style : kAutoplayStyles)
    if (std::any_of(_runs.begin(), _runs.end(),
                    [style](const AutoplayRun& r) { return r.style == style; }))
      columns.push_back(style);
  std::string table = "| level |";
  // Needs as many cells as the header row, so it grows in the same loop: two styles make three
  // cells.
  std::string rule = "|---|";
  for (AutoplayStyle style : columns) {
    table += fmt::format(" {} |", AutoplayStyleName(style));
    rule += "---|";
  }
  table += "\n" + rule + "\n";
  for (const auto& [level, styles] : ByLevel(_runs)) {
    table += fmt::format("| {} {} |", level, styles.begin()->second->title);
    for (AutoplayStyle style : columns) {
      auto it = styles.find(style);
      table += " " + (it == styles.end() ? std::string("-") : it->second->Cell()) + " |";
    }
    table += "\n";
  }
  return table;
}

}  // namespace game
