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
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/val_func.hpp"
#include "core/valop.hpp"
#include "panels/expression_edit.hpp"
#include "panels/tarn/input_panel.hpp"
#include "panels/tarn/numeric.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"
#include "widgets/tarn/list.hpp"

namespace tarn {
namespace sg {

class edvalop : public input_panel<kolm::sg::node> {
 public:
  KOLM_CLASS_NAME("tarn::sg::edvalop")
  KOLM_CLASS_CAST(edvalop, kolm::sg::node)
  kolm::sg::node* copy() const override { return new edvalop(*this); }
  KOLM_CLASS_CLS()
  // the base forwards no event
  void event(kolm::sg::event_action& action) override;
  // 0.7 W x 0.5 H, its keypad and list W/2 x H/2
  void fit(float a_width, float a_height) override;
  ~edvalop() override;

  enum edit_type { calc = 0, math = 1, ntuple = 2 };

  // The codes of the editor's callbacks: a key, a panel's Ok or Cancel, or
  // a list item (the "chosen" codes, which carry the item).
  enum cbk_code {
    code_ok = 0,  // the owner's callbacks run instead
    code_clear = 1,
    code_undo = 2,
    code_back = 3,  // Cancel of the keypad or the list
    code_open_keypad = 4,
    code_number = 5,  // the keypad's Ok
    code_open_names = 6,
    code_name_chosen = 7,
    code_open_symbols = 8,
    code_symbol_chosen = 9,
    code_open_latin = 10,
    code_latin_chosen = 11,
    code_open_operators = 12,
    code_operator_chosen = 13,
    code_open_functions = 14,
    code_function_chosen = 15,
    code_negate = 16,
    code_keep_a = 17,
    code_keep_b = 18,
    code_on_a = 19,
    code_on_b = 20,
    code_on_all = 21,
    code_up = 22,
    code_top = 23,
    code_open_modes = 24,
    code_mode_chosen = 25,
    code_plus = 26,
    code_minus = 27,
    code_times = 28,
    code_divide = 29,
    code_parens = 30
  };
  // the children of panel_switch
  enum panel_child { main_panel = 0, keypad_panel = 1, list_panel = 2 };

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
    // the action of the code, without the bound on the tree
    int run_code();
    // the actions that show the keypad, a list or the main panel
    int open_panel();
    // the list closed, the leaf inserted at the cursor
    int insert(std::unique_ptr<kolm::valop> a_leaf);
    std::unique_ptr<kolm::valop> chosen_name() const;
    int open_functions();
    int choose_mode();
  };

  // the cursor's mark inside a saved tree
  static constexpr int cursor_tag = kolm::expression_edit::cursor_tag;
  // the most nodes a tree may have; an edit that would pass it is refused
  static constexpr std::size_t max_nodes = kolm::expression_edit::max_nodes;
  // the most saved states; the oldest goes first
  static constexpr std::size_t max_undo = kolm::expression_edit::max_undo;

  // before the constructors, which need its type
  static const auto& s_fields() {
    static const kolm::sg::field_table t(
        &edvalop::width, &edvalop::height, &edvalop::back_color, &edvalop::front_color, &edvalop::border_color,
        &edvalop::arm_color, &edvalop::text_width_factor, &edvalop::text_height_factor, &edvalop::numeric_width,
        &edvalop::numeric_height, &edvalop::list_width, &edvalop::list_height, &edvalop::list_visible_items,
        &edvalop::names, &edvalop::names_label, &edvalop::mode, &edvalop::show_mode);
    return t;
  }

  edvalop();
  // equal fields, copies of the owner's callbacks, a copy of the tree with
  // the cursor on its root, the same operand choice and shown panel; no
  // undo state, a new keypad and list
  edvalop(const edvalop& from);

  // Rebuilds the main panel, sets up the keypad and the list, and restores
  // the shown panel; clears no touched flag.
  void update_sg(std::ostream& a_out);

  // the tree being edited, its cursor and its saved states
  kolm::valop* root() const { return edit.root(); }
  kolm::valop* curop() const { return edit.cursor(); }
  const std::vector<std::unique_ptr<kolm::valop>>& undo_stack() const { return edit.undo_states(); }
  int on_operand() const { return edit.on_operand; }

  // editing primitives, on the tree at its cursor; each edit that changes
  // the tree marks the editor for rebuilding
  void undo_push() { edit.undo_push(); }
  // N (owned) takes the current node's place and becomes current
  void set_curop(kolm::valop* a_node) {
    const unsigned int r = edit.revision();
    edit.set_cursor_node(std::unique_ptr<kolm::valop>(a_node));
    touch_if_edited(r);
  }
  // null for the root or a node not in the tree
  kolm::valop* get_parent(const kolm::valop& a_node) const { return edit.parent_of(a_node); }
  // a new node, the negation of the node, or null
  kolm::valop* do_minus(const kolm::valop& a_node) const {
    return kolm::expression_edit::negation(a_node, minus_func).release();
  }
  bool do_binary_op(std::ostream& a_out, kolm::valop::e_type a_kind) {
    const unsigned int r = edit.revision();
    const bool done = edit.binary_op(a_out, a_kind);
    touch_if_edited(r);
    return done;
  }
  bool do_func(std::ostream& a_out, const kolm::ival_func& a_func) {
    const unsigned int r = edit.revision();
    const bool done = edit.apply(a_out, a_func);
    touch_if_edited(r);
    return done;
  }
  // L (owned) inserted at the cursor; deleted when refused
  bool insert_leaf(std::ostream& a_out, kolm::valop* a_leaf) {
    const unsigned int r = edit.revision();
    const bool done = edit.insert_leaf(a_out, std::unique_ptr<kolm::valop>(a_leaf));
    touch_if_edited(r);
    return done;
  }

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

  // cbks, the owner's: the Ok button gets copies at each rebuild
  // 0 the main panel, 1 the keypad, 2 the list
  kolm::sg::_switch panel_switch;
  numeric keypad;
  list choice_list;
  kolm::expression_edit edit;  // the tree, its cursor, undo states and operand choice
  kolm::val_funcs funcs;
  kolm::val_func_cfunc minus_func;
  unsigned int rows;
  unsigned int cols;

 private:
  edvalop& operator=(const edvalop&) = delete;
  void fill_funcs();
  void rebuild(std::ostream& a_out) override { update_sg(a_out); }
  kolm::sg::node& graph() override { return panel_switch; }
  // marks the editor for rebuilding
  void touch_sg() { width.touch(); }
  // marks the editor for rebuilding when the tree changed since the revision
  void touch_if_edited(unsigned int a_revision) {
    if (edit.revision() != a_revision) touch_sg();
  }

  void add_button(kolm::sg::separator& a_panel, std::ostream& a_out, const std::string& a_label, int a_code,
                  unsigned int a_row, unsigned int a_col);
  // the typeset tree, placed on the first row
  std::unique_ptr<kolm::sg::separator> create_result(std::ostream& a_out);
  // the result and the keys
  std::unique_ptr<kolm::sg::separator> create_main(std::ostream& a_out);
  void set_up_keypad(std::ostream& a_out);
  void set_up_list(std::ostream& a_out);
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
