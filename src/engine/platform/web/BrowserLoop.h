#pragma once
// The browser build's frame loop. A page can't block in a loop of its own: the browser calls
// back once per animation frame. RunBrowserLoop hands `step` to it, calls the page's
// `Module.onGameStart()` and returns at once.
//
// - `step` runs one frame and returns false once the run is over; then `finish` gives the exit
//   code, the loop stops, and the page's `Module.onGameExit(code)` is called when it has one.
// - `fast` (fixed-step runs such as --autoplay or --frames): as many frames as fit in about 12 ms
//   run per callback instead of one, so a scripted run is not held to the display's rate.

#include <functional>
#include <string>

namespace eng {

void RunBrowserLoop(bool fast, std::function<bool()> step, std::function<int()> finish);

// Tells the page that the picture could not be made again after its WebGL context came back
// (`why`), through its Module.onPictureGone(why): the page shows a message then.
void ReportPictureGone(const std::string& why);

}  // namespace eng
