#pragma once
// Settings of the analytics back-ends that the game may override at start-up (for instance from
// the environment variable BRUSHLINE_ATTRIBUTION_TOKEN). The attribution app token is a
// credential: it is never written to the log.

#include <string>
#include <string_view>

namespace game {

class AnalyticsSettings {
 public:
  static constexpr std::string_view kDefaultAttributionAppToken = "mvbd3kwnu9pt";

  // The app token the attribution back-end starts with.
  static const std::string& AttributionAppToken() { return TokenSlot(); }
  // An empty token restores the default.
  static void SetAttributionAppToken(std::string token) {
    TokenSlot() = token.empty() ? std::string(kDefaultAttributionAppToken) : std::move(token);
  }

 private:
  static std::string& TokenSlot() {
    static std::string token(kDefaultAttributionAppToken);
    return token;
  }
};

}  // namespace game
