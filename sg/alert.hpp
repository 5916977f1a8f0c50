#ifndef KOLM_SG_ALERT_HPP
#define KOLM_SG_ALERT_HPP

// The warning interface that the viewer implements: widgets, callbacks and
// scene edit operations show one-line messages in the window through it.

#include <string>

namespace kolm {
namespace sg {

class alert {
 public:
  // Shows the text as a one-line message; warning tells a warning from a
  // plain notice.
  virtual void warn(const std::string& text, bool warning) = 0;
  virtual ~alert();

 protected:
  alert() {}
  alert(const alert&) = default;
  alert& operator=(const alert&) = default;
};

}  // namespace sg
}  // namespace kolm

#endif
