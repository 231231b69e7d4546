/*
 * Turns XML text into a flat list of elements in one forward pass, without building nodes on the
 * heap or recursing. ReadXml runs a short-lived Reader whose cursor moves through the text; Run
 * picks a branch by the characters at the cursor and keeps the elements still waiting for their
 * end tag on its own stack. A start tag goes through the attribute parser, which decodes character
 * references in each value, and is then appended and linked to its parent by index. The first
 * failure ends the pass with a message and a line number, leaving in the output whatever was read
 * up to then.
 */
#include "game/importer/XmlReader.h"

#include <cstdint>

namespace game {

// Returns a pointer into this element's own list, good only while that list is unchanged. The
// first match wins; the reader refuses duplicate keys, so elements it made have at most one.
const std::string* XmlElement::Attribute(std::string_view key) const {
  for (const auto& [k, v] : attributes)
    if (k == key) return &v;
  return nullptr;
}

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// Each byte from 0x80 up counts as a name character, which lets UTF-8 names through whole. The
// cast is needed because plain char may be signed, making those bytes negative.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// Splits the code point into groups of six bits, lowest in the last byte. For example 0xE9 takes
// two bytes: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Decode passes only values from 1 to
// 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Reader {
 public:
  Reader(std::string_view text, const XmlLimits& limits, XmlDocument& out, std::string& error)
      : _s(text), _limits(limits), _out(out), _error(error) {}

  bool Run() {
    _out.elements.clear();
    // Indexes of the elements not closed yet, innermost last. Indexes rather than pointers,
    // because appending to the element list can move its contents.
    std::vector<int> open;
    bool rootDone = false;
    while (_i < _s.size()) {
      if (_s[_i] != '<') {
        size_t end = _s.find('<', _i);
        if (end == std::string_view::npos) end = _s.size();
        bool text = false;
        for (size_t k = _i; k < end; ++k) text = text || !IsSpace(_s[k]);
        if (text) {
          if (open.empty()) return Fail("text outside the root element");
          _out.elements[static_cast<size_t>(open.back())].hasText = true;
        }
        _i = end;
        continue;
      }
      // The longer prefixes must be tested before "<!", which would otherwise take comments and
      // CDATA for declarations.
      if (Starts("<!--")) {
        if (!SkipPast("-->", "a comment that never ends")) return false;
      } else if (Starts("<![CDATA[")) {
        if (open.empty()) return Fail("CDATA outside the root element");
        size_t end = _s.find("]]>", _i);
        if (end == std::string_view::npos) return Fail("a CDATA section that never ends");
        // Content starts 9 characters on, after "<![CDATA[". Nothing is decoded or kept; anything
        // but white space just marks the innermost open element.
        for (size_t k = _i + 9; k < end; ++k)
          if (!IsSpace(_s[k])) _out.elements[static_cast<size_t>(open.back())].hasText = true;
        _i = end + 3;
      } else if (Starts("<?")) {
        if (!SkipPast("?>", "a processing instruction that never ends")) return false;
      } else if (Starts("<!")) {
        if (!SkipDeclaration()) return false;
      } else if (Starts("</")) {
        _i += 2;
        std::string name = Name();
        SkipSpace();
        if (name.empty() || _i >= _s.size() || _s[_i] != '>') return Fail("a broken end tag");
        ++_i;
        if (open.empty()) return Fail("an end tag </" + name + "> with nothing open");
        const std::string& top = _out.elements[static_cast<size_t>(open.back())].name;
        if (top != name) return Fail("an end tag </" + name + "> closes <" + top + ">");
        open.pop_back();
        if (open.empty()) rootDone = true;
      } else {
        if (rootDone) return Fail("a second root element");
        ++_i;
        XmlElement element;
        element.name = Name();
        if (element.name.empty()) return Fail("a '<' that starts no tag");
        bool selfClosing = false;
        if (!Attributes(element, selfClosing)) return false;
        // Both limits are tested before the element is stored, so exactly maxElements are
        // accepted. With maxDepth 64, an element with 64 open ancestors is refused, even a
        // self-closing one.
        if (_out.elements.size() >= _limits.maxElements)
          return Fail("more than " + std::to_string(_limits.maxElements) + " elements");
        if (static_cast<int>(open.size()) >= _limits.maxDepth)
          return Fail("elements nested more than " + std::to_string(_limits.maxDepth) + " deep");
        const int index = static_cast<int>(_out.elements.size());
        element.parent = open.empty() ? -1 : open.back();
        if (!open.empty())
          _out.elements[static_cast<size_t>(open.back())].children.push_back(index);
        _out.elements.push_back(std::move(element));
        if (selfClosing) {
          if (open.empty()) rootDone = true;
        } else {
          open.push_back(index);
        }
      }
    }
    if (!open.empty())
      return Fail("<" + _out.elements[static_cast<size_t>(open.back())].name + "> is never closed");
    if (_out.elements.empty()) return Fail("no element at all");
    return true;
  }

