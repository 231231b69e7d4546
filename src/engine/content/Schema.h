#pragma once
// The content reader's schema layer: every content file (level files, the painter's rig, the
// animator graph) is read through it, so each wrong or missing value is reported the same way,
// naming the file and the field, and nothing a file says can throw, wrap or overflow.
//
//   std::vector<eng::ContentProblem> problems;
//   eng::SchemaReader r("Game/Levels/Level_3.json", problems);
//   nlohmann::json doc;
//   if (!r.Parse(text, doc)) return ...;                  // "(file)": what is wrong with the text
//   if (!r.Object(doc, "", {"title", "stages"})) return; // unknown keys are problems
//   std::string title;
//   r.Text(doc, "title", "", title, eng::Need::Required);  // "title: is missing"
//   int lives = 3;
//   r.Integer(doc, "lives", "", lives, 1, 9, eng::Need::Optional);  // absent: keeps 3
//
// Parse refuses, before any value is built: text over kMaxContentJsonBytes, nesting deeper than
// kMaxContentJsonDepth, and every JSON failure (syntax, numbers that do not fit a double such as
// 1e400, bad UTF-8). Typed reads check the type and the range and leave `out` unchanged on
// failure; integers that do not fit are errors, never wrapped. A number too close to zero for a
// float (1e-300) reads as the smallest float of its sign, never as zero.
//
// Field paths: "stages[2].color"; the whole document is "(document)", the text "(file)".

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct ContentProblem {
  std::string file;
  std::string field;
  std::string message;
  std::string ToString() const { return file + ": " + field + ": " + message; }
};

// What a reader entry point returns: the value, or the problems that kept it from being read.
template <class T>
struct ContentResult {
  std::optional<T> value;
  std::vector<ContentProblem> problems;
  bool Ok() const { return value.has_value(); }
};

inline constexpr int kMaxContentJsonDepth = 64;
inline constexpr size_t kMaxContentJsonBytes = size_t{4} << 20;  // 4 MiB

// The deepest nesting of arrays and objects in JSON text (strings skipped), counted without
// parsing, so any depth is measured in constant stack. Stops counting past `limit`.
int JsonNestingDepth(std::string_view text, int limit = kMaxContentJsonDepth + 1);

std::string FieldPath(std::string_view parent, std::string_view key);  // "a.b" (or "b")
std::string ItemPath(std::string_view parent, size_t index);           // "a[3]"

enum class Need { Required, Optional };

class SchemaReader {
 public:
  SchemaReader(std::string file, std::vector<ContentProblem>& problems)
      : _file(std::move(file)), _problems(&problems), _start(problems.size()) {}

  const std::string& File() const { return _file; }
  // Records a problem; always returns false so a read can `return r.Problem(...)`.
  bool Problem(std::string_view field, std::string message);
  // True while this reader has recorded nothing.
  bool Clean() const { return _problems->size() == _start; }
  const ContentProblem* FirstProblem() const;

  // Text → JSON, refusing what is described above (field "(file)").
  bool Parse(std::string_view text, nlohmann::json& out);

  // The member `key` of the object `obj`: nullptr when absent (a problem "is missing" when
  // required). `obj` must already be known to be an object.
  const nlohmann::json* Member(const nlohmann::json& obj, std::string_view key,
                               std::string_view parent, Need need);

  // `v` is an object; with `keys`, a member not in the list is a problem ("unknown key").
  bool Object(const nlohmann::json& v, std::string_view path,
              std::initializer_list<std::string_view> keys = {});
  // `v` is an array of minSize..maxSize entries.
  bool Array(const nlohmann::json& v, std::string_view path, size_t minSize = 0,
             size_t maxSize = SIZE_MAX);

  // Values at `path`.
  bool Text(const nlohmann::json& v, std::string_view path, std::string& out,
            bool allowEmpty = false);
  bool Boolean(const nlohmann::json& v, std::string_view path, bool& out);
  bool Number(const nlohmann::json& v, std::string_view path, float& out, double min, double max);
  bool Integer(const nlohmann::json& v, std::string_view path, int& out, int64_t min, int64_t max);
  // [x, y], both numbers in min..max.
  bool Point(const nlohmann::json& v, std::string_view path, Vector2& out, double min, double max);

  // Members of the object `obj` (path of the member: FieldPath(parent, key)). An absent optional
  // member leaves `out` as it is and returns true.
  bool Text(const nlohmann::json& obj, std::string_view key, std::string_view parent,
            std::string& out, Need need, bool allowEmpty = false);
  bool Boolean(const nlohmann::json& obj, std::string_view key, std::string_view parent, bool& out,
               Need need);
  bool Number(const nlohmann::json& obj, std::string_view key, std::string_view parent, float& out,
              double min, double max, Need need);
  bool Integer(const nlohmann::json& obj, std::string_view key, std::string_view parent, int& out,
               int64_t min, int64_t max, Need need);
  bool Point(const nlohmann::json& obj, std::string_view key, std::string_view parent, Vector2& out,
             double min, double max, Need need);

  // "a number", "a string", ... for messages.
  static const char* Kind(const nlohmann::json& v);

 private:
  std::string _file;
  std::vector<ContentProblem>* _problems;
  size_t _start;
};

}  // namespace eng
