/*
 * Turns content-relative paths into disk paths, then reads, lists or parses what they name.
 * Resolve refuses bad paths by their text alone and asks FolderOf which base applies, the root or
 * a mount. Exists, ReadFile and ListFiles go through Resolve before they touch the disk, and
 * LoadJson hands the text from ReadFile to SchemaReader. The mount table is shared by these
 * lookups, so a mount has to be added before paths under its name resolve.
 */
#include "engine/resources/Resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/content/Schema.h"
#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

Resources::Resources(Log& log, std::string contentRoot) : _log(log), _root(std::move(contentRoot)) {
  // Trailing slashes go because Resolve adds its own separator; the size test keeps a root of "/"
  // intact.
  if (_root.empty()) _root = BRUSHLINE_CONTENT_DIR;
  while (_root.size() > 1 && _root.back() == '/') _root.pop_back();
}

bool Resources::Mount(const std::string& name, const std::string& folder) {
  // FolderOf takes the name up to the first '/', so a name holding one could never match. A bare
  // "@" is refused too.
  if (name.size() < 2 || name.front() != '@' || name.find('/') != std::string::npos) return false;
  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Replacing in place keeps names unique, so FolderOf can stop at its first match.
  for (auto& [n, f] : _mounts)
    if (n == name) {
      f = std::move(dir);
      return true;
    }
  _mounts.emplace_back(name, std::move(dir));
  return true;
}

// The result points into _root or _mounts, so a later Mount may invalidate it.
// "@levels/pear/level.json" gives the "@levels" folder and rest "pear/level.json"; "@levels" alone
// leaves rest empty.
const std::string* Resources::FolderOf(std::string_view rel, std::string_view& rest) const {
  rest = rel;
  if (rel.empty() || rel.front() != '@') return &_root;
  size_t slash = rel.find('/');
  std::string_view name = rel.substr(0, slash);
  for (const auto& [n, f] : _mounts)
    if (n == name) {
      rest = slash == std::string_view::npos ? std::string_view{} : rel.substr(slash + 1);
      return &f;
    }
  // An unknown '@' name is an error and does not fall back to the content root.
  return nullptr;
}

std::optional<std::string> Resources::Resolve(std::string_view rel, std::string* error) const {
  auto refuse = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = "RESOURCES: refused path '" + std::string(rel) + "': " + why;
    return std::nullopt;
  };
  if (rel.empty()) return refuse("empty");
  if (rel.front() == '/') return refuse("absolute paths are not allowed");
  if (rel.find('\\') != std::string_view::npos) return refuse("use '/' separators");
  if (rel.find('\0') != std::string_view::npos) return refuse("contains a NUL character");
  size_t start = 0;
  // Compares whole components, so "a..b" passes while "a/.." is refused at its second component,
  // start 2 to end 4. Each round moves start past a separator, which ends the loop.
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string_view::npos) end = rel.size();
    if (rel.substr(start, end - start) == "..")
      return refuse("'..' would leave the content folder");
    start = end + 1;
  }
  std::string_view rest;
  const std::string* folder = FolderOf(rel, rest);
  if (!folder) return refuse("nothing is mounted under that name");
  if (rest.empty()) return *folder;
  return *folder + "/" + std::string(rest);
}

