/*
 * Takes the display name from the folder in PAGEWATCH_XVFB_DIR; DISPLAY and XAUTHORITY are
 * overwritten only once a name was read.
 */
#include "xvfb_env.hpp"

#include <cstdlib>
#include <fstream>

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

}
