#pragma once
// The desktop stand-in for the app that hosts the game: it logs every request and answers a rewarded
// video by calling back "viewsuccess" after a short delay of real time (or declines, or never answers).

#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/front_end.h"

namespace tw {

enum class RewardAnswer { Accept, Decline, Never };

class DesktopHost : public HostBridge {
 public:
  /// `now` answers the runtime's real time; `delay` is the answer's delay in real seconds.
  DesktopHost(Log& log, std::function<double()> now, RewardAnswer answer, double delay);

  void call(const std::string& method, const std::vector<std::string>& args) override;
  std::vector<HostCallback> takeCallbacks(double realTime) override;

  /// Every request so far, "method(arg, ...)", oldest first.
  const std::vector<std::string>& requests() const { return requests_; }
  void setAnswer(RewardAnswer answer) { answer_ = answer; }

 private:
  struct Pending {
    double due;
    HostCallback callback;
  };
  Log& log_;
  std::function<double()> now_;
  RewardAnswer answer_;
  double delay_;
  std::vector<std::string> requests_;
  std::vector<Pending> pending_;
};

}  // namespace tw
