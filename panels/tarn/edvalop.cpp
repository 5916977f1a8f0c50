/*
 * Keeps an expression tree and the panels that edit it in step. update_sg typesets the tree, puts
 * the keys below it and hangs the main panel, the keypad and the list under panel_switch. A key
 * press runs _cbk::action, where run_code changes the tree through edit or hands over to
 * open_panel, and the size of the tree is checked afterwards. Actions just mark the editor as
 * touched; a later traversal, such as event, does the rebuild, so no button is replaced while an
 * action is still running.
 */
#include "panels/tarn/edvalop.hpp"

#include <cmath>

#include "core/mat4.hpp"
#include "core/strings.hpp"
#include "core/vec.hpp"
#include "panels/input_panel.hpp"
#include "panels/symbols.hpp"
#include "panels/tarn/panel_keys.hpp"
#include "panels/tarn/valop2sg.hpp"
#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/event_action.hpp"
#include "sg/matrix.hpp"
#include "sg/noderef.hpp"
#include "sg/normal.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/text_enums.hpp"
#include "widgets/base_button.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

namespace {

using kolm::valop;

const char* s_action() { return "edvalop::_cbk::action :"; }

// The mode names serve three times: as the label of the mode key, as the items of the mode list
// and as the texts choose_mode compares with. Sharing one string keeps the three equal.
const std::string& s_calc() {
  static const std::string s("calc");
  return s;
}
const std::string& s_math() {
  static const std::string s("math");
  return s;
}

}  // namespace

const std::string& edvalop::_cbk::s_ntuple() {
  static const std::string s("ntuple");
  return s;
}

// The panel is not built here: the constructor leaves panel_switch without children, and the first
// rebuild adds them. The rows and cols given here match calc mode, and update_sg sets both again.
edvalop::edvalop()
    : numeric_width(1.0f),
      numeric_height(1.0f),
      list_width(1.0f),
      list_height(1.0f),
      list_visible_items(5),
      names_label("xyz..."),
      mode(calc),
      show_mode(true),
      list_arrow_width(0.2f),
      minus_func("-", kolm_minus, kolm::in_domain_all),
      rows(5),
      cols(5) {
  s_fields().add_to(*this);
  fill_funcs();
  panel_switch.which = main_panel;
}

// The function table is emptied and refilled with copies of the source's entries, so that the two
// editors share no function object. Of the switch, just the number of the shown child is taken
// over; the children are built by the copy's own rebuild.
edvalop::edvalop(const edvalop& from)
    : input_panel(from),
      list_arrow_width(from.list_arrow_width),
      edit(from.edit),
      minus_func(from.minus_func),
      rows(from.rows),
      cols(from.cols) {
  s_fields().add_copies(*this, from);
  funcs.clear();
  for (const kolm::ival_func* f : from.funcs.funcs()) funcs.add(f->copy());
  panel_switch.which = from.panel_switch.which.value();
}

// the switch's references go before the keypad and the list
edvalop::~edvalop() { panel_switch.clear(); }

// Cuts the function table down to the listed names, in the listed order, which is also the order
// of the items in the function list. A name the table lacks is skipped.
void edvalop::fill_funcs() {
  static const char* const names_of[] = {"",     "sqrt", "exp",  "log",  "log10", "cos",  "sin", "tan",
                                         "acos", "asin", "atan", "cosh", "sinh",  "tanh", "fabs"};
  // The copies must be made before the clear below, because find hands out pointers to the table's
  // own entries.
  std::vector<kolm::ival_func*> own;
  for (const char* n : names_of) {
    if (const kolm::ival_func* f = funcs.find(n)) own.push_back(f->copy());
  }
  funcs.clear();
  for (kolm::ival_func* f : own) funcs.add(f);
}

// traversals ////////////////////////////////////////////////////////////////

void edvalop::event(kolm::sg::event_action& action) {
  // Rebuilding first means that the event meets keys that fit the current fields and tree, not
  // those of the previous state.
  rebuild_if_touched(action.out());
  panel_switch.event(action);
}

void edvalop::fit(float a_width, float a_height) {
  take_share(a_width, a_height, 0.7f, 0.5f);
  numeric_width = a_width / 2;
  numeric_height = a_height / 2;
  list_width = a_width / 2;
  list_height = a_height / 2;
  // A fifth of the list's height: a height of 10 gives a list 5 high with arrows 1 wide.
  list_arrow_width = 0.2f * a_height / 2;
}

// rebuild ///////////////////////////////////////////////////////////////////

