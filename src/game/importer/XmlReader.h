#pragma once
// A small reader of XML documents, enough for the SVG pictures players import: elements with
// their attributes (the five named entities and numeric character references decoded),
// comments, processing instructions, CDATA and a document type declaration skipped. Text between
// tags is only noted (an element holds text or not).
//
// It never recurses, so nesting depth costs no stack; documents over the limits given are
// refused, as is anything that is not well-formed (an unclosed tag, a mismatched end tag, an
// attribute without a quoted value, stray text outside the root).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<int> children;  // indexes in XmlDocument::elements, in document order
  int parent = -1;
  bool hasText = false;  // text other than white space directly inside it

  // The attribute's value, or null.
  const std::string* Attribute(std::string_view key) const;
};

struct XmlDocument {
  std::vector<XmlElement> elements;  // elements[0] is the root
};

struct XmlLimits {
  size_t maxElements = 5000;
  int maxDepth = 64;
};

// Reads `text` into `out`; false with the reason in `error` ("an end tag </g> closes <path> at
// line 4").
bool ReadXml(std::string_view text, const XmlLimits& limits, XmlDocument& out, std::string& error);

}  // namespace game
