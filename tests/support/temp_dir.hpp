#ifndef PW_TEST_TEMP_DIR_HPP
#define PW_TEST_TEMP_DIR_HPP

// The one private folder helper of the tests, the benchmarks and the core
// tests (which link nothing but kolm, hence all here in the header): a
// folder of its own, made with mkdtemp under base (TMPDIR, else /tmp, when
// empty) as pagewatch-<name>-XXXXXX, removed with its content when the object
// goes. A folder that cannot be made throws: a test never writes elsewhere.
//
//   pw::test::temp_dir dir;
//   dir.write("a.xml", "<s/>");
//   parse(dir.file("a.xml"));

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace pw::test {

class temp_dir {
 public:
  explicit temp_dir(const std::string& name = "test", const std::string& base = "") {
    std::string head = base;
    if (head.empty()) {
      const char* env = std::getenv("TMPDIR");
      head = env && *env ? env : "/tmp";
    }
    std::string tmpl = head + "/pagewatch-" + name + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
    m_path = buf.data();
  }
  ~temp_dir() {
    // a test may have taken the folder's own rights away
    ::chmod(m_path.c_str(), 0700);
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

  // name relative to the folder; the bytes replace the file. False when it
  // cannot be written
  bool write(const std::string& name, const std::string& bytes) const {
    std::FILE* f = std::fopen(file(name).c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
  }
  bool mkdir(const std::string& name) const { return ::mkdir(file(name).c_str(), 0700) == 0; }

 private:
  std::string m_path;
};

}

#endif
