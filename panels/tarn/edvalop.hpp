#ifndef TARN_PANELS_EDVALOP_HPP
#define TARN_PANELS_EDVALOP_HPP

// The expression editor: a typeset formula over a grid of buttons that build
// an expression tree at a cursor (insert numbers, names, symbols and letters,
// apply operators and one-argument functions, move the cursor, undo, clear).
// Numbers are typed on an inner keypad and functions, symbols and extra
// operators are picked from an inner list; a switch shows the main panel,
// the keypad or the list. The owner's result is the tree itself, root.
//
// Every button callback refers to the editor, not to its button: the
// editor rebuilds its buttons whenever it changed, while copies of their
// callbacks may still wait in the work queue. The tree stays small enough to
// typeset on every rebuild: an edit that would grow it past max_nodes is
// refused, and the undo stack keeps the newest max_undo states.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/val_func.hpp"
#include "core/valop.hpp"
#include "panels/tarn/numeric.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"
#include "widgets/tarn/list.hpp"

namespace tarn {
namespace sg {

class edvalop : public kolm::sg::node {
 public:
  KOLM_CLASS_NAME("tarn::sg::edvalop")
  KOLM_CLASS_CAST(edvalop, kolm::sg::node)
  kolm::sg::node* copy() const override { return new edvalop(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  void search(kolm::sg::search_action& action) override;
  void event(kolm::sg::event_action& action) override;
  ~edvalop() override;

  enum edit_type { calc = 0, math = 1, ntuple = 2 };

  // The callback of every button of the editor, of its keypad's Ok and
  // Cancel and of its list's items, chosen by its code.
  class _cbk : public kolm::sg::ecbk {
   public:
    _cbk(edvalop& a_editor, std::ostream& a_out, int a_code)
        : kolm::sg::ecbk(a_code), editor(&a_editor), out(&a_out), kind(kolm::valop::number_leaf), function(nullptr) {}
    ~_cbk() override {}
    _cbk(const _cbk&) = default;
    // 1 to redraw, 0 otherwise
    int action() override;
    kolm::sg::cbk* copy() const override { return new _cbk(*this); }

    static const std::string& s_ntuple();

    edvalop* editor;  // not owned
    std::ostream* out;
    kolm::valop::e_type kind;
    std::string text;
    kolm::ival_func* function;  // not owned: an entry of the editor's table

   private:
    _cbk& operator=(const _cbk&) = delete;
  };

  // the cursor's mark inside a saved tree
  static constexpr int cursor_tag = 9999;
  // the most nodes a tree may have; an edit that would pass it is refused
  static constexpr std::size_t max_nodes = 64;
  // the most saved states; the oldest goes first
  static constexpr std::size_t max_undo = 100;

  edvalop();
  // equal fields, copies of the owner's callbacks, a copy of the tree with
  // the cursor on its root, the same operand choice and shown panel; no
  // undo state, a new keypad and list
  edvalop(const edvalop& from);

  // Rebuilds the main panel, sets up the keypad and the list, and restores
  // the shown panel; clears no touched flag.
  void update_sg(std::ostream& a_out);

  // editing primitives, on root and curop
  void undo_push();
  // N (owned) takes the current node's place and becomes current
  void set_curop(kolm::valop* a_node);
  // null for the root or a node not in the tree
  kolm::valop* get_parent(const kolm::valop& a_node) const;
  // a new node, the negation of the node, or null
  kolm::valop* do_minus(const kolm::valop& a_node) const;
  bool do_binary_op(std::ostream& a_out, kolm::valop::e_type a_kind);
  bool do_func(std::ostream& a_out, const kolm::ival_func& a_func);
  // L (owned) inserted at the cursor; deleted when refused
  bool insert_leaf(std::ostream& a_out, kolm::valop* a_leaf);

  kolm::sg::sf<float> width;
  kolm::sg::sf<float> height;
  kolm::sg::sf_vec<kolm::colorf, float> back_color;
  kolm::sg::sf_vec<kolm::colorf, float> front_color;
  kolm::sg::sf_vec<kolm::colorf, float> border_color;
  kolm::sg::sf_vec<kolm::colorf, float> arm_color;
  kolm::sg::sf<float> text_width_factor;
  kolm::sg::sf<float> text_height_factor;
  kolm::sg::sf<float> numeric_width;
  kolm::sg::sf<float> numeric_height;
  kolm::sg::sf<float> list_width;
  kolm::sg::sf<float> list_height;
  kolm::sg::sf<unsigned int> list_visible_items;
  kolm::sg::mf_string names;  // column names offered in ntuple mode
  kolm::sg::sf_string names_label;
  kolm::sg::sf_enum<edit_type> mode;
  kolm::sg::sf<bool> show_mode;

  kolm::sg::sf<float> list_arrow_width;  // not registered: no rebuild of its own

  kolm::sg::cbks cbks;  // the owner's; the Ok button gets copies at each rebuild
  // 0 the main panel, 1 the keypad, 2 the list
  kolm::sg::_switch panel_switch;
  numeric keypad;
  list choice_list;
  kolm::valop* root;                     // owned
  kolm::valop* curop;                    // a node of the tree under root
  std::vector<kolm::valop*> undo_stack;  // owned, newest last
  int on_operand;                        // 0 all, 1 operand A, 2 operand B
  kolm::val_funcs funcs;
  kolm::val_func_cfunc minus_func;
  unsigned int rows;
  unsigned int cols;

 private:
  edvalop& operator=(const edvalop&) = delete;
  void add_fields();
  void fill_funcs();
  void update_if_touched(std::ostream& a_out) {
    if (!touched()) return;
    update_sg(a_out);
    reset_touched();
  }
  // marks the editor for rebuilding
  void touch_sg() { width.touch(); }
  void add_button(kolm::sg::separator& a_panel, std::ostream& a_out, const std::string& a_label, int a_code,
                  unsigned int a_row, unsigned int a_col);
  kolm::sg::separator* create_result(std::ostream& a_out);
  // the list filled with the labels, each item a callback of the code
  int fill_list(std::ostream& a_out, const std::vector<std::string>& a_labels, int a_code,
                const std::vector<kolm::valop::e_type>* a_kinds, const std::vector<kolm::ival_func*>* a_funcs);
  // the one operand slot that an edit on an operand works on, or null
  kolm::valop** operand_slot();

  friend class _cbk;
};

}  // namespace sg
}  // namespace tarn

#endif
