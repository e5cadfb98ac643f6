/*
 * Logs the game's requests and turns an accepted rewarded video into a later callback: call()
 * queues the answer, and postDue(), given the time of the coming frame, moves what has come due
 * into the runtime's input queue.
 */
#include "desktop_host.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace app {

DesktopHost::DesktopHost(tw::Log& log, std::function<double()> now, RewardAnswer answer, double delay)
    : log_(log), now_(std::move(now)), answer_(answer), delay_(delay) {}

void DesktopHost::call(const std::string& method, const std::vector<std::string>& args) {
  std::string line = method + "(";
  for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
  line += ")";
  requests_.push_back(line);
  log_.info("host: " + line);
  // With a delay of 2, a request made at 10.0 comes due at 12.0; Decline and Never both queue
  // nothing.
  if (method == "showVideoInGame" && answer_ == RewardAnswer::Accept)
    pending_.push_back({now_() + delay_, {"viewsuccess", ""}});
}

std::vector<DesktopHost::Answer> DesktopHost::takeDue(double realTime) {
  std::vector<Answer> due;
  // Each due answer is copied out before its entry is erased, in request order.
  std::erase_if(pending_, [&](const Pending& p) {
    if (p.due > realTime) return false;
    due.push_back(p.answer);
    return true;
  });
  return due;
}

void DesktopHost::postDue(tw::Runtime& runtime, double realTime) {
  if (pending_.empty()) return;
  for (Answer& a : takeDue(realTime))
    runtime.post(tw::InputEvent::host(std::move(a.operation), std::move(a.argument)));
}

}  // namespace app
