#pragma once
// Our stand-in for the attribution service's SDK. The game configures and starts it; it receives
// no events. Starting needs the SDK's host component attached to a scene node; the host keeps the
// configuration it was started with. Nothing leaves the machine.

#include <string>

#include "engine/core/Component.h"

namespace game::sdk {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

class AttributionConfig {
 public:
  AttributionConfig(std::string appToken, AttributionEnvironment environment,
                    bool allowSuppressLogLevel)
      : _appToken(std::move(appToken)),
        _environment(environment),
        _allowSuppressLogLevel(allowSuppressLogLevel) {}

  void SetLogLevel(AttributionLogLevel level) { _logLevel = level; }
  void SetSendInBackground(bool send) { _sendInBackground = send; }

  const std::string& AppToken() const { return _appToken; }
  AttributionEnvironment Environment() const { return _environment; }
  bool AllowSuppressLogLevel() const { return _allowSuppressLogLevel; }
  AttributionLogLevel LogLevel() const { return _logLevel; }
  bool SendInBackground() const { return _sendInBackground; }

 private:
  std::string _appToken;
  AttributionEnvironment _environment;
  bool _allowSuppressLogLevel;
  AttributionLogLevel _logLevel = AttributionLogLevel::Info;
  bool _sendInBackground = false;
};

// The SDK's host: attach it to a node, then start the SDK through it.
class AttributionSdkHost : public eng::Component {
 public:
  // Starts the SDK with `config` (once; later calls are ignored). Logs the start without the
  // app token.
  void StartSdk(const AttributionConfig& config);
  bool Started() const { return _started; }
  // The configuration started with; only meaningful once Started().
  const AttributionConfig& Config() const { return _config; }

 private:
  bool _started = false;
  AttributionConfig _config{{}, AttributionEnvironment::Sandbox, false};
};

}  // namespace game::sdk
