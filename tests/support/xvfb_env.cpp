#include "xvfb_env.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace pw::test {

std::string use_fixture_display() {
  const char* dir = std::getenv("PAGEWATCH_XVFB_DIR");
  if (!dir || !*dir) return "";
  std::ifstream in(std::string(dir) + "/display");
  std::string display;
  if (!(in >> display)) return "";
  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("XAUTHORITY", (std::string(dir) + "/auth").c_str(), 1);
  return display;
}

temp_dir::temp_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pagewatch-test-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  m_path = buf.data();
}

temp_dir::~temp_dir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

}
