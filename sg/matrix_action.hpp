#ifndef KOLM_SG_MATRIX_ACTION_HPP
#define KOLM_SG_MATRIX_ACTION_HPP

// The common base of the traversals: the output stream for diagnostics, the
// window size, the traversal state with its saved stack, and the projection
// and model matrix stacks. An action is built for one traversal, on the
// caller's stack, and never shared.

#include <ostream>
#include <vector>

#include "core/mat4.hpp"
#include "sg/state.hpp"

namespace kolm {
namespace sg {

class action {
 public:
  explicit action(std::ostream& out) : m_out(&out) {}
  virtual ~action() {}
  action(const action&) = default;
  action& operator=(const action&) = default;

  std::ostream& out() const { return *m_out; }

 private:
  std::ostream* m_out;  // not owned
};

class win_action : public action {
 public:
  win_action(std::ostream& out, unsigned int ww, unsigned int wh) : action(out), m_ww(ww), m_wh(wh) {}
  ~win_action() override {}
  win_action(const win_action&) = default;
  win_action& operator=(const win_action&) = default;

  unsigned int ww() const { return m_ww; }
  unsigned int wh() const { return m_wh; }

 protected:
  unsigned int m_ww;
  unsigned int m_wh;
};

// Level cur() of both stacks is the matrix that nodes multiply into;
// current().proj and current().model are copies of those two levels,
// refreshed whenever the level changes. The stacks grow by five levels when
// full and never shrink during the traversal.
class matrix_action : public win_action, public states {
 public:
  matrix_action(std::ostream& out, unsigned int ww, unsigned int wh);
  ~matrix_action() override {}
  matrix_action(const matrix_action&) = default;
  matrix_action& operator=(const matrix_action&) = default;

  void push_matrices();
  // An unpaired pop (level already 0) changes nothing and writes the
  // diagnostic line "bad matrix_action end.".
  void pop_matrices();
  void push_state();
  // Without saved state: nothing changes, same diagnostic.
  void pop_state();

  int cur() const { return m_cur; }
  std::vector<mat4f>& projs() { return m_projs; }
  const std::vector<mat4f>& projs() const { return m_projs; }
  std::vector<mat4f>& models() { return m_models; }
  const std::vector<mat4f>& models() const { return m_models; }

  // level cur() of each stack
  mat4f& projection_matrix() { return m_projs[std::size_t(m_cur)]; }
  const mat4f& projection_matrix() const { return m_projs[std::size_t(m_cur)]; }
  mat4f& model_matrix() { return m_models[std::size_t(m_cur)]; }
  const mat4f& model_matrix() const { return m_models[std::size_t(m_cur)]; }

  // level cur() := level cur() x m, then copied into the current state
  void mul_proj(const mat4f& m) {
    m_projs[std::size_t(m_cur)].mul_mtx(m);
    m_current.proj = m_projs[std::size_t(m_cur)];
  }
  void mul_model(const mat4f& m) {
    m_models[std::size_t(m_cur)].mul_mtx(m);
    m_current.model = m_models[std::size_t(m_cur)];
  }
  // current().proj and current().model := level cur() of the stacks
  void update_current_matrices() {
    m_current.proj = m_projs[std::size_t(m_cur)];
    m_current.model = m_models[std::size_t(m_cur)];
  }

  // Takes over the whole traversal context of another action (current,
  // saved and picked states, both stacks and the level), so that a traversal
  // can start at the place in the scene where the other one stands.
  void copy_context(const matrix_action& from);

 protected:
  std::vector<mat4f> m_projs;
  std::vector<mat4f> m_models;
  int m_cur;
};

}  // namespace sg
}  // namespace kolm

#endif
