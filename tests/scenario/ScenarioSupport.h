#pragma once
// Helpers for the scenario tests: run the real brushline binary as a child process, unique
// temporary folders, and the geometry of the play field in logical screen pixels (1080 × 1920).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/content/LevelDefinition.h"

namespace scenario {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;   // -1: killed by a signal or not started
  std::string output;  // stdout and stderr, interleaved
  bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs `brushline ARGS` (ARGS already quoted where needed) and waits for it.
// `env` (already quoted, ending in a space) sets more environment variables: "HOME='/tmp/x' ".
inline RunResult RunBrushlineWithEnv(const std::string& env, const std::string& args) {
  RunResult r;
  std::string command =
      "SDL_AUDIODRIVER=dummy " + env + Quote(BRUSHLINE_BINARY) + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
  int status = ::pclose(pipe);
  r.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
inline RunResult RunBrushline(const std::string& args) {
  return RunBrushlineWithEnv("", args);
}

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
    std::replace(name.begin(), name.end(), '/', '_');
    _path = fs::temp_directory_path() / ("brushline-" + name + "-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(++counter));
    fs::remove_all(_path);
    fs::create_directories(_path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return _path; }
  std::string operator/(const std::string& name) const { return (_path / name).string(); }

 private:
  fs::path _path;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
inline int CountLinesWith(const std::string& text, const std::string& needle) {
  int n = 0;
  for (const std::string& line : Lines(text)) n += line.find(needle) != std::string::npos ? 1 : 0;
  return n;
}

// The shipped content folder.
inline fs::path ContentDir() {
  return fs::path(BRUSHLINE_CONTENT_DIR);
}

// The finger position (logical screen pixels, y down) that paints the art-frame point `art` on a
// logical screen of screenW × screenH: the main camera, centred on (0, -0.25), shows 1600 pixels
// per world unit on every screen shape, and the painting point is 200 pixels above the finger.
inline eng::Vector2 FingerFor(eng::Vector2 art, float screenW = 1080, float screenH = 1920) {
  eng::Vector3 w = game::ArtToWorld(art);
  return {screenW / 2 + w.x * 1600.0f, screenH / 2 - (w.y + 0.25f) * 1600.0f + 200.0f};
}

// Writes an input script ("FRAME down|move|up X Y", "FRAME key back", "FRAME focus lost|gained"),
// frame by frame from frame 1.
class ScriptWriter {
 public:
  static constexpr float kMaxStep = 18.0f;  // finger travel per frame, pixels

  void Down(eng::Vector2 p) { Event("down", p); }
  // Moves to `p` in equal steps of at most kMaxStep pixels, one per frame.
  void MoveTo(eng::Vector2 p) {
    eng::Vector2 from = _last;
    int steps = std::max(1, static_cast<int>(std::ceil((p - from).Length() / kMaxStep)));
    for (int s = 1; s <= steps; ++s) {
      ++_frame;
      Event("move", from + (p - from) * (static_cast<float>(s) / static_cast<float>(steps)));
    }
  }
  void Wait(int frames) { _frame += frames; }
  void Up() { Event("up", _last); }
  // "key back", "focus lost", "focus gained" at the current frame.
  void Key(const std::string& key) { _out << _frame << " key " << key << '\n'; }
  void Focus(const std::string& change) { _out << _frame << " focus " << change << '\n'; }
  int64_t Frame() const { return _frame; }
  std::string Text() const { return _out.str(); }

 private:
  void Event(const char* action, eng::Vector2 p) {
    _out << _frame << ' ' << action << ' ' << p.x << ' ' << p.y << '\n';
    _last = p;
  }
  std::ostringstream _out;
  int64_t _frame = 1;
  eng::Vector2 _last{};
};

// A shipped level's definition, read from the content folder.
inline game::LevelDefinition LoadLevel(int index) {
  game::LevelDefinition def;
  std::vector<game::ContentProblem> problems;
  const std::string name = "Game/Levels/Level_" + std::to_string(index) + ".json";
  nlohmann::json doc = nlohmann::json::parse(ReadFile(ContentDir() / name));
  EXPECT_TRUE(game::ParseLevelDefinition(doc, name, def, problems));
  return def;
}

inline void Tap(ScriptWriter& script, eng::Vector2 at) {
  script.Down(at);
  script.Wait(3);
  script.Up();
}

// A stage's sweep up to where it first turns back up: one pass over the shape, row by row.
inline std::vector<eng::Vector2> SweepRows(std::vector<eng::Vector2> rows) {
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i].y < rows[i - 1].y - 10) {
      rows.resize(i);
      break;
    }
  return rows;
}

// The rows of each stage's sweep, stage after stage, as in a careful play.
inline void PaintToAWin(ScriptWriter& script, const game::LevelDefinition& def) {
  for (const auto& stage : def.stages) {
    const std::vector<eng::Vector2> rows = SweepRows(stage.sweep);
    script.Down(FingerFor(rows.front()));
    for (eng::Vector2 p : rows) script.MoveTo(FingerFor(p));
    script.Wait(10);
    script.Up();
    script.Wait(65);
  }
}

}  // namespace scenario
