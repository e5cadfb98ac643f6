#pragma once
// Application services: the app's identifier, the platform kind, opening a link, quitting.
//
// The runtime holds a plain implementation (it logs links and records a quit); front-ends replace the
// link opener with the system's own.

#include <functional>
#include <string>

namespace tw {

class Log;

class AppServices {
 public:
  explicit AppServices(Log& log) : log_(log) {}

  /// The application identifier, as a store knows the app.
  std::string identifier = "com.trapworlds.game";
  /// "desktop" or "android".
  std::string platform = "desktop";
  /// Opens `url` with the system's handler (set by the front-end); without one the request is logged.
  std::function<bool(const std::string& url)> linkOpener;

  /// Opens a link; only http and https links are handed on. False when it was not opened.
  bool openLink(const std::string& url);
  /// Asks the front-end to end the run after this frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  Log& log_;
  bool quitRequested_ = false;
};

}  // namespace tw
