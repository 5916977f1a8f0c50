/*
 * Keeps the matrix stacks and the saved states that let a traversal return to an earlier context.
 * Both stacks share one level and must keep the same size.
 */
#include "sg/matrix_action.hpp"

namespace kolm {
namespace sg {

namespace {
const std::size_t s_grow = 5;
}

matrix_action::matrix_action(std::ostream& out, unsigned int ww, unsigned int wh)
    : win_action(out, ww, wh), states(ww, wh), m_projs(s_grow), m_models(s_grow), m_cur(0) {
  m_projs[0].set_identity();
  m_models[0].set_identity();
  update_current_matrices();
}

void matrix_action::push_matrices() {
  // At level 4 of 5 the stacks grow to 10 before the level moves up. Growing can move the
  // matrices, so references taken earlier may dangle.
  if (std::size_t(m_cur) + 1 >= m_projs.size()) {
    m_projs.resize(m_projs.size() + s_grow);
    m_models.resize(m_models.size() + s_grow);
  }
  ++m_cur;
  std::size_t c = std::size_t(m_cur);
  m_projs[c] = m_projs[c - 1];
  m_models[c] = m_models[c - 1];
  update_current_matrices();
}

void matrix_action::pop_matrices() {
  if (m_cur <= 0) {
    out() << "kolm::sg::matrix_action::pop_matrices :"
          << " bad matrix_action end." << std::endl;
    return;
  }
  --m_cur;
  update_current_matrices();
}

void matrix_action::push_state() { m_saved.push_back(m_current); }

void matrix_action::pop_state() {
  if (m_saved.empty()) {
    out() << "kolm::sg::matrix_action::pop_state :"
          << " bad matrix_action end." << std::endl;
    return;
  }
  // This also restores the matrix copies in the state, so it should be paired with pop_matrices.
  m_current = m_saved.back();
  m_saved.pop_back();
}

void matrix_action::copy_context(const matrix_action& from) {
  if (&from == this) return;
  m_current = from.m_current;
  m_saved = from.m_saved;
  m_picked = from.m_picked;
  m_projs = from.m_projs;
  m_models = from.m_models;
  m_cur = from.m_cur;
}

}  // namespace sg
}  // namespace kolm
