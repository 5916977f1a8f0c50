#ifndef KOLM_APP_STATUS_IMAGE_HPP
#define KOLM_APP_STATUS_IMAGE_HPP

// The texts and rules of the status-image refresh that need no window: its
// URL split into host and path, the local file name a URL gives, the period
// the user typed, the banner of a failed refresh, the age of the shown image,
// the camera that shows it whole and when that image counts as stale.

#include <cstdint>
#include <string>

namespace kolm {

// "http://" + host + path, the path from the first "/" after the host on;
// false when the URL does not begin so or holds no such "/"
bool split_http_url(const std::string& url, std::string& host, std::string& path);

// the part of the path after its last "/" or "\", the whole path without one
std::string url_file_name(const std::string& path);

// The longest local name taken from a URL: a file name is limited to 255
// bytes, and the temporary name adds its own head to it.
constexpr std::size_t local_name_max = 64;

// The file name of the URL's path (after the scheme and host; query and
// fragment left out), cut to its last local_name_max bytes so that the
// extension stays.
std::string local_file_name(const std::string& url);

// The URL with any "user:password@" before the host taken out, for what the
// window and the output show.
std::string url_without_password(const std::string& url);

// One unsigned decimal number, leading blanks allowed, nothing after it.
// A minus sign, or more seconds than 32 bits of milliseconds hold, is
// refused as well. 0 stays 0: the caller gives it its meaning.
bool period_from_text(const std::string& text, unsigned int& seconds);

// How long ago, in words: "12 s ago", "4 min ago", "3 h ago", "2 days ago".
std::string ago_text(int64_t seconds);

// "image from 12:03:05, 4 min ago": the local time of day the shown image
// was fetched and how long ago that was.
std::string image_age_text(int hour, int minute, int second, int64_t seconds_ago);
// the same for a time of the wall clock (seconds since 1970), in local time
std::string image_age_text(int64_t fetched_wall_seconds, int64_t seconds_ago);

// The banner of a failed refresh: the warning, ": " and the reason when
// there is one, then "; " and the age when the image is known.
std::string refresh_banner_text(const std::string& warning, const std::string& reason, const std::string& age);

// The height of the 2D camera that shows a w x h image whole in a ww x wh
// window, height being the one that shows all its rows: more when the
// window is narrower than the image, height itself for a window without a
// size yet (no aspect to fit).
float whole_image_height(float height, unsigned int ww, unsigned int wh, unsigned int w, unsigned int h);

// After this many failed periods in a row, or this many periods without a
// good image, the shown image is marked stale.
constexpr unsigned int stale_periods = 3;

// true when the shown image no longer passes for a current one
bool image_is_stale(unsigned int failed_in_row, int64_t micro_seconds_since_good, unsigned int period_ms);

}  // namespace kolm

#endif
