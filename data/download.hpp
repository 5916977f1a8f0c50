#ifndef KOLM_DATA_DOWNLOAD_HPP
#define KOLM_DATA_DOWNLOAD_HPP

// Functions that save the document at a URL into a local file: over HTTP,
// over FTP (anonymous, active mode) and through an external download
// program (wget, or the one "KOLM_WGET" names), run without a shell.

#include <ostream>
#include <string>

namespace kolm {
namespace web {

typedef bool (*download_func)(std::ostream& out, const std::string& url, const std::string& local, bool verbose);

// the bound on one whole download, retries included, unless told otherwise
inline unsigned int default_total_ms() { return 30000; }

// "http://" or "https://" URLs, as the refresh fetches them
bool http_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose);
bool http_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose,
               unsigned int total_ms);
// "ftp://host/path" on port 21
bool ftp_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose);
bool ftp_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose, unsigned int total_ms);
// an empty local name takes the last part of the URL
bool wget_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose);
bool wget_file(std::ostream& out, const std::string& url, const std::string& local, bool verbose,
               unsigned int total_ms);

}  // namespace web
}  // namespace kolm

#endif
