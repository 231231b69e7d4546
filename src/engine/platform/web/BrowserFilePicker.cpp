/*
 * Lets the player choose an SVG file in the browser, copies it into the page's file system and
 * hands back its path or a problem. Open returns before anything is chosen; the callbacks finish
 * later and leave their result in one slot, which Take polls and empties. A newer result replaces
 * one not yet taken. Outside Emscripten the same methods do nothing and report no picker.
 */
#include "engine/platform/web/BrowserFilePicker.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <vector>

// clang-format off
// The picker: a hidden file input, clicked once; what it reads lands in Module.brushlinePicked
// ({path} or {problem}) for Take.
EM_JS(void, brushline_pick_svg, (const char* folderText, int maxBytes), {
  var folder = UTF8ToString(folderText);
  var input = document.createElement('input');
  input.type = 'file';
  input.accept = '.svg,image/svg+xml';
  input.style.display = 'none';
  var done = function(result) { Module['brushlinePicked'] = result; input.remove(); };
  input.addEventListener('change', function() {
    var file = input.files && input.files[0];
    if (!file) { input.remove(); return; }
    // Checked before the bytes are read; 4194304 >> 20 gives the 4 in the message.
    if (file.size > maxBytes) {
      done({problem: file.name + ' is larger than ' + (maxBytes >> 20) + ' MB'});
      return;
    }
    file.arrayBuffer().then(function(buffer) {
      // "My Pear!.SVG" becomes "my-pear"; a name with no letter a-z or digit left becomes
      // "picture".
      var base = file.name.replace(/\.svg$/i, '').toLowerCase().replace(/[^a-z0-9]+/g, '-')
                     .replace(/^-+|-+$/g, '').slice(0, 60) || 'picture';
      var path = folder + '/' + base + '.svg';
      for (var n = 2; FS.analyzePath(path).exists; ++n) path = folder + '/' + base + '-' + n + '.svg';
      try {
        // Inside the try, so a folder that can't be made is also reported as a problem.
        FS.mkdirTree(folder);
        FS.writeFile(path, new Uint8Array(buffer));
        done({path: path});
      } catch (e) {
        done({problem: 'the browser could not keep ' + file.name + ' (' + e + ')'});
      }
    }, function(e) { done({problem: 'the browser could not read ' + file.name + ' (' + e + ')'}); });
  });
  input.addEventListener('cancel', function() { input.remove(); });
  document.body.appendChild(input);
  input.click();
});

// 0: nothing chosen; 1: `out` holds the path; 2: `out` holds the problem. `size` bytes at most.
EM_JS(int, brushline_take_picked, (char* out, int size), {
  var picked = Module['brushlinePicked'];
  if (!picked) return 0;
  Module['brushlinePicked'] = undefined;
  stringToUTF8(picked.path || picked.problem || 'nothing was read', out, size);
  return picked.path ? 1 : 2;
});
// clang-format on

namespace eng {

bool BrowserFilePicker::Available() {
  return true;
}

void BrowserFilePicker::Open(const std::string& folder) {
  // The script copies the folder name before returning, so its later callbacks don't need the
  // string.
  brushline_pick_svg(folder.c_str(), static_cast<int>(kMaxBytes));
}

bool BrowserFilePicker::Take(std::string& path, std::string& problem) {
  // Longer text is cut to fit, ending zero included.
  std::vector<char> text(4096, '\0');
  const int got = brushline_take_picked(text.data(), static_cast<int>(text.size()));
  // Both strings keep what they held when there is nothing to take.
  if (got == 0) return false;
  path.clear();
  problem.clear();
  (got == 1 ? path : problem) = text.data();
  return true;
}

}  // namespace eng

#else

namespace eng {

bool BrowserFilePicker::Available() {
  return false;
}
void BrowserFilePicker::Open(const std::string&) {}
bool BrowserFilePicker::Take(std::string&, std::string&) {
  return false;
}

}  // namespace eng

#endif
