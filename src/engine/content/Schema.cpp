/*
 * Turns JSON text into checked C++ values and records what is wrong, with the file and the path of
 * the field. Parse guards and parses the text; the readers that take a value check its type and
 * range, and the overloads that take a key find the member, build its path and pass it on to them.
 * Problem always returns false, so a reader can report and fail in one statement. Output
 * parameters are written only on success, so a caller's default survives a failed read.
 */
#include "engine/content/Schema.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace eng {

using nlohmann::json;

// Counts open brackets without parsing, so it also works on text that is not valid JSON;
// {"a":[1,"]"]} gives 2, as the bracket inside the string is ignored. Counting stops once the
// limit is reached, so a caller testing for "more than N" must pass a limit above N.
int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // An escape covers exactly one character: in \" the quote does not close the string, while
      // in \\" the second backslash is used up and the quote does.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest >= limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket at depth 0 is ignored, so it can't hide nesting that follows.
      // Whether the bracket kinds match is left to the parser.
      --depth;
    }
  }
  return deepest;
}

// "stage" and "name" give stage.name; at the top of the document the key stands alone.
std::string FieldPath(std::string_view parent, std::string_view key) {
  if (parent.empty()) return std::string(key);
  return fmt::format("{}.{}", parent, key);
}

// "stages" and 2 give stages[2], counted from zero.
std::string ItemPath(std::string_view parent, size_t index) {
  return fmt::format("{}[{}]", parent, index);
}

namespace {

std::string Shown(std::string_view path) {
  return path.empty() ? std::string("(document)") : std::string(path);
}

// Bounds as a reader sees them: 0.2, 180, 1e+30.
std::string Bound(double v) {
  return fmt::format("{}", v);
}

}  // namespace

bool SchemaReader::Problem(std::string_view field, std::string message) {
  // An empty path means the document's root, which Shown spells out so the message still names a
  // place.
  _problems->push_back({_file, Shown(field), std::move(message)});
  return false;
}

const ContentProblem* SchemaReader::FirstProblem() const {
  // Starts at _start and not at 0, so entries ahead of that index are passed over.
  return Clean() ? nullptr : &(*_problems)[_start];
}

const char* SchemaReader::Kind(const json& v) {
  if (v.is_null()) return "null";
  // Whole numbers are tested before numbers in general, since is_number is true for them as well.
  if (v.is_boolean()) return "a boolean";
  if (v.is_number_integer()) return "a whole number";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "a list";
  return "an object";
}

bool SchemaReader::Parse(std::string_view text, json& out) {
  // Size comes first, then depth, and both before the parser, so oversized or too deeply nested
  // text never reaches it.
  if (text.size() > kMaxContentJsonBytes)
    return Problem("(file)", fmt::format("is {} bytes; content files are at most {} bytes",
                                         text.size(), kMaxContentJsonBytes));
  if (JsonNestingDepth(text) > kMaxContentJsonDepth)
    return Problem("(file)",
                   fmt::format("nests lists and objects more than {} deep", kMaxContentJsonDepth));
  try {
    out = json::parse(text);
  } catch (const json::exception& e) {
    // e.what() reads "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    std::string what = e.what();
    size_t bracket = what.find("] ");
    if (what.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
      what = what.substr(bracket + 2);
    return Problem("(file)", "is not valid JSON: " + what);
  } catch (const std::exception& e) {
    // Reached by failures that are not JSON errors, such as running out of memory.
    return Problem("(file)", std::string("can't be read: ") + e.what());
  }
  return true;
}

const json* SchemaReader::Member(const json& obj, std::string_view key, std::string_view parent,
                                 Need need) {
  // A value that is not an object gives null with no problem recorded, even for a required key, so
  // the wrong type has to be reported by calling Object on it. The pointer returned refers into
  // obj and is good only while obj is left alone.
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (need == Need::Required) Problem(FieldPath(parent, key), "is missing");
    return nullptr;
  }
  return &*it;
}

bool SchemaReader::Object(const json& v, std::string_view path,
                          std::initializer_list<std::string_view> keys) {
  if (!v.is_object()) return Problem(path, fmt::format("must be an object, found {}", Kind(v)));
  // An empty key list means that any key is accepted.
  if (keys.size() == 0) return true;
  bool ok = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool known = false;
    for (std::string_view k : keys) known = known || it.key() == k;
    if (known) continue;
    std::string list;
    for (std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
    // The loop goes on after an unknown key, so one pass names all of them.
    ok = Problem(FieldPath(path, it.key()), fmt::format("unknown key (expected one of: {})", list));
  }
  return ok;
}

bool SchemaReader::Array(const json& v, std::string_view path, size_t minSize, size_t maxSize) {
  if (!v.is_array()) return Problem(path, fmt::format("must be a list, found {}", Kind(v)));
  if (v.size() < minSize || v.size() > maxSize) {
    // SIZE_MAX stands for "no upper bound", and printing it would only confuse, so the message
    // gives just the minimum.
    if (maxSize == SIZE_MAX)
      return Problem(path, fmt::format("must list at least {}, found {}", minSize, v.size()));
    if (minSize == maxSize)
      return Problem(path, fmt::format("must list exactly {}, found {}", minSize, v.size()));
    return Problem(path,
                   fmt::format("must list {} to {} entries, found {}", minSize, maxSize, v.size()));
  }
  return true;
}

