#pragma once
// The local wall clock: dates and seconds since 1970 read on the device's local clock.
//
// It starts at a given local moment (the machine's local time at launch, or `--now`) and then advances
// with the runtime's real time, so runs can be replayed and tests can start it anywhere.

#include <cstdint>
#include <string>

namespace tw {

/// A local calendar moment.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  /// Fraction of the second, 0 to 1.
  double fraction = 0.0;
  /// 0 = Sunday.
  int weekday = 4;
};

class WallClock {
 public:
  /// Local seconds since 1970-01-01 00:00:00 at the moment real time was 0.
  void setStart(double localEpochSeconds) { start_ = localEpochSeconds; }
  /// Called by the runtime each frame.
  void setRealTime(double realSeconds) { real_ = realSeconds; }

  /// Seconds (with fraction) from 1970-01-01 00:00:00 to now, both on the local clock.
  double localEpochSeconds() const { return start_ + real_; }
  LocalDateTime now() const { return toLocalDateTime(localEpochSeconds()); }

  /// The machine's local time now, as local epoch seconds (for the desktop's start value).
  static double systemLocalEpochSeconds();
  /// Parses "YYYY-MM-DDTHH:MM[:SS]" (or with a space); false when malformed.
  static bool parseIso(const std::string& text, double& localEpochSeconds);
  static LocalDateTime toLocalDateTime(double localEpochSeconds);
  static double fromLocalDateTime(const LocalDateTime& t);

 private:
  double start_ = 0.0;
  double real_ = 0.0;
};

}  // namespace tw
