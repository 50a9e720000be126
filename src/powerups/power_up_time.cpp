// Use times as ISO 8601 UTC text.
#include "powerups/power_up_time.h"

#include <cctype>
#include <chrono>
#include <cstdio>

namespace power_up_time {

std::string Format(host::UtcTime t) {
  using namespace std::chrono;
  // floor rounds towards the past even before 1970, so secs - day stays within 0 to 86399 and no
  // field prints negative.
  const auto secs = floor<seconds>(t);
  const auto day = floor<days>(secs);
  const year_month_day ymd{day};
  const hh_mm_ss hms{secs - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), int(hms.hours().count()),
                int(hms.minutes().count()), int(hms.seconds().count()));
  return buf;
}

namespace {

// Reads exactly `n` digits at `pos`.
bool Digits(std::string_view s, size_t& pos, size_t n, int& out) {
  // On failure pos stays put, but out may hold a partial number; Parse gives up at the first
  // failure and never reads it.
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = s[pos + i];
    // isdigit is undefined for a negative char, hence the cast.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = out * 10 + (c - '0');
  }
  pos += n;
  return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<host::UtcTime> Parse(std::string_view s) {
  using namespace std::chrono;
  size_t p = 0;
  int y, mo, d, h, mi, se;
  // The steps run left to right and stop at the first mismatch, so the uninitialised ints are read
  // only once all six are filled.
  if (!Digits(s, p, 4, y) || !Expect(s, p, '-') || !Digits(s, p, 2, mo) || !Expect(s, p, '-') ||
      !Digits(s, p, 2, d) || !Expect(s, p, 'T') || !Digits(s, p, 2, h) || !Expect(s, p, ':') ||
      !Digits(s, p, 2, mi) || !Expect(s, p, ':') || !Digits(s, p, 2, se))
    return std::nullopt;
  int ms = 0;
  if (p < s.size() && s[p] == '.') {
    ++p;
    const size_t start = p;
    // Each digit weighs a tenth of the one before: ".25" gives 200 + 50 = 250 ms. After three
    // digits scale is 0, so ".1239" gives 123.
    int scale = 100;
    while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
      ms += (s[p] - '0') * scale;
      scale /= 10;
      ++p;
    }
    if (p == start) return std::nullopt;
  }
  if (!Expect(s, p, 'Z') || p != s.size()) return std::nullopt;
  const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
  // Digits takes no sign, so only upper bounds need testing; ok() refuses dates such as 30
  // February.
  if (!ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
  return host::UtcTime{sys_days{ymd} + hours{h} + minutes{mi} + seconds{se} + milliseconds{ms}};
}

}  // namespace power_up_time
