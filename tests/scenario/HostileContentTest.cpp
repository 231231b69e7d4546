// Content a modder or a broken disk could leave, and the save of a player who has got somewhere:
// whatever one file holds, the game names it once, plays on with what is good (the level reached
// included) and the content check refuses it, naming the file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "scenario/ScenarioSupport.h"

namespace scenario {
namespace {

// Runs a shell command; true when it exits 0.
bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// An OGG file of `seconds` of a tone, made now (sox and oggenc come with the build's packages).
bool MakeOgg(const fs::path& out, double seconds, int rate, int channels) {
  fs::path wav = out;
  wav.replace_extension(".wav");
  bool ok =
      Shell("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 " +
            Quote(wav.string()) + " synth " + std::to_string(seconds) + " sine 440 vol 0.3") &&
      Shell("oggenc -Q -q -1 " + Quote(wav.string()) + " -o " + Quote(out.string()));
  std::error_code ec;
  fs::remove(wav, ec);
  return ok && fs::exists(out);
}

// The share of near-white pixels in a box of a PNG (ImageMagick), -1 when it can't be read.
double WhiteShare(const std::string& png, int x, int y, int w, int h) {
  std::string cmd =
      "convert " + Quote(png) + " -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
      std::to_string(x) + "+" + std::to_string(y) +
      " +repage -colorspace gray -threshold 92% -format '%[fx:mean]' info: 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
    char buffer[128];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  try {
    return out.empty() ? -1.0 : std::stod(out);
  } catch (...) {
    return -1.0;
  }
}

// The font with '!' taken out of its Unicode character maps (format 4): it opens, draws, and
// lacks a glyph of the text. False when the file is not laid out as expected.
bool DropExclamationMark(const fs::path& font) {
  std::string b = ReadFile(font);
  auto u16 = [&](size_t at) -> size_t {
    return at + 2 <= b.size()
               ? (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1])
               : 0;
  };
  auto u32 = [&](size_t at) -> size_t { return (u16(at) << 16) | u16(at + 2); };
  bool dropped = false;
  for (size_t t = 0, tables = u16(4); t < tables; ++t) {
    size_t record = 12 + 16 * t;
    if (b.compare(record, 4, "cmap") != 0) continue;
    size_t cmap = u32(record + 8);
    for (size_t k = 0, maps = u16(cmap + 2); k < maps; ++k) {
      size_t table = cmap + u32(cmap + 4 + 8 * k + 4);
      if (u16(table) != 4) continue;
      size_t segX2 = u16(table + 6), ends = table + 14, starts = ends + segX2 + 2;
      for (size_t seg = 0; seg < segX2 / 2; ++seg) {
        size_t start = u16(starts + 2 * seg), end = u16(ends + 2 * seg);
        if (start > 0x21 || end < 0x22) continue;
        b[starts + 2 * seg] = 0;
        b[starts + 2 * seg + 1] = 0x22;
        dropped = true;
      }
    }
  }
  if (dropped) WriteFile(font, b);
  return dropped;
}

struct HostileCase {
  const char* name;
  // Changes the copy of the content; false when the case can't be made here (skipped).
  std::function<bool(const fs::path& content)> make;
  const char* named;  // what the game's one error line and the check's report name
  enum Game { PlaysOn, PlaysOnSilently, DoesNotStart } game = PlaysOn;
  bool checkFails = true;     // the content check refuses it
  const char* why = nullptr;  // what both say of it, where the case tells it apart
};

const fs::path kFont = "fonts/Comfortaa-Bold.ttf";

TEST(HostileContent, EachIsNamedAndTheGamePlaysOnWithWhatIsGood) {
  const HostileCase cases[] = {
      {"an hour-long song stands for a 10-minute one at 8 kHz mono: it streams",
       [](const fs::path& c) { return MakeOgg(c / "audio/music_loop.ogg", 600, 8000, 1); },
       "audio/music_loop.ogg", HostileCase::PlaysOnSilently, false},
      {"an effect past the decode limit",
       [](const fs::path& c) { return MakeOgg(c / "audio/ui_click.ogg", 20, 48000, 2); },
       "audio/ui_click.ogg"},
      {"junk audio",
       [](const fs::path& c) {
         WriteFile(c / "audio/stage_chime.ogg", "OggS but not really a sound at all");
         return true;
       },
       "audio/stage_chime.ogg"},
      {"zero-byte audio",
       [](const fs::path& c) {
         WriteFile(c / "audio/brush_loop.ogg", "");
         return true;
       },
       "audio/brush_loop.ogg"},
      {"truncated font",
       [](const fs::path& c) {
         WriteFile(c / kFont, ReadFile(c / kFont).substr(0, 4000));
         return true;
       },
       "fonts/Comfortaa-Bold.ttf"},
      {"zero-byte font",
       [](const fs::path& c) {
         WriteFile(c / kFont, "");
         return true;
       },
       "fonts/Comfortaa-Bold.ttf"},
      {"garbage font",
       [](const fs::path& c) {
         std::string junk(70000, '\0');
         for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) >> 3);
         WriteFile(c / kFont, junk);
         return true;
       },
       "fonts/Comfortaa-Bold.ttf"},
      {"a font without a glyph of the text",
       [](const fs::path& c) { return DropExclamationMark(c / kFont); }, "fonts/Comfortaa-Bold.ttf",
       HostileCase::PlaysOn, true, "has no glyph for '!'"},
      // Art the screens can't be drawn without: the game refuses to start, as for the levels'.
      {"missing UI art",
       [](const fs::path& c) { return fs::remove(c / "art/ui/button_green.svg"); },
       "art/ui/button_green.svg", HostileCase::DoesNotStart},
      {"missing star art",
       [](const fs::path& c) { return fs::remove(c / "art/env/star_full.svg"); },
       "art/env/star_full.svg", HostileCase::DoesNotStart},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(ContentDir(), content, fs::copy_options::recursive);
    if (!c.make(content)) {
      ADD_FAILURE() << "could not make the case (sox and oggenc are build packages)";
      continue;
    }
    // A player who has won five levels: the sixth is dealt.
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    WriteFile(data / "prefs.json", R"({"first_boot": 0, "level_index": 4})");
    WriteFile(dir.Path() / "play.txt", "50 down 540 1590\n52 up 540 1590\n");
    const std::string shot = dir / "home.png";
    RunResult run = RunBrushline("--headless --frames 90 --content " + Quote(content.string()) +
                                 " --data-dir " + Quote(data.string()) + " --input-script " +
                                 Quote(dir / "play.txt") + " --screenshot 40:" + Quote(shot));
    nlohmann::json prefs = nlohmann::json::parse(ReadFile(data / "prefs.json"), nullptr, false);
    EXPECT_EQ(prefs.value("level_index", -99), 4) << "the level reached is kept";
    if (c.game == HostileCase::DoesNotStart) {
      EXPECT_NE(run.exitCode, 0) << run.output;
      EXPECT_EQ(CountLinesWith(run.output, c.named), 1) << run.output;
      EXPECT_TRUE(run.Has(std::string("names ") + c.named + ", which does not exist"))
          << run.output;
      EXPECT_FALSE(run.Has("GameplayState: playing")) << run.output;
    } else {
      EXPECT_EQ(run.exitCode, 0) << run.output;
      EXPECT_TRUE(run.Has("GameplayState: playing level 5 ")) << run.output;
      if (c.game == HostileCase::PlaysOn) {
        EXPECT_EQ(CountLinesWith(run.output, "[error]"), 1) << run.output;
        EXPECT_EQ(CountLinesWith(run.output, c.named), 1) << run.output;
      } else {
        EXPECT_EQ(CountLinesWith(run.output, "[error]"), 0) << run.output;
      }
      // The PLAY label is drawn, whatever became of the font: white letters on the green button.
      EXPECT_GT(WhiteShare(shot, 380, 1530, 320, 100), 0.08) << "no PLAY label in " << shot;
    }

    RunResult check = RunBrushline("--validate-content " + Quote(content.string()) +
                                   " --data-dir " + Quote(dir / "check"));
    if (c.checkFails) {
      EXPECT_NE(check.exitCode, 0) << check.output;
      EXPECT_TRUE(check.Has(c.named)) << check.output;
      if (c.why) {
        EXPECT_TRUE(check.Has(c.why)) << check.output;
        EXPECT_TRUE(run.Has(c.why)) << run.output;
      }
    } else {
      EXPECT_EQ(check.exitCode, 0) << check.output;
      EXPECT_TRUE(check.Has("content ok")) << check.output;
    }
  }
}

}  // namespace
}  // namespace scenario
