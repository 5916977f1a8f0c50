#ifndef PW_TEST_ENV_GUARD_HPP
#define PW_TEST_ENV_GUARD_HPP

// An environment variable set (or, with null, unset) for one scope, and what
// it was put back at its end.
//
//   pw::test::env_guard proxy("https_proxy", nullptr);

#include <string>

namespace pw::test {

class env_guard {
 public:
  env_guard(const char* name, const char* value);
  ~env_guard();
  env_guard(const env_guard&) = delete;
  env_guard& operator=(const env_guard&) = delete;

 private:
  std::string m_name;
  std::string m_old;
  bool m_had = false;
};

}

#endif
