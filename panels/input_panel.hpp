#ifndef KOLM_PANELS_INPUT_PANEL_HPP
#define KOLM_PANELS_INPUT_PANEL_HPP

// What every input panel does alike: its Ok key runs copies of the owner's
// callbacks taken at the panel's last rebuild, its result line shows the end
// of the value, the part a user is typing at, and it fits itself to the
// window it is shown in.

#include <cstddef>
#include <string>

#include "sg/cbk.hpp"

namespace kolm {
namespace sg {

// The most characters a result line shows: a longer value shows "..." and
// its end, so the line's text, and what fitting it costs, stay small
// whatever the value's length.
inline std::size_t result_line_max() { return 32; }

// The text a result line shows for the value: the value itself when short
// enough, else "..." followed by its end, cut at the start of a UTF-8
// character, result_line_max() bytes in all.
std::string result_line_text(const std::string& a_value);

// Appends a copy of each callback of from to to, in order.
void append_copies(const cbks& a_from, cbks& a_to);

// A panel the viewer sizes for its window: given the window's width and
// height, the panel takes its share of them.
class panel_fit {
 public:
  virtual void fit(float a_width, float a_height) = 0;
  virtual ~panel_fit() {}

 protected:
  panel_fit() = default;
  panel_fit(const panel_fit&) = default;
  panel_fit& operator=(const panel_fit&) = default;
};

}  // namespace sg
}  // namespace kolm

#endif
