/*
 * Turns the text of a preference file into a map of ints and back. ParsePrefsText feeds the text
 * to FlatIntObject, whose event methods store each accepted integer under the last key seen, or
 * write a phrase into the shared problem string and return false, which ends the parse. The depth
 * counter tells a wrong top level from a wrong value inside the object. PrintablePrefix shortens
 * the keys and strings quoted in those phrases.
 */
#include "engine/prefs/PrefsFormat.h"

#include <fmt/format.h>

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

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

// Receives the JSON events of the file. Any method returning false stops the parse there.
class FlatIntObject final : public nlohmann::json_sax<Json> {
 public:
  FlatIntObject(PrefValues& out, std::string& problem) : _out(out), _problem(problem) {}

  bool null() override { return Scalar("null", "null"); }
  bool boolean(bool v) override { return Scalar("boolean", v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override {
    if (v < INT_MIN || v > INT_MAX) return OutOfRange(std::to_string(v));
    return Value(static_cast<int>(v), "number");
  }
  // The parser reports non-negative integers here and negative ones above, so 2147483648 fails
  // here while -2147483648 passes there. An integer too big for 64 bits arrives as a float and is
  // reported as not an integer.
  bool number_unsigned(number_unsigned_t v) override {
    if (v > static_cast<uint64_t>(INT_MAX)) return OutOfRange(std::to_string(v));
    return Value(static_cast<int>(v), "number");
  }
  bool number_float(number_float_t, const string_t& text) override {
    return Scalar("number", PrintablePrefix(text));
  }
  bool string(string_t& v) override { return Scalar("string", "\"" + PrintablePrefix(v) + "\""); }
  bool binary(binary_t&) override { return Scalar("binary value", "(binary)"); }
  bool start_object(std::size_t) override {
    // The outermost brace sees depth 0 and raises it to 1; in {"a": {}} the inner one sees 1 and
    // is refused.
    if (_depth++ == 0) return true;
    return NotAnInteger("{...");
  }
  bool end_object() override {
    --_depth;
    return true;
  }
  bool key(string_t& k) override {
    _key = k;
    return true;
  }
  bool start_array(std::size_t) override {
    if (_depth == 0) return NotAnObject("array");
    return NotAnInteger("[...");
  }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    _problem = fmt::format("is not valid JSON ({})", WithoutTag(e.what()));
    return false;
  }

 private:
  bool Scalar(const char* typeName, const std::string& shown) {
    if (_depth == 0) return NotAnObject(typeName);
    return NotAnInteger(shown);
  }
  bool Value(int v, const char* typeName) {
    if (_depth == 0) return NotAnObject(typeName);
    _out.insert_or_assign(_key, v);
    return true;
  }
  bool NotAnObject(const char* typeName) {
    _problem = fmt::format("does not hold a JSON object (its top level is a JSON {})", typeName);
    return false;
  }
  bool NotAnInteger(const std::string& shown) {
    _problem = fmt::format("has a value that is not an integer (\"{}\": {})", PrintablePrefix(_key),
                           shown);
    return false;
  }
  bool OutOfRange(const std::string& shown) {
    _problem = fmt::format("has a value outside the 32-bit integer range (\"{}\": {})",
                           PrintablePrefix(_key), shown);
    return false;
  }

  PrefValues& _out;
  std::string& _problem;
  std::string _key;
  int _depth = 0;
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

bool ParsePrefsText(std::string_view text, PrefValues& out, std::string& problem) {
  // Values collect in a local map, so a text that fails halfway leaves `out` as it was.
  PrefValues values;
  problem.clear();
  FlatIntObject handler(values, problem);
  bool ok = Json::sax_parse(text.begin(), text.end(), &handler);
  if (!ok || !problem.empty()) {
    if (problem.empty()) problem = "is not valid JSON";
    return false;
  }
  out = std::move(values);
  return true;
}

std::string FormatPrefsText(const PrefValues& values) {
  // An explicit object makes an empty map print as {} rather than null.
  Json doc = Json::object();
  for (const auto& [key, value] : values) doc[key] = value;
  // With `replace`, invalid UTF-8 in a key turns into replacement characters; the default handler
  // would throw here.
  std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace);
  text.push_back('\n');
  return text;
}

}  // namespace eng