void edvalop::add_button(kolm::sg::separator& a_panel, std::ostream& a_out, const std::string& a_label, int a_code,
                         unsigned int a_row, unsigned int a_col) {
  // The first band belongs to the formula, so key row 0 lies in the second one. With a 5 by 5
  // panel of 5 rows and 5 columns, row 0 is centred at y = 1 and row 3 at y = -2, while columns 0
  // to 4 run from x = -2 to x = 2.
  const float bw = width.value() / static_cast<float>(cols);
  const float bh = height.value() / static_cast<float>(rows);
  const float x = bw / 2.0f - width.value() / 2.0f + static_cast<float>(a_col) * bw;
  const float y = height.value() / 2.0f - 1.5f * bh - static_cast<float>(a_row) * bh;
  text_button& b = tarn::sg::add_key(a_panel, look(), x, y, bw, bh, a_label);
  if (a_code == code_ok) {
    // These are copies, so a callback the owner adds later reaches the Ok key at the next rebuild.
    kolm::sg::append_copies(cbks, b.cbks);
  } else {
    // the button refers to the editor only: the editor's next rebuild
    // deletes the button while copies of its callback may wait as works
    b.cbks.add(new _cbk(*this, a_out, a_code));
  }
}

namespace {

// the formula's place: scaled to the first row's height and the panel's
// width, centred on the first row
kolm::mat4f result_matrix(std::ostream& a_out, kolm::sg::separator& a_formula, float a_width, float a_height,
                          float a_row_height) {
  kolm::vec3f mn, mx;
  kolm::mnmx(a_out, a_formula, mn, mx);
  const float w = mx.x() - mn.x();
  const float h = mx.y() - mn.y();
  // The height sets the scale first, and the width may then reduce it. A formula 10 wide and 1
  // high, in a row 0.2 high and 1 wide, starts with s = 0.2; that would be 2 wide, so s becomes
  // 0.2 * 1 / 2 = 0.1 and the formula just fits. A flat box, with h = 0, starts from 1 to avoid
  // the division.
  float s = h != 0.0f ? a_row_height / h : 1.0f;
  if (s * w > a_width) s = s * a_width / (s * w);
  // a box that is not finite must not make the whole panel's matrix so
  if (!std::isfinite(s)) s = 1.0f;
  float cx = -(mn.x() + mx.x()) / 2.0f, cy = -(mn.y() + mx.y()) / 2.0f;
  if (!std::isfinite(cx) || !std::isfinite(cy)) cx = cy = 0.0f;
  kolm::mat4f mtx;
  // Read from the last step to the first: the formula's centre goes to the origin, the scale acts
  // around it, and the result is lifted to the middle of the first band. Another order would scale
  // the offset as well.
  mtx.set_translate(0.0f, a_height / 2.0f - a_row_height / 2.0f, 0.0f);
  mtx.mul_scale(s, s, 1.0f);
  mtx.mul_translate(cx, cy, 0.0f);
  return mtx;
}

}  // namespace

// The matrix node has to precede the formula in the separator to act on it, but its value depends
// on the formula's bounding box. It is therefore added first and filled in last.
std::unique_ptr<kolm::sg::separator> edvalop::create_result(std::ostream& a_out) {
  auto sep = std::make_unique<kolm::sg::separator>();
  kolm::sg::color& c = sep->emplace<kolm::sg::color>();
  c.rgb = kolm::colorf(0.0f, 0.0f, 0.0f);
  c.transparency = 0.0f;
  sep->emplace<kolm::sg::normal>().vec = kolm::vec3f(0.0f, 0.0f, 1.0f);
  kolm::sg::matrix& m = sep->emplace<kolm::sg::matrix>();
  // The formula has a separator of its own, so that a failed visit can be cleared away, partial
  // nodes included, without losing the colour, normal and matrix set before it.
  kolm::sg::separator& t = sep->emplace<kolm::sg::separator>();

  valop2sg v(a_out, t);
  if (!v.visit(*root())) {
    t.clear();
    text_freetype& q = t.emplace<text_freetype>();
    q.font = kolm::sg::font_arialbd_ttf();
    q.front_face = kolm::sg::cw;
    q.modeling = kolm::sg::font_filled;
    q.strings.add("???");
  }
  m.mtx = result_matrix(a_out, t, width.value(), height.value(), height.value() / static_cast<float>(rows));
  return sep;
}

