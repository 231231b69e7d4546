#pragma once
// Opens a web link in the system's browser when OpenLink is called (from a button).
//
// Only http:// and https:// links are opened. An empty link logs "URL link is empty!"; any other
// link (file:, javascript:, a bare path, ...) is refused with one error line and never reaches the
// system.

#include <string>

#include "engine/core/Component.h"

namespace game {

class OpenURL : public eng::Component {
 public:
  static constexpr const char* kDefaultUrl = "https://example.org/";

  // Set by the content.
  std::string url = kDefaultUrl;

  // True when the link was handed to the system's link handler.
  bool OpenLink();
};

}  // namespace game
