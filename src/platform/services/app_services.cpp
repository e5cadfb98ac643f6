#include "platform/services/app_services.h"

#include "platform/core/log.h"
#include "platform/services/front_end.h"

namespace tw {

bool AppServices::openLink(const std::string& url) {
  // Only web links leave the game: a link is data, never a command or a local file to run.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web) {
    log_.error("open link refused (not a web link): " + url);
    return false;
  }
  log_.info("open link: " + url);
  return frontEnd_ ? frontEnd_->openLink(url) : false;
}

bool AppServices::share(const std::string& text) {
  log_.info("share: " + text);
  return frontEnd_ ? frontEnd_->share(text) : false;
}

}  // namespace tw
