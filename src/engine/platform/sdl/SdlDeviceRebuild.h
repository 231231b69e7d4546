#pragma once
// Making the picture again after its GPU context was lost (SdlDeviceRebuild.cpp). Internal to the
// platform.

#include <SDL.h>

#include <string>

namespace eng {

class SdlRenderDevice;

// Where the page says the canvas's WebGL context is (PictureState's order: kept, lost, returned);
// always kept outside a browser.
int BrowserPictureState();

// Makes `device`'s renderer again on `window`, with every texture in it. In a browser the window
// is made again too (dropping a WebGL context drops every handler SDL listens to the canvas
// with; a new window listens again), so `window` may change. False, with the reason in `error`,
// when the device keeps no texels (KeepTexels) or something can't be made; the device then
// draws nothing.
bool RemakeRenderer(SdlRenderDevice& device, SDL_Window*& window, std::string& error);

}  // namespace eng
