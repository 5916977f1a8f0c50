#include "app/status_image.hpp"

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
  if (v > 4294967ULL) return false;
  seconds = static_cast<unsigned int>(v);
  return true;
}

}  // namespace kolm
