/*
 * Converts between calendar fields and seconds since 1970 with integer day arithmetic. The system
 * reading and parsed text both fill a LocalDateTime and pass through fromLocalDateTime;
 * toLocalDateTime goes the other way. Each day counts as 86400 seconds, so no time zone or
 * daylight-saving shift enters the conversions; only the system reading asks the C library for
 * local time.
 */
#include "platform/services/wall_clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace tw {
namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March, which puts the leap day last: 1970-01-01 becomes year 1969, day 306, and
  // the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Rounds down for negative days too, which keeps doe within 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

double WallClock::systemLocalEpochSeconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return fromLocalDateTime(t);
}

bool WallClock::parseIso(const std::string& text, double& out) {
  LocalDateTime t;
  char sep = 0;
  int used = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &t.year, &t.month, &t.day, &sep, &t.hour,
                      &t.minute, &used);
  if (n < 6 || (sep != 'T' && sep != ' ')) return false;
  // `used` marks where the minutes ended; anything left must be exactly the seconds part, so
  // trailing text is rejected and `out` stays untouched.
  std::string rest = text.substr(static_cast<size_t>(used));
  if (!rest.empty()) {
    int more = 0;
    if (std::sscanf(rest.c_str(), ":%2d%n", &t.second, &more) != 1 ||
        static_cast<size_t>(more) != rest.size())
      return false;
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0)
    return false;
  out = fromLocalDateTime(t);
  return true;
}

LocalDateTime WallClock::toLocalDateTime(double seconds) {
  const double whole = std::floor(seconds);
  const int64_t s = static_cast<int64_t>(whole);
  // Plain division would round toward zero: s = -1 must give day -1 with rem 86399, which is
  // 1969-12-31 23:59:59.
  int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
  int64_t rem = s - days * 86400;
  LocalDateTime t;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem % 3600 / 60);
  t.second = static_cast<int>(rem % 60);
  t.fraction = seconds - whole;
  // Adding 11 keeps the sum positive when days is negative: day 0 gives 4, day -1 gives 3.
  t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return t;
}

double WallClock::fromLocalDateTime(const LocalDateTime& t) {
  const int64_t days = daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
  return static_cast<double>(days * 86400 + t.hour * 3600 + t.minute * 60 + t.second) + t.fraction;
}

}  // namespace tw