// Fills the formula band and key rows 0 to 3. The mode decides which keys row 0 starts with, and
// the keys common to all modes follow them.
std::unique_ptr<kolm::sg::separator> edvalop::create_main(std::ostream& a_out) {
  auto main = std::make_unique<kolm::sg::separator>();
  main->add(create_result(a_out));
  const bool is_math = mode.value() == math;
  const bool names_button = mode.value() == ntuple && !names.values().empty();
  // The first free column of row 0. Math mode has two keys in front, so the common four take
  // columns 2 to 5, which is why update_sg gives it six columns; with the names key they take 1 to
  // 4, otherwise 0 to 3.
  const unsigned int p = is_math ? 2 : (names_button ? 1 : 0);
  if (is_math) {
    add_button(*main, a_out, "symb", code_open_symbols, 0, 0);
    add_button(*main, a_out, "latin", code_open_latin, 0, 1);
  }
  if (names_button) add_button(*main, a_out, names_label.value(), code_open_names, 0, 0);
  add_button(*main, a_out, "12...", code_open_keypad, 0, p);
  add_button(*main, a_out, "()", code_parens, 0, p + 1);
  add_button(*main, a_out, "-()", code_negate, 0, p + 2);
  add_button(*main, a_out, "f()", code_open_functions, 0, p + 3);
  add_button(*main, a_out, "+", code_plus, 1, 0);
  add_button(*main, a_out, "-", code_minus, 1, 1);
  add_button(*main, a_out, "x", code_times, 1, 2);
  add_button(*main, a_out, "/", code_divide, 1, 3);
  if (is_math) add_button(*main, a_out, "...", code_open_operators, 1, 4);
  add_button(*main, a_out, "on A", code_on_a, 2, 0);
  add_button(*main, a_out, "on B", code_on_b, 2, 1);
  add_button(*main, a_out, "on all", code_on_all, 2, 2);
  add_button(*main, a_out, "Up", code_up, 2, 3);
  add_button(*main, a_out, "Top", code_top, 2, 4);
  add_button(*main, a_out, "Clear", code_clear, 3, 0);
  add_button(*main, a_out, "Undo", code_undo, 3, 3);
  add_button(*main, a_out, "Ok", code_ok, 3, 4);
  if (show_mode.value()) {
    const std::string& label = mode.value() == math ? s_math() : mode.value() == ntuple ? _cbk::s_ntuple() : s_calc();
    add_button(*main, a_out, label, code_open_modes, 3, 1);
  }
  // Comes after the last add_button, since a key added later would not take part in the common
  // text height.
  enforce_common_text_height(a_out, *main);
  return main;
}

// The keypad is a member and outlives every rebuild, so its callback lists are emptied before they
// are filled. Otherwise each rebuild would add one more callback, and a single Ok would insert the
// number several times.
void edvalop::set_up_keypad(std::ostream& a_out) {
  keypad.width = numeric_width.value();
  keypad.height = numeric_height.value();
  set_look(keypad, look());
  keypad.cbks.clear();
  keypad.cbks.add(new _cbk(*this, a_out, code_number));
  keypad.cancel_cbks.clear();
  keypad.cancel_cbks.add(new _cbk(*this, a_out, code_back));
}

// Sets the look and the Cancel callback but leaves the items alone: fill_list has put them in
// before the rebuild it asks for.
void edvalop::set_up_list(std::ostream& a_out) {
  choice_list.width = list_width.value();
  choice_list.height = list_height.value();
  choice_list.arrow_width = list_arrow_width.value();
  choice_list.visible_items = list_visible_items.value();
  choice_list.common_text_height = true;
  choice_list.back_color = back_color.value();
  choice_list.front_color = front_color.value();
  choice_list.arm_color = arm_color.value();
  choice_list.border_color = border_color.value();
  choice_list.text_height_factor = 0.5f;
  choice_list.cancel_cbks.clear();
  choice_list.cancel_cbks.add(new _cbk(*this, a_out, code_back));
}

// Replaces the main panel and refers again to the keypad and the list, which are members and keep
// their typed text and items.
void edvalop::update_sg(std::ostream& a_out) {
  // Read before the clear and set again once the children are back, so that a rebuild caused by
  // opening the list still shows the list.
  const int which = panel_switch.which.value();
  panel_switch.clear();
  if (!(width.value() > 0.0f) || !(height.value() > 0.0f)) return;
  // To be set before create_main, because add_button and create_result divide the panel by these
  // counts.
  rows = 5;
  cols = mode.value() == math ? 6 : 5;
  std::unique_ptr<kolm::sg::separator> main = create_main(a_out);
  set_up_keypad(a_out);
  set_up_list(a_out);
  // The order of the three children must follow panel_child, as the actions select a panel by that
  // number.
  panel_switch.add(std::move(main));
  panel_switch.emplace<kolm::sg::noderef>(keypad);
  panel_switch.emplace<kolm::sg::noderef>(choice_list);
  panel_switch.which = which;
}

