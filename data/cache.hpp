#ifndef KOLM_DATA_CACHE_HPP
#define KOLM_DATA_CACHE_HPP

// Download caches: per URL the local file that a download produced, so that
// a URL is fetched once; the files go when the cache goes.

#include "data/download.hpp"

#include <map>
#include <ostream>
#include <string>

namespace kolm {
namespace file {

class cache {
 public:
  virtual ~cache() {}
  virtual bool fetch(const std::string& url, std::string& local) = 0;

 protected:
  cache() {}
};

class base_cache : public virtual cache {
 public:
  ~base_cache() override;
  bool fetch(const std::string& url, std::string& local) override;
  virtual bool fetch_file(const std::string& url, const std::string& local) = 0;

 public:
  base_cache(std::ostream& out, bool verbose, const std::string& dir, const std::string& suffix);
  base_cache(const base_cache&) = delete;
  base_cache& operator=(const base_cache&) = delete;

 public:
  std::ostream& out;
  bool verbose;
  std::map<std::string, std::string> fetched;
  std::string dir;
  std::string suffix;
};

}  // namespace file

namespace web {

class cache : public kolm::file::base_cache {
 public:
  // FTP first for "ftp:" URLs, then HTTP, then the download program
  static bool def_func(std::ostream& out, const std::string& url, const std::string& local, bool verbose);

 public:
  ~cache() override;
  bool fetch_file(const std::string& url, const std::string& local) override;

 public:
  cache(std::ostream& out, bool verbose, const std::string& dir, const std::string& suffix, download_func a_fetch_func);

 public:
  download_func fetch_func;
};

}  // namespace web
}  // namespace kolm

#endif