 private:
  // Always returns false so callers can fail in one statement. The line is counted from the start
  // of the text to the cursor, so where the cursor stands at the call decides the line reported.
  bool Fail(const std::string& why) {
    int line = 1;
    for (size_t k = 0; k < _i && k < _s.size(); ++k) line += _s[k] == '\n';
    _error = why + " at line " + std::to_string(line);
    return false;
  }
  bool Starts(std::string_view prefix) const { return _s.substr(_i, prefix.size()) == prefix; }
  bool SkipPast(std::string_view end, const char* what) {
    size_t at = _s.find(end, _i);
    if (at == std::string_view::npos) return Fail(what);
    _i = at + end.size();
    return true;
  }
  // <!DOCTYPE ...> with an optional [...] part.
  bool SkipDeclaration() {
    int brackets = 0;
    for (size_t k = _i + 2; k < _s.size(); ++k) {
      if (_s[k] == '[') ++brackets;
      if (_s[k] == ']') --brackets;
      // A '>' inside the [...] part belongs to an inner declaration, so only one outside the
      // brackets ends the skip.
      if (_s[k] == '>' && brackets <= 0) {
        _i = k + 1;
        return true;
      }
    }
    return Fail("a declaration that never ends");
  }
  void SkipSpace() {
    while (_i < _s.size() && IsSpace(_s[_i])) ++_i;
  }
  std::string Name() {
    size_t start = _i;
    while (_i < _s.size() && IsNameChar(_s[_i])) ++_i;
    return std::string(_s.substr(start, _i - start));
  }
  bool Attributes(XmlElement& element, bool& selfClosing) {
    for (;;) {
      SkipSpace();
      if (_i >= _s.size()) return Fail("<" + element.name + "> is cut off");
      if (_s[_i] == '>') {
        ++_i;
        return true;
      }
      if (Starts("/>")) {
        _i += 2;
        selfClosing = true;
        return true;
      }
      std::string key = Name();
      if (key.empty()) return Fail("a stray character in <" + element.name + ">");
      SkipSpace();
      if (_i >= _s.size() || _s[_i] != '=')
        return Fail("the attribute " + key + " of <" + element.name + "> has no value");
      ++_i;
      SkipSpace();
      if (_i >= _s.size() || (_s[_i] != '"' && _s[_i] != '\''))
        return Fail("the attribute " + key + " of <" + element.name + "> has no quoted value");
      // The value runs to the next quote of the same kind, so the other kind may appear inside it.
      const char quote = _s[_i++];
      size_t end = _s.find(quote, _i);
      if (end == std::string_view::npos)
        return Fail("the attribute " + key + " of <" + element.name + "> never ends");
      std::string value;
      Decode(_s.substr(_i, end - _i), value);
      _i = end + 1;
      if (element.Attribute(key))
        return Fail("the attribute " + key + " twice on <" + element.name + ">");
      element.attributes.emplace_back(std::move(key), std::move(value));
    }
  }
  // Anything that is not a recognised reference stays as written: the '&' is copied and scanning
  // goes on from the next character. "&#x41;" gives 4 * 16 + 1 = 65, the letter A.
  static void Decode(std::string_view raw, std::string& out) {
    out.reserve(raw.size());
    for (size_t k = 0; k < raw.size(); ++k) {
      if (raw[k] != '&') {
        out += raw[k];
        continue;
      }
      size_t semi = raw.find(';', k);
      if (semi == std::string_view::npos || semi - k > 12) {
        out += raw[k];
        continue;
      }
      std::string_view ref = raw.substr(k + 1, semi - k - 1);
      std::string_view names[] = {"amp", "lt", "gt", "quot", "apos"};
      const char chars[] = {'&', '<', '>', '"', '\''};
      bool done = false;
      for (int n = 0; n < 5 && !done; ++n)
        if (ref == names[n]) {
          out += chars[n];
          done = true;
        }
      if (!done && ref.size() >= 2 && ref[0] == '#') {
        const bool hex = ref[1] == 'x' || ref[1] == 'X';
        uint32_t cp = 0;
        bool ok = ref.size() > (hex ? 2u : 1u);
        for (size_t d = hex ? 2 : 1; d < ref.size() && ok; ++d) {
          char c = ref[d];
          int v = (c >= '0' && c <= '9')          ? c - '0'
                  : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                  : -1;
          // Testing cp before it is multiplied keeps the sum within 32 bits: at most 0x10FFFF * 16
          // + 15. A value that ends above 0x10FFFF is rejected after the loop.
          ok = v >= 0 && cp <= 0x10FFFF;
          cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v < 0 ? 0 : v);
        }
        if (ok && cp > 0 && cp <= 0x10FFFF) {
          AppendUtf8(out, cp);
          done = true;
        }
      }
      if (!done) {
        out += raw[k];
        continue;
      }
      // The loop's own increment then steps past the ';'.
      k = semi;
    }
  }

  std::string_view _s;
  size_t _i = 0;
  const XmlLimits& _limits;
  XmlDocument& _out;
  std::string& _error;
};

}  // namespace

bool ReadXml(std::string_view text, const XmlLimits& limits, XmlDocument& out, std::string& error) {
  return Reader(text, limits, out, error).Run();
}

}  // namespace game