// the list /////////////////////////////////////////////////////////////////

int edvalop::fill_list(std::ostream& a_out, const std::vector<std::string>& a_labels, int a_code,
                       const std::vector<valop::e_type>* a_kinds, const std::vector<kolm::ival_func*>* a_funcs) {
  // Each item gets one payload: a kind, a function or, when both vectors are null, its own label
  // as text. A vector that is given is read at the label's index and so must be at least as long
  // as a_labels.
  choice_list.clear();
  for (std::size_t i = 0; i < a_labels.size(); ++i) {
    _cbk* c = new _cbk(*this, a_out, a_code);
    if (a_kinds) {
      c->kind = (*a_kinds)[i];
    } else if (a_funcs) {
      // Points into the editor's function table, so the item can be used only as long as funcs
      // keeps that entry.
      c->function = (*a_funcs)[i];
    } else {
      c->text = a_labels[i];
    }
    choice_list.add(a_labels[i], c, false);
  }
  panel_switch.which = list_panel;
  touch_sg();
  return 1;
}

// the actions //////////////////////////////////////////////////////////////

namespace {

// Names the codes whose result action measures against the node bound. A new code that adds nodes
// through run_code has to be listed here, or action will not take back an oversized tree.
bool grows_the_tree(int a_code) {
  switch (a_code) {
    case edvalop::code_operator_chosen:
    case edvalop::code_function_chosen:
    case edvalop::code_negate:
    case edvalop::code_plus:
    case edvalop::code_minus:
    case edvalop::code_times:
    case edvalop::code_divide:
    case edvalop::code_parens: return true;
    default: return false;
  }
}

// Expects one of the four arithmetic codes; any other code would come out as divide.
valop::e_type operator_of(int a_code) {
  switch (a_code) {
    case edvalop::code_plus: return valop::plus;
    case edvalop::code_minus: return valop::minus;
    case edvalop::code_times: return valop::times;
    default: return valop::divide;
  }
}

// The labels are also the data: fill_list stores the label in the callback's text, and run_code
// makes the symbol leaf from it. Rewording a label would therefore change what enters the tree.
const std::vector<std::string>& symbol_labels() {
  static const std::vector<std::string> s = {
      kolm::s_psi(),  kolm::s_gamma(), kolm::s_mu(), kolm::s_upper_delta(), kolm::s_partial_derivative(),
      kolm::s_h_bar()};
  return s;
}

int done(bool a_done) { return a_done ? 1 : 0; }

}  // namespace

int edvalop::_cbk::insert(std::unique_ptr<valop> a_leaf) {
  // Set before the insertion, so that the keypad or list closes even when the leaf is refused.
  editor->panel_switch.which = main_panel;
  return done(editor->edit.insert_leaf(*out, std::move(a_leaf)));
}

// the name leaf of the chosen column, a zero when it is not one
std::unique_ptr<valop> edvalop::_cbk::chosen_name() const {
  // The text is looked up in the present names, which may have changed since the list was filled.
  // With duplicates the first match wins: for x, y, x, choosing the last item gives index 0.
  const std::vector<std::string>& ns = editor->names.values();
  for (std::size_t i = 0; i < ns.size(); ++i) {
    if (ns[i] != text) continue;
    auto leaf = std::make_unique<valop>(valop::name_leaf, 0.0);
    leaf->name = text;
    leaf->index = static_cast<std::int32_t>(i);
    return leaf;
  }
  return std::make_unique<valop>(valop::number_leaf, 0.0);
}

// Labels and functions are collected in the same loop, which keeps them aligned for fill_list.
int edvalop::_cbk::open_functions() {
  std::vector<std::string> labels;
  std::vector<kolm::ival_func*> fs;
  for (kolm::ival_func* f : editor->funcs.funcs()) {
    labels.push_back(f->name());
    fs.push_back(f);
  }
  return editor->fill_list(*out, labels, code_function_chosen, nullptr, &fs);
}

int edvalop::_cbk::choose_mode() {
  edvalop& e = *editor;
  e.panel_switch.which = main_panel;
  if (text == s_calc()) {
    e.mode = calc;
  } else if (text == s_math()) {
    e.mode = math;
  } else if (text == s_ntuple()) {
    e.mode = ntuple;
  }
  // The mode decides the number of columns and the keys of the first rows, so the main panel has
  // to be built again. A text that matches none of the names leaves the mode as it was.
  e.touch_sg();
  return 1;
}

