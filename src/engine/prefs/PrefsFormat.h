#pragma once
// The text of prefs.json: one flat JSON object whose values are all 32-bit integers.
//
// The reader never builds a document tree: it walks the text once, as a stream of JSON events, and
// stops at the first thing that is not a key or an integer at the top level. So a hostile file
// (nested 100,000 deep, megabytes of one string) costs no stack and no more memory than the values
// it keeps, and the problem it reports quotes only a short, printable prefix of what it found.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

using PrefValues = std::map<std::string, int, std::less<>>;

// Parses `text`. On success fills `out` (a repeated key keeps its last value) and returns true.
// Otherwise returns false and sets `problem` to a phrase that completes "prefs.json ...":
//   "is not valid JSON (syntax error while parsing ...)"
//   "does not hold a JSON object (its top level is a JSON array)"
//   "has a value that is not an integer (\"level_index\": [...)"
//   "has a value outside the 32-bit integer range (\"level_index\": 2147483648)"
bool ParsePrefsText(std::string_view text, PrefValues& out, std::string& problem);

// Serialises values the way prefs.json is written: keys sorted, two-space indented, a final
// newline. ParsePrefsText reads it back to the same values.
std::string FormatPrefsText(const PrefValues& values);

// Log-safe text: control and non-ASCII bytes become '?', text past `maxLength` is cut with "...".
std::string PrintablePrefix(std::string_view text, size_t maxLength = 40);

}  // namespace eng
