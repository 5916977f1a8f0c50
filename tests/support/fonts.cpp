/*
 * Saves TARN_FONT_PATH, changes it and restores it on destruction. Without PAGEWATCH_RES_DIR,
 * build_fonts passes null on, so the variable is unset and ok() is false.
 */
#include "support/fonts.hpp"

#include <cstdlib>

namespace pw::test {

font_path::font_path(const char* value) {
  const char* old = std::getenv("TARN_FONT_PATH");
  m_had = old != nullptr;
  if (old) m_old = old;
  if (value) {
    setenv("TARN_FONT_PATH", value, 1);
  } else {
    unsetenv("TARN_FONT_PATH");
  }
}

font_path::~font_path() {
  if (m_had) {
    setenv("TARN_FONT_PATH", m_old.c_str(), 1);
  } else {
    unsetenv("TARN_FONT_PATH");
  }
}

build_fonts::build_fonts()
    : font_path(std::getenv("PAGEWATCH_RES_DIR")), m_ok(std::getenv("PAGEWATCH_RES_DIR") != nullptr) {}

}
