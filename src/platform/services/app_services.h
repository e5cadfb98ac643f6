#pragma once
// Application services: the app's identifier, the platform kind, opening a link, sharing a text,
// quitting.
//
// The runtime holds them; a link that passes the check goes on to the front-end (FrontEnd::openLink).

#include <string>

namespace tw {

class FrontEnd;
class Log;

class AppServices {
 public:
  explicit AppServices(Log& log) : log_(log) {}

  /// The application identifier, as a store knows the app.
  std::string identifier = "com.trapworlds.game";
  /// "desktop" or "android".
  std::string platform = "desktop";
  /// Opens a link; only http and https links are handed on. False when it was not opened.
  bool openLink(const std::string& url);
  /// Hands a text to the system's share facility (logged); false when there is none.
  bool share(const std::string& text);
  /// Asks the front-end to end the run after this frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// Where links go; set by the runtime with its front-end.
  void setFrontEnd(FrontEnd* frontEnd) { frontEnd_ = frontEnd; }

 private:
  Log& log_;
  FrontEnd* frontEnd_ = nullptr;
  bool quitRequested_ = false;
};

}  // namespace tw
