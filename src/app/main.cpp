// Brushline: the program. Parses the command line and runs the game on a window or headless.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/platform/Platform.h"
#include "engine/runner/Runner.h"
#include "game/importer/ImportIntoGame.h"
#include "game/program/ContentValidator.h"
#include "game/program/Game.h"

// In the browser the frames run after main has returned, so the world lives on the heap there
// (and is never torn down: the page ends with it).
#ifdef __EMSCRIPTEN__
#define BRUSHLINE_WORLD(Type, name) Type& name = *new Type
#else
// A plain local here, so it is destroyed when main returns, in reverse order of declaration. In
// both variants the name can be used as an ordinary object afterwards.
#define BRUSHLINE_WORLD(Type, name) Type name
#endif

// Options are first collected as text or flags, then checked one by one into run and options, and
// only then is an App built. After that exactly one of three paths runs, tested in this order:
// import, content check, game. With both --import and --validate-content given, the import
// therefore wins. A bad option returns 2 before any App exists.
int main(int argc, char** argv) {
  // --- Options --------------------------------------------------------------------------------
  CLI::App cli{"Brushline: paint inside the outlines."};
  cli.set_version_flag("--version", std::string("brushline ") + BRUSHLINE_VERSION);
  eng::RunOptions run;
  game::GameOptions options;
  std::vector<std::string> screenshots;
  std::string window;
  std::string validateDir;
  // Numbers are read as text and parsed here: decimal only, errors instead of clamping.
  std::string frames, seed, playLevel;
  std::string autoplayStyles;
  cli.add_flag("--headless", run.headless,
               "Run without a window: offscreen driver, fixed 1/60 s frames");
  cli.add_flag("--software", run.software, "Use the software renderer");
  cli.add_option("--frames", frames, "Stop after N frames (0: run until closed)");
  cli.add_option("--input-script", run.inputScript,
                 "Pointer events: one 'FRAME down|move|up X Y' per line")
      ->check(CLI::ExistingFile);
  cli.add_option("--data-dir", options.dataDir,
                 "Folder for saves (prefs.json) and analytics.jsonl");
  cli.add_option("--content", run.contentDir, "Content folder")->check(CLI::ExistingDirectory);
  cli.add_option("--screenshot", screenshots, "FRAME:PATH, write a PNG of that frame (repeatable)");
  cli.add_option("--window", window, "Window size WxH in pixels");
  cli.add_option("--seed", seed, "Seed of the shared random generator (0 to 2^64-1)");
  // expected(0, 1) lets the option stand without a value. validateDir is then empty, so whether
  // the check was asked for is read from validate->count(), not from the string.
  auto* validate = cli.add_option("--validate-content", validateDir,
                                  "Check the content (optionally of DIR) and exit")
                       ->expected(0, 1);
  cli.add_option("--play-level", playLevel,
                 "Developer: play level N (from 0) without the home screen, restarting it after a "
                 "win or a loss");
  auto* autoplay =
      cli.add_option("--autoplay", autoplayStyles,
                     "Developer: plays the game headless from the home screen, pressing its "
                     "buttons, while a bot paints every level in the given style (careful, "
                     "outline, slow, lifts, sloppy, random, scribble; default: all of them); "
                     "prints a table of the "
                     "results; with --play-level N only level N")
          ->expected(0, 1);
  cli.add_option("--scene", options.firstScene, "Developer: start in another scene (e.g. Example)");
  std::string importFile, importTitle;
  auto* importOption =
      cli.add_option("--import", importFile,
                     "Turn a flat-colour SVG picture into a level in the data folder and exit");
  auto* titleOption = cli.add_option(
      "--title", importTitle, "With --import: the level's title (default: from the file name)");
  // Help and version requests arrive as exceptions derived from ParseError, so their handlers must
  // come before the general one. Otherwise --help would be reported as an error with exit code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line, exit 2, like every other bad option below.
    std::fprintf(stderr, "brushline: %s (see --help)\n", e.what());
    return 2;
  }
  // Only prints and yields the exit code; it does not stop the program, so each caller has to
  // return its result.
  auto bad = [](const char* option, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", option, error.c_str());
    return 2;
  };

  std::string error;
  // Testing the count instead of the text sends an explicitly empty value to the parser too,
  // rather than treating it as an option that was not given.
  if (cli.count("--frames") > 0 && !eng::ParseDecimal(frames, 0, INT64_MAX, run.frames, error))
    return bad("--frames", error);
  // Optional, because 0 is a valid seed and must stay distinct from no seed at all.
  std::optional<uint64_t> seedValue;
  if (cli.count("--seed") > 0) {
    uint64_t value = 0;
    if (!eng::ParseDecimal(seed, value, error)) return bad("--seed", error);
    seedValue = value;
  }
  // -1 means no level was asked for. Accepted values are 0 to 9999, so level >= 0 later doubles as
  // the "given" test and the cast to int cannot overflow.
  int64_t level = -1;
  if (cli.count("--play-level") > 0 && !eng::ParseDecimal(playLevel, 0, 9999, level, error))
    return bad("--play-level", error);

  for (const std::string& s : screenshots) {
    std::pair<int64_t, std::string> shot;
    if (!eng::ParseScreenshotOption(s, shot, error)) return bad("--screenshot", error);
    run.screenshots.push_back(shot);
  }
  if (cli.count("--window") > 0 &&
      !eng::ParseWindowSize(window, run.windowWidth, run.windowHeight, error))
    return bad("--window", error);
  // Must come before the autoplay block, which replaces the mode but leaves the level alone:
  // --play-level 3 with --autoplay ends as Autoplay on level 3.
  if (level >= 0) {
    options.session.mode = game::LevelSession::Mode::Repeat;
    options.session.level = static_cast<int>(level);
  }
  if (autoplay->count() > 0) {
    // A bare --autoplay leaves the string empty, which is turned into "all" here.
    if (!game::ParseAutoplayStyles(autoplayStyles.empty() ? "all" : autoplayStyles,
                                   options.session.styles, error))
      return bad("--autoplay", error);
    options.session.mode = game::LevelSession::Mode::Autoplay;
    // The bot's session gets the seed as well as the app's shared generator, which is seeded
    // further down. Without --seed the session keeps its default.
    if (seedValue) options.session.seed = *seedValue;
    run.headless = true;
  }

  // --- Importing a picture ---------------------------------------------------------------------
  if (titleOption->count() > 0 && importOption->count() == 0)
    return bad("--title", "names the title of an imported picture; give --import FILE too");
  if (importOption->count() > 0) {
    // An empty title is refused only when --title was given; without the option it is passed on
    // empty, and the default title applies.
    if (importTitle.size() > 64 || (titleOption->count() > 0 && importTitle.empty()))
      return bad("--title", "must be 1 to 64 characters");
    game::ImportRequest request{importFile, importTitle, options.dataDir};
    // --data-dir takes precedence; the platform's own folder is looked up only when it is absent,
    // and an empty answer ends the import before an App is built.
    if (request.dataDir.empty()) request.dataDir = eng::PlatformPrefPath("Brushline", "Brushline");
    if (request.dataDir.empty())
      return bad("--import", "there is no data folder on this platform; give --data-dir DIR");
    run.headless = true;
    BRUSHLINE_WORLD(eng::App, app);
    // The request is captured by copy, so the callback does not depend on main's locals.
    return eng::RunApp(app, run, [request](eng::App& a) {
      game::Game::ConfigureLayers(a);
      game::ImportResult result = game::ImportIntoGame(a, request);
      std::printf("%s\n", game::ImportLine(request.file, result).c_str());
      a.Quit(result.ok ? 0 : 1);
      return true;
    });
  }

  // --- Content check only ---------------------------------------------------------------------
  if (validate->count() > 0) {
    // Assigned after parsing, so a folder given here overrides --content; without one, --content
    // or the default stays in force.
    if (!validateDir.empty()) run.contentDir = validateDir;
    run.headless = true;
    BRUSHLINE_WORLD(eng::App, app);
    return eng::RunApp(app, run, [](eng::App& a) {
      game::Game::ConfigureLayers(a);
      game::ContentReport report = game::ValidateContent(a);
      for (const auto& p : report.problems) std::printf("%s\n", p.ToString().c_str());
      // A report can be free of problems and still incomplete. With no problems but 2 stages not
      // rendered, this prints the render error, then "not fully checked: 2 stage(s)", and the exit
      // code below is 1.
      if (!report.Complete()) std::printf("%s\n", report.RenderErrorLine().c_str());
      if (!report.Ok())
        std::printf("content has %zu problem(s)\n", report.problems.size());
      else if (report.Complete())
        std::printf("content ok: %d levels, %d stages\n", report.levels, report.stages);
      else
        std::printf("content not fully checked: %d stage(s) could not be rendered\n",
                    report.unsampledStages);
      a.Quit(report.Ok() && report.Complete() ? 0 : 1);
      return true;
    });
  }

  // --- The game -------------------------------------------------------------------------------
  BRUSHLINE_WORLD(eng::App, app);
  // Seeded before Setup runs, so random draws made during set-up follow the seed too.
  if (seedValue) app.GetRandom().Seed(*seedValue);
  // Declared after app, so as a local it is destroyed first, while the App it was set up with
  // still exists.
  BRUSHLINE_WORLD(game::Game, game);
  return eng::RunApp(app, run, [&](eng::App& a) { return game.Setup(a, options); });
}