bool Resources::Exists(std::string_view rel) const {
  // A refused path simply counts as absent here, with nothing logged.
  auto p = Resolve(rel);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

bool Resources::ReadFile(std::string_view rel, std::string& out, size_t maxBytes,
                         std::string* error) const {
  out.clear();
  auto fail = [&](const std::string& why) {
    _log.ErrorF("RESOURCES: can't read '{}': {}", rel, why);
    if (error) *error = why;
    return false;
  };
  std::string refused;
  auto p = Resolve(rel, &refused);
  if (!p) {
    // The refusal already carries the prefix and path, so it skips fail, which would add them
    // twice.
    _log.Error(refused);
    if (error) *error = refused;
    return false;
  }
  // Only regular files, and only up to the limit: a pipe or a device never ends.
  std::error_code ec;
  auto status = fs::status(*p, ec);
  if (ec || !fs::exists(status)) return fail("there is no such file in " + _root);
  if (!fs::is_regular_file(status)) return fail("it is not a regular file");
  uintmax_t size = fs::file_size(*p, ec);
  if (ec) return fail("its size can't be read");
  // Tested before the resize below, so an oversized file never costs its memory.
  if (size > maxBytes)
    return fail(fmt::format("it is {} bytes, more than the {} allowed", size, maxBytes));
  std::ifstream in(*p, std::ios::binary);
  if (!in) return fail("it can't be opened");
  out.resize(static_cast<size_t>(size));
  in.read(out.data(), static_cast<std::streamsize>(size));
  if (in.gcount() != static_cast<std::streamsize>(size)) {
    // Cleared so the caller never sees a partly filled buffer.
    out.clear();
    return fail("it changed while it was read");
  }
  return true;
}

std::vector<std::string> Resources::ListFiles(std::string_view folder, std::string_view extension,
                                              bool recursive) const {
  std::vector<std::string> out;
  std::string prefix(folder);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  std::string dir, base = _root, mountName;
  if (prefix.empty()) {
    dir = _root;
  } else {
    std::string_view rest;
    // Picks the base that listed paths are made relative to. An unknown mount gives null here and
    // is left for Resolve to refuse.
    if (const std::string* mounted = FolderOf(prefix, rest); mounted && mounted != &_root) {
      base = *mounted;
      mountName = prefix.substr(0, prefix.find('/'));
    }
    std::string error;
    auto p = Resolve(prefix, &error);
    if (!p) {
      _log.Error(error);
      return out;
    }
    dir = *p;
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    _log.ErrorF("RESOURCES: no folder '{}' in {}", folder, _root);
    return out;
  }
  auto consider = [&](const fs::directory_entry& e) {
    if (!e.is_regular_file()) return;
    std::string rel = fs::relative(e.path(), base).generic_string();
    // Putting the mount name back lets callers pass each result straight to ReadFile or LoadJson.
    if (!mountName.empty()) rel = mountName + "/" + rel;
    // The length test comes first because the unsigned subtraction would wrap for a path shorter
    // than the extension.
    if (!extension.empty() &&
        (rel.size() < extension.size() ||
         rel.compare(rel.size() - extension.size(), extension.size(), extension) != 0))
      return;
    out.push_back(std::move(rel));
  };
  if (recursive) {
    for (auto& e : fs::recursive_directory_iterator(dir, ec)) consider(e);
  } else {
    for (auto& e : fs::directory_iterator(dir, ec)) consider(e);
  }
  // "b/Level_1.json" comes before "a/Level_2.json"; the full path only breaks ties. Names compare
  // as text, so "Level_10.json" precedes "Level_2.json".
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    std::string_view na = a, nb = b;
    na.remove_prefix(a.rfind('/') == std::string::npos ? 0 : a.rfind('/') + 1);
    nb.remove_prefix(b.rfind('/') == std::string::npos ? 0 : b.rfind('/') + 1);
    return na != nb ? na < nb : a < b;
  });
  return out;
}

bool Resources::LoadJson(std::string_view rel, nlohmann::json& out, std::string* error) const {
  auto fail = [&](const std::string& why) {
    std::string msg = "RESOURCES: " + std::string(rel) + ": " + why;
    _log.Error(msg);
    if (error) *error = msg;
    return false;
  };
  std::string resolveError;
  // Resolved up front only to give the caller the exact refusal; ReadFile resolves the path again.
  if (!Resolve(rel, &resolveError)) {
    _log.Error(resolveError);
    if (error) *error = resolveError;
    return false;
  }
  std::string text;
  if (!ReadFile(rel, text)) {
    // ReadFile has already logged the specific reason, so this only fills the caller's message.
    if (error) *error = "RESOURCES: " + std::string(rel) + ": can't read the file";
    return false;
  }
  std::vector<ContentProblem> problems;
  SchemaReader reader(std::string(rel), problems);
  if (!reader.Parse(text, out)) return fail(problems.front().message);
  return true;
}

}  // namespace eng
