/*
 * Copies the old value before changing the variable, because setenv may invalidate getenv's
 * pointer; m_had tells an empty value from an unset one.
 */
#include "env_guard.hpp"

#include <cstdlib>

namespace pw::test {

env_guard::env_guard(const char* name, const char* value) : m_name(name) {
  const char* old = std::getenv(name);
  m_had = old != nullptr;
  if (old) m_old = old;
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

env_guard::~env_guard() {
  if (m_had) {
    ::setenv(m_name.c_str(), m_old.c_str(), 1);
  } else {
    ::unsetenv(m_name.c_str());
  }
}

}
