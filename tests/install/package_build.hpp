#ifndef PW_TEST_INSTALL_PACKAGE_BUILD_HPP
#define PW_TEST_INSTALL_PACKAGE_BUILD_HPP

// The Release build that the package is made from (./make.sh package,
// build/package), for the tests of the installed program and of the .deb.
// ./make.sh test names it in PAGEWATCH_PACKAGE_BUILD_DIR and then it must be
// there; otherwise the source tree's build/package is taken when present and
// the tests are skipped when it is not.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/server_process.hpp"

namespace pw::test {

// the fonts the program reads, installed as links to the system's files
struct font_link {
  const char* name;
  const char* system_file;
};
inline const std::vector<font_link>& font_links() {
  static const std::vector<font_link> s_v{
      {"arialbd.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
      {"stixgeneral.otf", "/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf"}};
  return s_v;
}

// the build folder, "" when the tests are to be skipped; a required but
// missing build is a failure of the calling test
inline std::string package_build_dir() {
  const char* named = std::getenv("PAGEWATCH_PACKAGE_BUILD_DIR");
  if (named && *named) {
    EXPECT_TRUE(exists(std::string(named) + "/bin/pagewatch")) << named << ": no Release build (./make.sh package)";
    return named;
  }
  std::string dir = std::string(std::getenv("PAGEWATCH_SOURCE_DIR")) + "/build/package";
  return exists(dir + "/bin/pagewatch") ? dir : "";
}

#define PW_PACKAGE_BUILD_OR_SKIP(dir)                    \
  const std::string dir = pw::test::package_build_dir(); \
  if (HasFailure()) return;                              \
  if (dir.empty()) GTEST_SKIP() << "no package build: ./make.sh package makes build/package"

// A command run to its end (no shell): exit code (-1 killed or too slow) and
// what it wrote to standard output and error. The program is path, else
// argv[0].
struct command_result {
  int code = -1;
  std::string output;
};
inline command_result run_command(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                                  int timeout_ms = 120000, const std::string& path = "") {
  command_result r;
  server_process p(true);
  if (!p.make_folder("command") || !p.spawn(path.empty() ? argv[0] : path, argv, env)) return r;
  r.code = p.wait_exit(timeout_ms);
  if (r.code == -1) p.stop();
  r.output = p.read("stderr.log");
  return r;
}

}

#endif