bool SchemaReader::Text(const json& v, std::string_view path, std::string& out, bool allowEmpty) {
  if (!v.is_string()) return Problem(path, fmt::format("must be a text, found {}", Kind(v)));
  // A reference avoids copying the text before it is accepted. It needs the type check above,
  // since get_ref throws on a mismatch.
  const std::string& s = v.get_ref<const std::string&>();
  if (!allowEmpty && s.empty()) return Problem(path, "must not be empty");
  out = s;
  return true;
}

bool SchemaReader::Boolean(const json& v, std::string_view path, bool& out) {
  if (!v.is_boolean())
    return Problem(path, fmt::format("must be true or false, found {}", Kind(v)));
  out = v.get<bool>();
  return true;
}

bool SchemaReader::Number(const json& v, std::string_view path, float& out, double min,
                          double max) {
  if (!v.is_number()) return Problem(path, fmt::format("must be a number, found {}", Kind(v)));
  double d = v.get<double>();
  // The range is checked in double, before narrowing: with a maximum of 1, 1.00000001 is refused,
  // although it would round to 1 as a float. NaN passes both comparisons, hence the isfinite test.
  if (!std::isfinite(d) || d < min || d > max)
    return Problem(path, fmt::format("must be a number from {} to {}, found {}", Bound(min),
                                     Bound(max), v.dump()));
  out = static_cast<float>(d);
  // A number too close to zero for a float is still not zero (a duration of 1e-300 is above 0):
  // it reads as the smallest float of its sign.
  if (out == 0.0f && d != 0.0) out = std::copysign(std::numeric_limits<float>::min(), d);
  return true;
}

bool SchemaReader::Integer(const json& v, std::string_view path, int& out, int64_t min,
                           int64_t max) {
  // Bounds are narrowed to what an int can hold, so the casts below can't lose anything and the
  // message shows the range that really applies.
  min = std::max<int64_t>(min, std::numeric_limits<int>::min());
  max = std::min<int64_t>(max, std::numeric_limits<int>::max());
  auto range = [&] {
    return Problem(
        path, fmt::format("must be a whole number from {} to {}, found {}", min, max, v.dump()));
  };
  // A number written as 2.0 is stored as floating point and refused here; the message shows it as
  // written, not just its kind.
  if (!v.is_number_integer())
    return Problem(path, fmt::format("must be a whole number, found {}",
                                     v.is_number() ? v.dump() : std::string(Kind(v))));
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    // The order matters. A negative maximum cast to unsigned would become huge, so it is ruled out
    // first; once u is known to be at most max, casting it to signed is exact. 3000000000 stops at
    // the second test.
    if (max < 0 || u > static_cast<uint64_t>(max) || static_cast<int64_t>(u) < min) return range();
    out = static_cast<int>(u);
    return true;
  }
  // Negative numbers from parsed text arrive here, as the parser stores the others as unsigned.
  int64_t i = v.get<int64_t>();
  if (i < min || i > max) return range();
  out = static_cast<int>(i);
  return true;
}

bool SchemaReader::Point(const json& v, std::string_view path, Vector2& out, double min,
                         double max) {
  if (!v.is_array() || v.size() != 2)
    return Problem(path, fmt::format("must be an [x, y] pair of numbers, found {}",
                                     v.is_array() ? fmt::format("{} entries", v.size())
                                                  : std::string(Kind(v))));
  // Read into a temporary, so a good x with a bad y does not leave out half changed.
  Vector2 p;
  bool ok = Number(v[0], ItemPath(path, 0), p.x, min, max);
  // The call stands before "&& ok" so that y is checked, and reported, even when x has failed.
  ok = Number(v[1], ItemPath(path, 1), p.y, min, max) && ok;
  if (ok) out = p;
  return ok;
}

bool SchemaReader::Text(const json& obj, std::string_view key, std::string_view parent,
                        std::string& out, Need need, bool allowEmpty) {
  const json* v = Member(obj, key, parent, need);
  // A missing optional key is a success that leaves out untouched. A key that is present must
  // still be valid: null counts as present and fails as "must be a text, found null".
  if (!v) return need == Need::Optional;
  return Text(*v, FieldPath(parent, key), out, allowEmpty);
}

bool SchemaReader::Boolean(const json& obj, std::string_view key, std::string_view parent,
                           bool& out, Need need) {
  const json* v = Member(obj, key, parent, need);
  if (!v) return need == Need::Optional;
  return Boolean(*v, FieldPath(parent, key), out);
}

bool SchemaReader::Number(const json& obj, std::string_view key, std::string_view parent,
                          float& out, double min, double max, Need need) {
  const json* v = Member(obj, key, parent, need);
  if (!v) return need == Need::Optional;
  return Number(*v, FieldPath(parent, key), out, min, max);
}

bool SchemaReader::Integer(const json& obj, std::string_view key, std::string_view parent, int& out,
                           int64_t min, int64_t max, Need need) {
  const json* v = Member(obj, key, parent, need);
  if (!v) return need == Need::Optional;
  return Integer(*v, FieldPath(parent, key), out, min, max);
}

bool SchemaReader::Point(const json& obj, std::string_view key, std::string_view parent,
                         Vector2& out, double min, double max, Need need) {
  const json* v = Member(obj, key, parent, need);
  if (!v) return need == Need::Optional;
  // Paths nest: a bad y in "spawn" under stages[1] is reported as stages[1].spawn[1].
  return Point(*v, FieldPath(parent, key), out, min, max);
}

}  // namespace eng
