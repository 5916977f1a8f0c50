#ifndef PW_TEST_PANELS_PANEL_PARTS_HPP
#define PW_TEST_PANELS_PANEL_PARTS_HPP

// Reading what an input panel built: its children are separators holding a
// matrix to the part's centre and the part (a key or the result line).
// Pressing a key here runs copies of its callbacks in order, as the viewer's
// works would after the key's release.

#include <string>
#include <vector>

#include "sg/cbk.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "widgets/base_button.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"

namespace pw::test {

struct panel_part {
  float x = 0, y = 0;                       // its centre
  tarn::sg::text* widget = nullptr;         // a key (text_button) or the result line (text)
  tarn::sg::text_button* button = nullptr;  // null for the result line
  std::string line() const {
    return widget && !widget->strings.values().empty() ? widget->strings.values()[0] : std::string();
  }
};

inline std::vector<panel_part> panel_parts(const kolm::sg::separator& sep) {
  std::vector<panel_part> parts;
  for (kolm::sg::node* n : sep.children()) {
    auto* s = dynamic_cast<kolm::sg::separator*>(n);
    if (!s || s->children().size() != 2) continue;
    auto* m = dynamic_cast<kolm::sg::matrix*>(s->children()[0]);
    panel_part p;
    p.widget = dynamic_cast<tarn::sg::text*>(s->children()[1]);
    p.button = dynamic_cast<tarn::sg::text_button*>(s->children()[1]);
    if (!m || !p.widget) continue;
    p.x = m->mtx.value()[12];
    p.y = m->mtx.value()[13];
    parts.push_back(p);
  }
  return parts;
}

// The first key whose line is the label, or null.
inline tarn::sg::text_button* key_of(const kolm::sg::separator& sep, const std::string& label) {
  for (const panel_part& p : panel_parts(sep))
    if (p.button && p.line() == label) return p.button;
  return nullptr;
}

// Runs a copy of each callback of the list, in order; the sum of their results.
inline int run_copies(const kolm::sg::cbks& list) {
  int r = 0;
  std::vector<kolm::sg::cbk*> copies;
  for (const kolm::sg::cbk* c : list.callbacks()) copies.push_back(c->copy());
  for (kolm::sg::cbk* c : copies) {
    r += c->action();
    delete c;
  }
  return r;
}

}  // namespace pw::test

#include <ostream>

#include "support/recording_render.hpp"

namespace pw::test {

// One traversal that draws nothing: a touched panel rebuilds.
inline void traverse(kolm::sg::node& n, std::ostream& out) {
  recording_render r(out, 100, 100);
  n.render(r);
}

// A callback that counts its runs (copies share the counter) and answers
// its result.
class counting_cbk : public kolm::sg::cbk {
 public:
  explicit counting_cbk(int* runs, int result = 1) : m_runs(runs), m_result(result) {}
  int action() override {
    ++*m_runs;
    return m_result;
  }
  kolm::sg::cbk* copy() const override { return new counting_cbk(*this); }

 private:
  int* m_runs;
  int m_result;
};

}  // namespace pw::test

#endif
