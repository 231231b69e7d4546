#pragma once
// A texture of an SDL renderer, with what the device's pieces keep about it: its blocks, its place
// in the text pool, the frames that use it and a version that changes with its contents.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/sdl/TextureBlocks.h"
#include "engine/render/Texture.h"

struct SDL_Texture;

namespace eng {

class Log;
class SdlTexture;

// What a texture tells the device that made it.
class SdlTextureHost {
 public:
  virtual ~SdlTextureHost() = default;
  // Its contents are about to change (an upload, a filter, drawing into it).
  virtual void TextureChanging(SdlTexture& texture) = 0;
  // It is about to be destroyed.
  virtual void TextureGoing(SdlTexture& texture) = 0;
  virtual Log& TextureLog() = 0;
  // It was made (its id comes from here: never the same twice).
  virtual uint64_t TextureMade(SdlTexture& texture) = 0;
};

class SdlTexture final : public Texture {
 public:
  // Takes ownership of the handle.
  SdlTexture(SdlTextureHost& host, SDL_Texture* handle, int w, int h, TextureKind kind, bool depth,
             std::string madeFrom);
  ~SdlTexture() override;
  bool Upload(const Image& image, IntRect dirty) override;
  void SetFilter(TextureFilter filter) override;
  bool Valid() const override { return _handle != nullptr; }
  SDL_Texture* Handle() const { return _handle; }
  // The host is going away: the handle goes with it and the texture turns invalid.
  void Orphan();

  // Every pixel fully opaque (known for static textures filled in one go): such a texture drawn
  // untinted needs no blending, which saves the software rasteriser a read of every pixel.
  bool Opaque() const { return _opaque; }
  // Static textures filled in one go, and streamed ones after a whole upload.
  const TextureBlocks& Blocks() const { return _blocks; }
  // A decoded picture went up whole: its blocks are known.
  void NoteWholeUpload(const uint8_t* pixels, int pitch);

  // Text textures live in the text pool, in storage of StorageWidth() × StorageHeight() pixels of
  // which the top-left Width() × Height() hold the text: texture coordinates 0..1 scale to that.
  bool IsText() const { return _storageW > 0; }
  int StorageWidth() const { return IsText() ? _storageW : Width(); }
  int StorageHeight() const { return IsText() ? _storageH : Height(); }
  void MakeText(int storageW, int storageH) {
    _storageW = storageW;
    _storageH = storageH;
  }
  // A text texture's text, of width × height, fills the top left of its storage now.
  void SetTextSize(int width, int height) { SetSize(width, height); }

  uint64_t Id() const { return _id; }
  uint64_t Version() const { return _version; }
  void Changed() { ++_version; }
  // The last frame that drew from it (or was handed it).
  int64_t LastUsed() const { return _lastUsed; }
  void UsedIn(int64_t frame) { _lastUsed = frame; }
  // The frame whose screen commands, not drawn yet, draw from it.
  int64_t OnScreen() const { return _onScreen; }
  void RecordedIn(int64_t frame) {
    _onScreen = frame;
    _lastUsed = frame;
  }
  // What it was made from, to make it again: a decoded file, a blank texture, a text.
  std::string MadeFrom() const;
  // A text texture now holds `text` in `font` at `pixelSize` (outline: its ring only). Reuses the
  // storage of the last one where it can: rewriting a text texture allocates nothing.
  void HoldsText(std::string_view text, std::string_view font, int pixelSize, int outline);

 private:
  SdlTextureHost* _host;
  SDL_Texture* _handle;
  bool _opaque = false;
  TextureBlocks _blocks;
  int _storageW = 0, _storageH = 0;
  int64_t _lastUsed = 0;
  int64_t _onScreen = 0;
  uint64_t _id;
  uint64_t _version = 0;
  std::string _madeFrom;
  std::string _text, _font;
  int _textPixels = 0, _textOutline = 0;
};

}  // namespace eng
