#pragma once
// The text of prefs.json: one flat JSON object whose values are, for this game, 32-bit integers.
//
// The reader never builds a document tree: it walks the text once, as a stream of JSON events. So
// a hostile file (nested 100,000 deep, megabytes of one string) costs no stack and no more memory
// than the values it keeps, and the problems it reports quote only a short, printable prefix of
// what it found.
//
// A file whose top level is not an object, or that is not JSON at all, is rejected as a whole.
// Inside the object every key is read on its own: a 32-bit integer is a value; anything else (a
// string, a float, true, null, an array or object, an integer past the 32-bit range, a number too
// large for a double such as 1e999) is kept aside as JSON text with the reason it is not a value,
// so one odd entry (or a key a newer version wrote) costs nothing else, and writing the file back
// keeps it as it was. Nested values are written back in compact form; a number too large for a
// double nested inside an array or object is written back as null.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

using PrefValues = std::map<std::string, int, std::less<>>;

// A value of the file that is not a 32-bit integer.
struct PrefOtherValue {
  std::string json;     // the value as JSON text, written back as it stands
  std::string problem;  // completes "\"key\" ...": "is not an integer (\"key\": \"1\")"
  friend bool operator==(const PrefOtherValue&, const PrefOtherValue&) = default;
};
using PrefOtherValues = std::map<std::string, PrefOtherValue, std::less<>>;

struct PrefsDocument {
  PrefValues values;
  PrefOtherValues others;  // keys never also in `values`
};

// Parses `text`. On success fills `out` (a repeated key keeps its last value) and returns true.
// Otherwise returns false and sets `problem` to a phrase that completes "prefs.json ...":
//   "is not valid JSON (syntax error while parsing ...)"
//   "does not hold a JSON object (its top level is a JSON array)"
// The problem of a kept-aside value completes "prefs.json ...":
//   "has a value that is not an integer (\"level_index\": [...)"
//   "has a value outside the 32-bit integer range (\"level_index\": 2147483648)"
bool ParsePrefsText(std::string_view text, PrefsDocument& out, std::string& problem);

// Serialises the document the way prefs.json is written: keys sorted, one per line, two-space
// indented, a final newline. ParsePrefsText reads it back to the same document.
std::string FormatPrefsText(const PrefValues& values, const PrefOtherValues& others = {});

// Log-safe text: control and non-ASCII bytes become '?', text past `maxLength` is cut with "...".
std::string PrintablePrefix(std::string_view text, size_t maxLength = 40);

}  // namespace eng
