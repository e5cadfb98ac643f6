#pragma once
// The desktop stand-in for the app that hosts the game: it logs every request and answers a rewarded
// video by calling back "viewsuccess" after a short delay of real time (or declines, or never answers).
// Its answers go into the runtime's input queue like every outside event, so a recorded session holds
// them.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/front_end.h"

namespace tw {
class Runtime;
}

namespace app {

enum class RewardAnswer { Accept, Decline, Never };

class DesktopHost : public tw::HostBridge {
 public:
  /// A callback the host will make: an operation name and its string argument.
  struct Answer {
    std::string operation;
    std::string argument;
  };

  /// `now` answers the runtime's real time; `delay` is the answer's delay in real seconds.
  DesktopHost(tw::Log& log, std::function<double()> now, RewardAnswer answer, double delay);

  void call(const std::string& method, const std::vector<std::string>& args) override;
  /// The answers due by `realTime`, oldest first; each is handed out once.
  std::vector<Answer> takeDue(double realTime);
  /// Posts the answers due by `realTime` (the real time of the frame about to run) to the runtime.
  void postDue(tw::Runtime& runtime, double realTime);

  /// Every request so far, "method(arg, ...)", oldest first.
  const std::vector<std::string>& requests() const { return requests_; }
  void setAnswer(RewardAnswer answer) { answer_ = answer; }

 private:
  struct Pending {
    double due;
    Answer answer;
  };
  tw::Log& log_;
  std::function<double()> now_;
  RewardAnswer answer_;
  double delay_;
  std::vector<std::string> requests_;
  std::vector<Pending> pending_;
};

}  // namespace app
