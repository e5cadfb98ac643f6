#pragma once
// The bridge to the app that hosts the game.
//
// The game calls the host by static method name with string arguments; the host answers later by naming
// an operation of the bridge's component, delivered on the main thread at the start of a frame.

#include <string>
#include <vector>

namespace tw {

/// A callback from the host: an operation name and its string argument.
struct HostCallback {
  std::string operation;
  std::string argument;
};

class HostBridge {
 public:
  virtual ~HostBridge() = default;
  /// A static call into the host by method name. Never blocks.
  virtual void call(const std::string& method, const std::vector<std::string>& args) = 0;
  /// Callbacks that arrived since the last frame, oldest first; the runtime drains them.
  virtual std::vector<HostCallback> takeCallbacks(double realTime) = 0;
};

}  // namespace tw
