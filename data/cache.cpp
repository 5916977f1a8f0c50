/*
 * Maps each URL to a local file. base_cache answers from its map when it can; otherwise it creates
 * a temporary file, has the virtual fetch_file fill it and records the name only on success.
 * web::cache supplies fetch_file through a download function pointer, a role def_func can fill.
 * The recorded files are removed with the cache, so a name handed out must not outlive it.
 */
#include "data/cache.hpp"

#include "core/strings.hpp"
#include "core/tmpname.hpp"

#include <cstdio>

namespace kolm {
namespace file {

base_cache::base_cache(std::ostream& a_out, bool a_verbose, const std::string& a_dir, const std::string& a_suffix)
    : out(a_out), verbose(a_verbose), dir(a_dir), suffix(a_suffix) {}

base_cache::~base_cache() {
  for (const auto& entry : fetched) std::remove(entry.second.c_str());
  fetched.clear();
}

bool base_cache::fetch(const std::string& url, std::string& local) {
  const char prefix[] = "kolm::file::base_cache::fetch :";
  auto it = fetched.find(url);
  if (it != fetched.end()) {
    // Opening is the test that the recorded file still exists and can be read.
    if (FILE* f = std::fopen(it->second.c_str(), "rb")) {
      std::fclose(f);
      local = it->second;
      return true;
    }
    out << prefix << " WARNING : for " << sout(url) << ", file in the map no more here. We fetch again the file."
        << std::endl;
    // Dropped before the new download, so that a failure below leaves no entry for a missing file.
    fetched.erase(it);
  }

  // the temporary name is glued to its directory as given: the directory
  // needs its own separator ("" and "." are handled by the naming itself)
  std::string head = dir;
  if (!head.empty() && head != "." && head.back() != '/' && head.back() != '\\') head += '/';
  // created here, exclusively, so that no one else can plant the name
  std::string name;
  if (!create_tmpfile(head, "kolm_base_cache_", suffix, name)) {
    out << prefix << " can't get a tmpname." << std::endl;
    local.clear();
    return false;
  }
  if (!fetch_file(url, name)) {
    out << prefix << " failed to fetch " << sout(url) << std::endl;
    // The name is not in the map yet, so the destructor would never remove this file.
    std::remove(name.c_str());
    local.clear();
    return false;
  }
  fetched[url] = name;
  local = name;
  return true;
}

}  // namespace file

namespace web {

bool cache::def_func(std::ostream& out, const std::string& url, const std::string& local, bool verbose) {
  // A failed FTP attempt falls through to the other two; each attempt starts its own default time
  // bound.
  if (url.compare(0, 4, "ftp:") == 0 && ftp_file(out, url, local, verbose)) return true;
  if (http_file(out, url, local, verbose)) return true;
  return wget_file(out, url, local, verbose);
}

cache::cache(std::ostream& a_out, bool a_verbose, const std::string& a_dir, const std::string& a_suffix,
             download_func a_fetch_func)
    : kolm::file::base_cache(a_out, a_verbose, a_dir, a_suffix), fetch_func(a_fetch_func) {}

cache::~cache() {}

bool cache::fetch_file(const std::string& url, const std::string& local) {
  if (!fetch_func) return false;
  return fetch_func(out, url, local, verbose);
}

}  // namespace web
}  // namespace kolm
