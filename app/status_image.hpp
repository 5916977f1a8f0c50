#ifndef KOLM_APP_STATUS_IMAGE_HPP
#define KOLM_APP_STATUS_IMAGE_HPP

// The texts of the status-image refresh: its URL split into host and path,
// the local file name a path gives, and the period the user typed.

#include <string>

namespace kolm {

// "http://" + host + path, the path from the first "/" after the host on;
// false when the URL does not begin so or holds no such "/"
bool split_http_url(const std::string& url, std::string& host, std::string& path);

// the part of the path after its last "/" or "\", the whole path without one
std::string url_file_name(const std::string& path);

// One unsigned decimal number, leading blanks allowed, nothing after it.
// A minus sign, or more seconds than 32 bits of milliseconds hold, is
// refused as well. 0 stays 0: the caller gives it its meaning.
bool period_from_text(const std::string& text, unsigned int& seconds);

}  // namespace kolm

#endif
