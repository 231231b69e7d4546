#include "engine/prefs/PrefsFormat.h"

#include <fmt/format.h>

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace eng {

namespace {

using Json = nlohmann::json;

// nlohmann's messages start with "[json.exception.parse_error.101] "; the tag says nothing to a
// reader of the log.
std::string WithoutTag(std::string_view text) {
  if (size_t end = text.find("] "); !text.empty() && text.front() == '[' && end != text.npos)
    text.remove_prefix(end + 2);
  return PrintablePrefix(text, 160);
}

std::string JsonString(const std::string& s) {
  return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// nlohmann's id for "number overflow" (a float too large for a double).
constexpr int kNumberOverflow = 406;
// Numbers too large for a double that one file may hold before it counts as not JSON at all.
constexpr int kMaxOverflows = 16;

// Where the text holds a number too large for a double: [end - token.size(), end).
struct Overflow {
  size_t end = 0;
  std::string token;
  std::string key;       // the top-level key whose value it is
  bool topLevel = true;  // the whole value (not inside an array or object)
};

// Receives the JSON events of the file. Any method returning false stops the parse there.
class PrefsReader final : public nlohmann::json_sax<Json> {
 public:
  explicit PrefsReader(PrefsDocument& out) : _out(out) {}

  const std::string& Problem() const { return _problem; }
  // Set when the parse stopped on a number too large for a double (and nothing else is wrong).
  const std::optional<Overflow>& FoundOverflow() const { return _overflow; }

  bool null() override { return Scalar("null", "null", "null"); }
  bool boolean(bool v) override {
    const char* text = v ? "true" : "false";
    return Scalar("boolean", text, text);
  }
  bool number_integer(number_integer_t v) override {
    if (_depth == 1 && v >= INT_MIN && v <= INT_MAX) return Value(static_cast<int>(v));
    if (_depth == 1) return OutOfRange(std::to_string(v));
    return Scalar("number", std::to_string(v), std::to_string(v));
  }
  bool number_unsigned(number_unsigned_t v) override {
    if (_depth == 1 && v <= static_cast<uint64_t>(INT_MAX)) return Value(static_cast<int>(v));
    if (_depth == 1) return OutOfRange(std::to_string(v));
    return Scalar("number", std::to_string(v), std::to_string(v));
  }
  bool number_float(number_float_t, const string_t& text) override {
    return Scalar("number", text, PrintablePrefix(text));
  }
  bool string(string_t& v) override {
    return Scalar("string", JsonString(v), "\"" + PrintablePrefix(v) + "\"");
  }
  bool binary(binary_t&) override { return Scalar("binary value", "null", "(binary)"); }
  bool start_object(std::size_t) override {
    if (_depth++ == 0) return true;
    Open('{', "{...");
    return true;
  }
  bool end_object() override {
    if (--_depth == 0) return true;
    Close('}');
    return true;
  }
  bool key(string_t& k) override {
    if (_depth == 1) {
      _key = k;
      return true;
    }
    Separate();
    _capture += JsonString(k);
    _capture += ':';
    _afterKey = true;
    return true;
  }
  bool start_array(std::size_t) override {
    if (_depth == 0) return NotAnObject("array");
    ++_depth;
    Open('[', "[...");
    return true;
  }
  bool end_array() override {
    --_depth;
    Close(']');
    return true;
  }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) override {
    if (e.id == kNumberOverflow && _depth >= 1)
      _overflow = Overflow{position, token, _key, _depth == 1};
    _problem = fmt::format("is not valid JSON ({})", WithoutTag(e.what()));
    return false;
  }

 private:
  // A value that is not a 32-bit integer: kept whole at the top level, or added to the capture of
  // the array or object it sits in.
  bool Scalar(const char* typeName, const std::string& json, const std::string& shown) {
    if (_depth == 0) return NotAnObject(typeName);
    if (_depth == 1) {
      Keep(json, NotAnInteger(shown));
      return true;
    }
    Separate();
    _capture += json;
    return true;
  }
  bool Value(int v) {
    _out.others.erase(_key);
    _out.values.insert_or_assign(_key, v);
    return true;
  }
  bool OutOfRange(const std::string& shown) {
    Keep(shown, fmt::format("has a value outside the 32-bit integer range (\"{}\": {})",
                            PrintablePrefix(_key), PrintablePrefix(shown)));
    return true;
  }
  void Keep(std::string json, std::string problem) {
    _out.values.erase(_key);
    _out.others.insert_or_assign(_key, PrefOtherValue{std::move(json), std::move(problem)});
  }
  std::string NotAnInteger(const std::string& shown) const {
    return fmt::format("has a value that is not an integer (\"{}\": {})", PrintablePrefix(_key),
                       shown);
  }
  bool NotAnObject(const char* typeName) {
    _problem = fmt::format("does not hold a JSON object (its top level is a JSON {})", typeName);
    return false;
  }
  // _depth already counts the container being opened.
  void Open(char bracket, const char* shown) {
    if (_depth == 2) {
      _capture.clear();
      _elements.clear();
      _shown = shown;
    } else {
      Separate();
    }
    _capture += bracket;
    _elements.push_back(false);
    _afterKey = false;
  }
  // _depth already counts the container being closed as closed.
  void Close(char bracket) {
    _capture += bracket;
    _elements.pop_back();
    if (_depth == 1) {
      Keep(std::move(_capture), NotAnInteger(_shown));
      _capture.clear();
    }
  }
  // A comma before the second and later elements of the container being captured.
  void Separate() {
    if (_afterKey) {
      _afterKey = false;
      return;
    }
    if (_elements.empty()) return;
    if (_elements.back()) _capture += ',';
    _elements.back() = true;
  }

  PrefsDocument& _out;
  std::string _problem;
  std::optional<Overflow> _overflow;
  std::string _key;
  int _depth = 0;
  // The array or object value being captured: its text, and per open container whether it has
  // an element yet.
  std::string _capture;
  std::vector<bool> _elements;
  bool _afterKey = false;
  std::string _shown;
};

}  // namespace

std::string PrintablePrefix(std::string_view text, size_t maxLength) {
  std::string out;
  for (char c : text.substr(0, maxLength)) {
    auto b = static_cast<unsigned char>(c);
    out.push_back(b < 0x20 || b >= 0x7f ? '?' : c);
  }
  // The limit counts bytes before the dots: 50 bytes with a limit of 40 give 43 characters.
  if (text.size() > maxLength) out += "...";
  return out;
}

bool ParsePrefsText(std::string_view text, PrefsDocument& out, std::string& problem) {
  // A number too large for a double stops the parser: it is read as null in a copy of the text
  // (same length, so later ones are found at their own place) and the parse starts again.
  std::string patched;
  std::vector<Overflow> overflows;
  for (;;) {
    PrefsDocument doc;
    PrefsReader reader(doc);
    std::string_view current = overflows.empty() ? text : std::string_view(patched);
    bool ok = Json::sax_parse(current.begin(), current.end(), &reader);
    const auto& overflow = reader.FoundOverflow();
    if (!ok && overflow && overflows.size() < kMaxOverflows && overflow->token.size() >= 4 &&
        overflow->end >= overflow->token.size() && overflow->end <= current.size()) {
      if (overflows.empty()) patched = std::string(text);
      size_t start = overflow->end - overflow->token.size();
      patched.replace(start, overflow->token.size(),
                      "null" + std::string(overflow->token.size() - 4, ' '));
      overflows.push_back(*overflow);
      continue;
    }
    if (!ok || !reader.Problem().empty()) {
      problem = reader.Problem().empty() ? "is not valid JSON" : reader.Problem();
      return false;
    }
    for (const Overflow& o : overflows) {
      auto it = doc.others.find(o.key);
      if (!o.topLevel || it == doc.others.end()) continue;
      it->second.json = o.token;
      it->second.problem = fmt::format("has a value too large for a number (\"{}\": {})",
                                       PrintablePrefix(o.key), PrintablePrefix(o.token));
    }
    problem.clear();
    out = std::move(doc);
    return true;
  }
}

std::string FormatPrefsText(const PrefValues& values, const PrefOtherValues& others) {
  // Both maps are sorted by key: merge them.
  std::string text = "{";
  bool first = true;
  auto line = [&](const std::string& key, std::string_view json) {
    text += first ? "\n  " : ",\n  ";
    first = false;
    text += JsonString(key);
    text += ": ";
    text += json;
  };
  auto v = values.begin();
  auto o = others.begin();
  while (v != values.end() || o != others.end()) {
    if (o == others.end() || (v != values.end() && v->first < o->first)) {
      line(v->first, std::to_string(v->second));
      ++v;
    } else {
      line(o->first, o->second.json);
      ++o;
    }
  }
  text += first ? "}\n" : "\n}\n";
  return text;
}

}  // namespace eng
