#pragma once
// Start-up work run on a thread of its own while the window opens (the video driver's start is most
// of a window's start-up time, and it waits on the display server and the loader more than it computes).
//
// The job runs in the "C" locale of its own thread. The game never changes the process's locale, so
// that is the locale it always runs in; but SDL's video start switches the process to the user's
// locale for a moment (for the input method), and a job reading numbers then would read "1.5" as 1
// under a locale with a decimal comma.

#include <clocale>
#include <future>
#include <utility>

#include <locale.h>

namespace app {

template <typename Job>
auto startInBackground(Job job) {
  return std::async(std::launch::async, [job = std::move(job)]() mutable {
    struct CLocale {
      locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
      CLocale() {
        if (c) uselocale(c);
      }
      ~CLocale() {
        if (!c) return;
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(c);
      }
      CLocale(const CLocale&) = delete;
      CLocale& operator=(const CLocale&) = delete;
    } inC;
    return job();
  });
}

}  // namespace app
