#pragma once
// Writes bytes into a file that did not exist before, never over an existing one.
//
// WriteNewFile(folder, stem, ".png", bytes) creates `folder` (and its parents) when missing, then
// takes the first free name of stem.png, stem-2.png, stem-3.png, ... (up to stem-999.png). The
// name is claimed with an exclusive create, so a file that appears between the check and the
// write is never overwritten, and a symbolic link in the way is not followed. A failed write
// removes the partial file. On success `path` is the file written; on failure `error` says why
// in one line and nothing is left behind.

#include <string>
#include <string_view>

namespace eng {

bool WriteNewFile(const std::string& folder, const std::string& stem, std::string_view extension,
                  std::string_view bytes, std::string& path, std::string& error);

}  // namespace eng
