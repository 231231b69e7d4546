/*
 * Wraps another render device and forwards calls to it, so a test gets real textures and drawing
 * while choosing when two operations fail. The public switches are read anew on every call, so a
 * test can turn failure on and off between frames without rebuilding anything. Target creation
 * fails by returning null, a read-back by returning false after filling the image with blank
 * pixels. Drawing, text, image decoding and screenshots ignore the switches.
 */
#pragma once
// A render device that passes everything to a real one, except that render-target creation and
// read-backs fail while `fail` is set: for tests of what a failed coverage sample does.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/RenderDevice.h"

namespace testing_support {

// The platform's device, except that target creation and read-backs fail while `fail` is set.
class FlakyDevice : public eng::RenderDevice {
 public:
  // Keeps only a reference, so the wrapped device must outlive this object.
  explicit FlakyDevice(eng::RenderDevice& real) : _real(real) {}
  bool fail = false;
  // Has no effect while `fail` is false, because both places that can fail test `fail` first.
  bool failReadsOnly = false;  // with `fail`: targets are still made, only reads fail
  // Counts refused `ReadPixels` calls only, not refused targets, and is never reset here, so a
  // test that runs several phases should compare differences.
  int failedReads = 0;

  std::string_view Name() const override { return _real.Name(); }
  bool IsSoftware() const override { return _real.IsSoftware(); }
  int ScreenWidth() const override { return _real.ScreenWidth(); }
  int ScreenHeight() const override { return _real.ScreenHeight(); }
  float PixelScale() const override { return _real.PixelScale(); }
  std::shared_ptr<eng::Texture> CreateTexture(int w, int h, eng::TextureKind kind,
                                              bool depth) override {
    // Only the `Target` kind is refused. Other kinds are still created, so ordinary texture
    // uploads keep working during a simulated failure.
    if (fail && !failReadsOnly && kind == eng::TextureKind::Target) return nullptr;
    return _real.CreateTexture(w, h, kind, depth);
  }
  std::shared_ptr<eng::Texture> CreateTexture(const eng::Image& image) override {
    return _real.CreateTexture(image);
  }
  bool DecodeImage(std::string_view bytes, std::string_view name, eng::Image& out) override {
    return _real.DecodeImage(bytes, name, out);
  }
  std::shared_ptr<eng::Texture> LoadTexture(std::string_view bytes,
                                            std::string_view name) override {
    return _real.LoadTexture(bytes, name);
  }
  void SetOutput(eng::Texture* target) override { _real.SetOutput(target); }
  eng::Texture* Output() const override { return _real.Output(); }
  int OutputWidth() const override { return _real.OutputWidth(); }
  int OutputHeight() const override { return _real.OutputHeight(); }
  void Clear(eng::Color color) override { _real.Clear(color); }
  void DrawGeometry(const eng::Texture* texture, const eng::RenderVertex* vertices, int count,
                    const int* indices, int indexCount) override {
    _real.DrawGeometry(texture, vertices, count, indices, indexCount);
  }
  void DrawTexture(const eng::Texture& texture, eng::IntRect src, eng::Rect dst, float angle,
                   bool flipX, bool flipY, eng::Color32 tint) override {
    _real.DrawTexture(texture, src, dst, angle, flipX, flipY, tint);
  }
  bool ReadPixels(eng::Texture* target, eng::IntRect rect, eng::Image& out) override {
    if (!fail) return _real.ReadPixels(target, rect, out);
    ++failedReads;
    // A failing read may leave anything in the buffer.
    out.Resize(rect.w, rect.h);
    // Every pixel is overwritten with zero colour and zero alpha, so the result is the same on
    // each run. For a 4 by 2 rect that is 8 transparent pixels, and a caller that ignores the
    // false return would take them for an empty area.
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) out.SetPixel32(x, y, eng::Color32{0, 0, 0, 0});
    return false;
  }
  bool SaveScreenshot(const std::string& path) override { return _real.SaveScreenshot(path); }
  bool SavePng(const eng::Image& image, const std::string& path) override {
    return _real.SavePng(image, path);
  }
  // Screen captures are not counted or refused, even while `fail` is set.
  bool CaptureScreen(eng::Image& out) override { return _real.CaptureScreen(out); }
  bool EncodePng(const eng::Image& image, std::string& out) override {
    return _real.EncodePng(image, out);
  }
  void Present() override { _real.Present(); }
  std::shared_ptr<eng::Texture> RasterizeText(std::string_view text, const std::string& font,
                                              int size, int outline,
                                              eng::TextAlign align) override {
    return _real.RasterizeText(text, font, size, outline, align);
  }
  bool MeasureText(std::string_view text, const std::string& font, int size, int& w,
                   int& h) override {
    return _real.MeasureText(text, font, size, w, h);
  }

 private:
  eng::RenderDevice& _real;
};

}  // namespace testing_support
