/*
 * Works out the texts and decisions of the image refresh from the arguments, with no state kept
 * between calls. local_file_name cuts a URL down and leaves the last step to url_file_name; the
 * wall-clock image_age_text converts to local time, then goes through the other overload and
 * ago_text. Text that does not parse gives false with the outputs cleared.
 */
#include "app/status_image.hpp"

#include <time.h>

#include <cstdio>
#include <sstream>

namespace kolm {

bool split_http_url(const std::string& url, std::string& host, std::string& path) {
  host.clear();
  path.clear();
  static const std::string s_http("http://");
  if (url.compare(0, s_http.size(), s_http) != 0) return false;
  std::string::size_type slash = url.find('/', s_http.size());
  if (slash == std::string::npos) return false;
  host = url.substr(s_http.size(), slash - s_http.size());
  path = url.substr(slash);
  return true;
}

std::string url_file_name(const std::string& path) {
  std::string::size_type p = path.find_last_of("/\\");
  if (p == std::string::npos) return path;
  return path.substr(p + 1);
}

std::string local_file_name(const std::string& url) {
  std::string rest = url;
  std::string::size_type scheme = rest.find("://");
  if (scheme != std::string::npos) {
    rest = rest.substr(scheme + 3);
    std::string::size_type slash = rest.find('/');
    rest = slash == std::string::npos ? std::string() : rest.substr(slash);
  }
  // The query goes before the name is taken, so that a "/" in it is no separator: "/a.png?u=/b"
  // gives "a.png".
  std::string::size_type end = rest.find_first_of("?#");
  if (end != std::string::npos) rest.resize(end);
  std::string name = url_file_name(rest);
  if (name.size() > local_name_max) name = name.substr(name.size() - local_name_max);
  return name;
}

std::string url_without_password(const std::string& url) {
  std::string::size_type scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  std::string::size_type host = scheme + 3;
  std::string::size_type end = url.find_first_of("/?#", host);
  if (end == std::string::npos) end = url.size();
  std::string::size_type at = url.rfind('@', end);
  if (at == std::string::npos || at < host) return url;
  return url.substr(0, host) + url.substr(at + 1);
}

bool period_from_text(const std::string& text, unsigned int& seconds) {
  seconds = 0;
  if (text.empty()) return false;
  // a stream reads "-5" as a huge unsigned number
  if (text.find('-') != std::string::npos) return false;
  std::istringstream in(text);
  unsigned long long v = 0;
  in >> v;
  if (in.fail()) return false;
  if (!in.eof()) {
    // something after the number, trailing blanks included
    if (in.peek() != std::char_traits<char>::eof()) return false;
  }
  // 4294967 x 1000 is 4294967000, which fits 32 bits; one second more would pass 4294967295.
  if (v > 4294967ULL) return false;
  seconds = static_cast<unsigned int>(v);
  return true;
}

std::string ago_text(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const int64_t minute = 60, hour = 60 * minute, day = 24 * hour;
  std::ostringstream s;
  if (seconds < minute) {
    s << seconds << " s ago";
  } else if (seconds < hour) {
    s << seconds / minute << " min ago";
  } else if (seconds < 2 * day) {
    s << seconds / hour << " h ago";
  } else {
    // Hours run up to 47, so this branch starts at 2 and the plural is right.
    s << seconds / day << " days ago";
  }
  return s.str();
}

std::string image_age_text(int hour, int minute, int second, int64_t seconds_ago) {
  char clock[16];
  // The remainders hold each field to two digits and a sign, at most 11 characters in all, so
  // clock has room.
  std::snprintf(clock, sizeof(clock), "%02d:%02d:%02d", hour % 100, minute % 100, second % 100);
  return std::string("image from ") + clock + ", " + ago_text(seconds_ago);
}

std::string image_age_text(int64_t fetched_wall_seconds, int64_t seconds_ago) {
  time_t t = time_t(fetched_wall_seconds);
  struct tm local = {};
  if (!localtime_r(&t, &local)) return "image from ?, " + ago_text(seconds_ago);
  return image_age_text(local.tm_hour, local.tm_min, local.tm_sec, seconds_ago);
}

std::string refresh_banner_text(const std::string& warning, const std::string& reason, const std::string& age) {
  std::string s = warning;
  if (!reason.empty()) s += ": " + reason;
  if (!age.empty()) s += "; " + age;
  return s;
}

float whole_image_height(float height, unsigned int ww, unsigned int wh, unsigned int w, unsigned int h) {
  // a window without a size: the camera would be infinite or NaN for good
  if (!ww || !wh) return height;
  float a = float(ww) / float(wh);
  float b = float(w) / float(h);
  // A 200 x 100 image in a 100 x 100 window has a = 1 and b = 2, so the height doubles.
  if (!(a >= b)) height = height * b / a;
  return height;
}

bool image_is_stale(unsigned int failed_in_row, int64_t micro_seconds_since_good, unsigned int period_ms) {
  if (failed_in_row >= stale_periods) return true;
  // Without a period there is no time limit to compare with; only the failures count.
  if (period_ms == 0) return false;
  // Widened before multiplying, since long periods in microseconds pass 32 bits; a 20000 ms period
  // gives a limit of 60000000.
  return micro_seconds_since_good >= int64_t(stale_periods) * int64_t(period_ms) * 1000;
}

}  // namespace kolm
