#pragma once
// The tests' front-end: an optional host, links and shared texts collected instead of opened, and a hook on
// present.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime.h"

namespace tw::test {

class TestFrontEnd : public FrontEnd {
 public:
  explicit TestFrontEnd(std::unique_ptr<HostBridge> host = nullptr) : host_(std::move(host)) {}
  HostBridge* host() override { return host_.get(); }
  bool openLink(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  bool share(const std::string& text) override {
    shared.push_back(text);
    return true;
  }
  void present(Runtime&) override {
    if (onPresent) onPresent();
  }
  /// Links the game asked to open, oldest first.
  std::vector<std::string> opened;
  /// Texts handed to the share facility, oldest first.
  std::vector<std::string> shared;
  std::function<void()> onPresent;

 private:
  std::unique_ptr<HostBridge> host_;
};

/// Gives `runtime` a test front-end of its own (with `host`) and returns it.
inline TestFrontEnd& useTestFrontEnd(Runtime& runtime, std::unique_ptr<HostBridge> host = nullptr) {
  auto frontEnd = std::make_unique<TestFrontEnd>(std::move(host));
  TestFrontEnd& ref = *frontEnd;
  runtime.setFrontEnd(std::move(frontEnd));
  return ref;
}

}  // namespace tw::test
