/*
 * Logs each request and, for an accepted video, queues an answer that waits until takeCallbacks is
 * asked at or after its due time.
 */
#include "platform/services/desktop_host.h"

#include <algorithm>

namespace tw {

DesktopHost::DesktopHost(Log& log, std::function<double()> now, RewardAnswer answer, double delay)
    : log_(log), now_(std::move(now)), answer_(answer), delay_(delay) {}

void DesktopHost::call(const std::string& method, const std::vector<std::string>& args) {
  std::string line = method + "(";
  for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
  line += ")";
  requests_.push_back(line);
  log_.info("host: " + line);
  // The answer is settled at the call: a later setAnswer leaves queued callbacks alone.
  if (method == "showVideoInGame" && answer_ == RewardAnswer::Accept)
    pending_.push_back({now_() + delay_, {"viewsuccess", ""}});
}

std::vector<HostCallback> DesktopHost::takeCallbacks(double realTime) {
  std::vector<HostCallback> due;
  // Copies out what it removes, so a callback is delivered once. Called at 10 with delay 2, it
  // stays at 11.9 and leaves at 12.
  std::erase_if(pending_, [&](const Pending& p) {
    if (p.due > realTime) return false;
    due.push_back(p.callback);
    return true;
  });
  return due;
}

}  // namespace tw
