// Pictures in and out: a PNG encoded comes back as the same pixels, and bad bytes or a file that
// can't be written fail with one clear line, never a "saved".

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlImageCodec.h"

namespace eng::test {
namespace {

// A fresh folder of its own under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string. If it fails, _path
    // stays empty, which the test checks before using the folder.
    std::string name = (std::filesystem::temp_directory_path() / "brushline-codec-XXXXXX").string();
    if (mkdtemp(name.data())) _path = name;
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
  }
  // A copy would remove the same folder a second time, or while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

TEST(ImageCodec, APngComesBackAsTheSamePixels) {
  Log log;
  log.SetEcho(false);
  SdlImageCodec codec(log);
  // Width and height differ, so swapping them would show.
  Image img(5, 3, {10, 20, 30, 255});
  // Partial alpha with uneven colours: if colours were multiplied by alpha on the way, 200 would
  // come back as about 100 and the exact comparison would fail.
  img.SetPixel32(4, 2, {200, 100, 50, 128});
  img.SetPixel32(0, 1, {0, 0, 0, 0});
  std::string png;
  ASSERT_TRUE(codec.EncodePng(img, png));
  Image back;
  ASSERT_TRUE(codec.Decode(png, "round trip", back));
  ASSERT_EQ(back.Width(), 5);
  ASSERT_EQ(back.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(back.GetPixel32(x, y), img.GetPixel32(x, y)) << x << "," << y;
}

TEST(ImageCodec, FailuresSaySoAndChangeNothing) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty()) << "no temporary folder";
  Log log;
  log.SetEcho(false);
  SdlImageCodec codec(log);
  struct Case {
    const char* what;
    std::string bytes;
    const char* line;
  };
  const Case cases[] = {
      {"no bytes", "", "can't decode 'bad': no data"},
      {"not a picture", "hello", "can't decode 'bad'"},
      {"an svg without a size", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>",
       "no <svg> root element with a width/height or viewBox"},
  };
  for (const Case& c : cases) {
    // Starts with pixels in it, so Empty() proves that a failed decode clears the output rather
    // than leaving the old picture.
    Image out(2, 2);
    EXPECT_FALSE(codec.Decode(c.bytes, "bad", out)) << c.what;
    EXPECT_TRUE(out.Empty()) << c.what;
    EXPECT_TRUE(log.Contains(c.line, LogLevel::Error)) << c.what;
  }
  // Filled beforehand for the same reason: a failed encode must empty the string.
  std::string png = "left alone";
  EXPECT_FALSE(codec.EncodePng(Image(), png));
  EXPECT_TRUE(png.empty());
  EXPECT_TRUE(log.Contains("RENDER: no image to encode", LogLevel::Error));

  // The "missing" folder is never created, so the file can't be opened for writing, and SavePng
  // must not create the folder itself.
  const std::string path = (dir.Path() / "missing" / "shot.png").string();
  EXPECT_FALSE(codec.SavePng(Image(2, 2, {1, 2, 3, 255}), path));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(log.Contains("RENDER: can't save " + path, LogLevel::Error));
  EXPECT_FALSE(log.Contains("RENDER: saved", LogLevel::Info));
}

}  // namespace
}  // namespace eng::test