// Takes the codes that run_code does not handle itself, so a code unknown to both ends in the
// message of the default case.
int edvalop::_cbk::open_panel() {
  edvalop& e = *editor;
  std::ostream& o = *out;
  switch (code()) {
    case code_back:
      e.panel_switch.which = main_panel;
      e.touch_sg();
      return 1;
    case code_open_keypad:
      e.edit.undo_push();
      e.keypad.value = "";
      e.panel_switch.which = keypad_panel;
      e.touch_sg();
      return 1;
    case code_open_names: return e.fill_list(o, e.names.values(), code_name_chosen, nullptr, nullptr);
    case code_open_symbols: return e.fill_list(o, symbol_labels(), code_symbol_chosen, nullptr, nullptr);
    case code_open_latin: return e.fill_list(o, {"i", "m", "t", "V"}, code_latin_chosen, nullptr, nullptr);
    case code_open_operators: {
      // Matched with the labels below by position: "not vis mul" is the second label and stands
      // for hidden_times. Both lists must be changed together.
      static const std::vector<valop::e_type> kinds = {valop::aside, valop::hidden_times, valop::equal, valop::sups,
                                                       valop::subs};
      return e.fill_list(o, {"aside", "not vis mul", "=", "sups", "subs"}, code_operator_chosen, &kinds, nullptr);
    }
    case code_open_functions: return open_functions();
    case code_open_modes: return e.fill_list(o, {s_calc(), s_math(), s_ntuple()}, code_mode_chosen, nullptr, nullptr);
    default: o << s_action() << " unknown action" << std::endl; return 0;
  }
}

// Returns 1 when a redraw is wanted and 0 when not. Most edits do not mark the editor here; action
// does that when the tree's revision has moved.
int edvalop::_cbk::run_code() {
  edvalop& e = *editor;
  std::ostream& o = *out;
  kolm::expression_edit& x = e.edit;
  switch (code()) {
    case code_ok: return 0;
    case code_clear: x.clear(); return 1;
    case code_undo:
      x.undo();
      e.touch_sg();
      return 1;
    case code_number: {
      double d = 0.0;
      // A text that does not convert is inserted as zero, so Ok on the keypad still produces a
      // leaf.
      if (!kolm::to<double>(e.keypad.value.value(), d)) d = 0.0;
      return insert(std::make_unique<valop>(valop::number_leaf, d));
    }
    case code_name_chosen: return insert(chosen_name());
    case code_symbol_chosen: return insert(std::make_unique<valop>(valop::symbol_leaf, text));
    case code_latin_chosen: return insert(std::make_unique<valop>(valop::text_leaf, text));
    case code_operator_chosen:
      // The list closes before the operator is tried, so a refused operator also leads back to the
      // main panel.
      e.panel_switch.which = main_panel;
      if (x.binary_op(o, kind)) return 1;
      kolm::expression_unknown_case(o, 4);
      return 0;
    case code_function_chosen: e.panel_switch.which = main_panel; return done(function && x.apply(o, *function));
    case code_negate: return done(x.negate(o, e.minus_func));
    case code_keep_a: return done(x.keep_operand(o, false));
    case code_keep_b: return done(x.keep_operand(o, true));
    // The three operand choices just set where later edits apply; the tree and the keys stay the
    // same, so no redraw is asked for.
    case code_on_a: x.on_operand = kolm::expression_edit::on_a; return 0;
    case code_on_b: x.on_operand = kolm::expression_edit::on_b; return 0;
    case code_on_all: x.on_operand = kolm::expression_edit::on_all; return 0;
    case code_up: x.up(); return 1;
    case code_top: x.top(); return 1;
    case code_mode_chosen: return choose_mode();
    case code_plus:
    case code_minus:
    case code_times:
    case code_divide: return done(x.binary_op(o, operator_of(code())));
    case code_parens: {
      const kolm::ival_func* f = e.funcs.find("");
      return done(f && x.apply(o, *f));
    }
    default: return open_panel();  // or says the code is unknown
  }
}

int edvalop::_cbk::action() {
  edvalop& e = *editor;
  // Mark and revision have to be taken before run_code, as they describe the tree to compare with
  // and, if need be, to return to.
  const kolm::expression_edit::mark before = e.edit.take_mark();
  const unsigned int revision = e.edit.revision();
  int r = run_code();
  // The edits that add nodes: past the bound, the tree goes back to the
  // state the edit saved, so that typesetting it stays cheap.
  if (r && grows_the_tree(code()) && e.edit.undo_if_too_large(before)) {
    *out << s_action() << " expression too large" << std::endl;
    r = 0;
  }
  // Done last, so that it sees the outcome of both the edit and a possible step back.
  e.touch_if_edited(revision);
  return r;
}

}  // namespace sg
}  // namespace tarn
