// Brushline: the program. Parses the command line and runs the game on a window or headless.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/runner/Runner.h"
#include "game/content/ContentValidator.h"
#include "game/program/Game.h"

int main(int argc, char** argv) {
  // --- Options --------------------------------------------------------------------------------
  CLI::App cli{"Brushline: paint inside the outlines."};
  eng::RunOptions run;
  game::GameOptions options;
  std::vector<std::string> screenshots;
  std::string window;
  std::string validateDir;
  int playLevel = -1;
  std::string autoplayStyles;
  long long seed = -1;
  cli.add_flag("--headless", run.headless,
               "Run without a window: offscreen driver, fixed 1/60 s frames");
  cli.add_flag("--software", run.software, "Use the software renderer");
  cli.add_option("--frames", run.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--input-script", run.inputScript,
                 "Pointer events: one 'FRAME down|move|up X Y' per line")
      ->check(CLI::ExistingFile);
  cli.add_option("--data-dir", options.dataDir,
                 "Folder for saves (prefs.json) and analytics.jsonl");
  cli.add_option("--content", run.contentDir, "Content folder")->check(CLI::ExistingDirectory);
  cli.add_option("--screenshot", screenshots, "FRAME:PATH, write a PNG of that frame (repeatable)");
  cli.add_option("--window", window, "Window size WxH in pixels");
  cli.add_option("--seed", seed, "Seed of the shared random generator")
      ->check(CLI::NonNegativeNumber);
  auto* validate = cli.add_option("--validate-content", validateDir,
                                  "Check the content (optionally of DIR) and exit")
                       ->expected(0, 1);
  cli.add_option("--play-level", playLevel,
                 "Developer: play level N, restarting it after a win or a loss")
      ->check(CLI::NonNegativeNumber);
  auto* autoplay =
      cli.add_option("--autoplay", autoplayStyles,
                     "Developer: a bot paints every level headless in the given style "
                     "(careful, sloppy, random, scribble; default: all four) and prints a table "
                     "of the results; with --play-level N only level N")
          ->expected(0, 1);
  cli.add_option("--scene", options.firstScene, "Developer: start in another scene (e.g. Example)");
  CLI11_PARSE(cli, argc, argv);

  for (const std::string& s : screenshots) {
    std::pair<int64_t, std::string> shot;
    std::string error;
    if (!eng::ParseScreenshotOption(s, shot, error)) {
      std::fprintf(stderr, "--screenshot: %s\n", error.c_str());
      return 2;
    }
    run.screenshots.push_back(shot);
  }
  if (!window.empty()) {
    std::string error;
    if (!eng::ParseWindowSize(window, run.windowWidth, run.windowHeight, error)) {
      std::fprintf(stderr, "--window: %s\n", error.c_str());
      return 2;
    }
  }
  if (playLevel >= 0) {
    options.session.mode = game::LevelSession::Mode::Repeat;
    options.session.level = playLevel;
  }
  if (autoplay->count() > 0) {
    std::string error;
    if (!game::ParseAutoplayStyles(autoplayStyles.empty() ? "all" : autoplayStyles,
                                   options.session.styles, error)) {
      std::fprintf(stderr, "--autoplay: %s\n", error.c_str());
      return 2;
    }
    options.session.mode = game::LevelSession::Mode::Autoplay;
    if (seed >= 0) options.session.seed = static_cast<uint64_t>(seed);
    run.headless = true;
  }

  // --- Content check only ---------------------------------------------------------------------
  if (validate->count() > 0) {
    if (!validateDir.empty()) run.contentDir = validateDir;
    run.headless = true;
    eng::App app;
    return eng::RunApp(app, run, [](eng::App& a) {
      game::Game::ConfigureLayers(a);
      game::ContentReport report = game::ValidateContent(a);
      for (const auto& p : report.problems) std::printf("%s\n", p.ToString().c_str());
      if (report.Ok())
        std::printf("content ok: %d levels, %d stages\n", report.levels, report.stages);
      else
        std::printf("content has %zu problem(s)\n", report.problems.size());
      a.Quit(report.Ok() ? 0 : 1);
      return true;
    });
  }

  // --- The game -------------------------------------------------------------------------------
  eng::App app;
  if (seed >= 0) app.GetRandom().Seed(static_cast<uint64_t>(seed));
  game::Game game;
  return eng::RunApp(app, run, [&](eng::App& a) { return game.Setup(a, options); });
}
