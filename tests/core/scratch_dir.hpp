/*
 * Ties the directory's life to the object: the constructor makes it, the helpers take names
 * relative to it, and the destructor walks the tree to delete it.
 */
#ifndef KOLM_TESTS_CORE_SCRATCH_DIR_HPP
#define KOLM_TESTS_CORE_SCRATCH_DIR_HPP

// A private directory under /tmp for one test, removed with its content.

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kolm_test {

class scratch_dir {
 public:
  // A failed mkdtemp leaves m_dir empty, and the destructor then has nothing to remove.
  scratch_dir() {
    char tmpl[] = "/tmp/kolm_core_test_XXXXXX";
    if (::mkdtemp(tmpl)) m_dir = tmpl;
  }
  ~scratch_dir() {
    // The mode is reset first so that a directory a test has locked can still be walked. FTW_DEPTH
    // visits content before its directory, and FTW_PHYS keeps the walk from following links.
    if (m_dir.empty()) return;
    ::chmod(m_dir.c_str(), 0700);
    ::nftw(m_dir.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS);
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::string& dir() const { return m_dir; }
  std::string path(const std::string& rel) const { return m_dir + "/" + rel; }

  bool write(const std::string& rel, const std::string& content) const {
    std::FILE* f = std::fopen(path(rel).c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    return std::fclose(f) == 0 && ok;
  }
  bool touch(const std::string& rel) const { return write(rel, std::string()); }
  bool mkdir(const std::string& rel) const { return ::mkdir(path(rel).c_str(), 0700) == 0; }

 private:
  // Returning 0 keeps nftw going after a failed removal.
  static int remove_one(const char* p, const struct stat*, int, struct FTW*) {
    std::remove(p);
    return 0;
  }
  std::string m_dir;
};

}  // namespace kolm_test

#endif
