#include "panels/input_panel.hpp"

namespace kolm {
namespace sg {

std::string result_line_text(const std::string& a_value) {
  const std::size_t max = result_line_max();
  if (a_value.size() <= max) return a_value;
  static const std::string dots("...");
  std::size_t start = a_value.size() - (max - dots.size());
  // not inside a character: skip its continuation bytes
  while (start < a_value.size() && (static_cast<unsigned char>(a_value[start]) & 0xC0) == 0x80) ++start;
  return dots + a_value.substr(start);
}

void append_copies(const cbks& a_from, cbks& a_to) {
  for (const cbk* c : a_from.callbacks()) a_to.add(c->copy());
}

}  // namespace sg
}  // namespace kolm
