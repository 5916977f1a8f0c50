#ifndef PW_TEST_RECORDING_ALERT_HPP
#define PW_TEST_RECORDING_ALERT_HPP

// A warning interface that keeps every message it is given, with its warning
// flag, for tests of code that reports to the user through kolm::sg::alert.

#include <cstddef>
#include <string>
#include <vector>

#include "sg/alert.hpp"

namespace pw::test {

class recording_alert : public kolm::sg::alert {
 public:
  struct message {
    std::string text;
    bool warning;
  };

  void warn(const std::string& text, bool warning) override { messages.push_back({text, warning}); }

  // the texts alone, in order
  std::vector<std::string> texts() const {
    std::vector<std::string> v;
    for (const message& m : messages) v.push_back(m.text);
    return v;
  }
  bool all_warnings() const {
    for (const message& m : messages) {
      if (!m.warning) return false;
    }
    return true;
  }
  void clear() { messages.clear(); }

  std::vector<message> messages;
};

}  // namespace pw::test

#endif
