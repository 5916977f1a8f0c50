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

bool is_leaf(valop::e_type k) {
  return (k >= valop::reserved_15 && k <= valop::reserved_19) || k == valop::reserved_21 || k == valop::reserved_22 ||
         k == valop::symbol_leaf;
}

bool is_binary(valop::e_type k) {
  return (k >= valop::plus && k <= valop::divide) || (k >= valop::aside && k <= valop::subs);
}

// a call of a one-argument function that has its argument
bool is_one_arg_call(const valop& n) {
  return n.type == valop::function_call && n.function && n.children[0] && n.function->number_of_arguments() == 1;
}

valop* placeholder() { return new valop(valop::text_leaf, std::string("?")); }

valop* make_binary(valop::e_type k, valop* a, valop* b) {
  valop* n = new valop(k, 0.0);
  n->children[0] = a;
  n->children[1] = b;
  return n;
}

valop* make_negate(valop* a) {
  valop* n = new valop(valop::negate, 0.0);
  n->children[0] = a;
  return n;
}

valop* make_call(const kolm::ival_func& f, valop* a) {
  valop* n = new valop(valop::function_call, 0.0);
  n->function = f.copy();
  n->children[0] = a;
  return n;
}

std::size_t count_nodes(const valop& n) {
  std::size_t c = 1;
  for (const valop* k : n.children) {
    if (k) c += count_nodes(*k);
  }
  return c;
}

const char* s_action() { return "edvalop::_cbk::action :"; }

void unknown_case(std::ostream& out, int n) { out << s_action() << " unknown case : " << n << std::endl; }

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

edvalop::edvalop()
    : width(1.0f),
      height(1.0f),
      back_color(kolm::colorf(1.0f, 1.0f, 1.0f)),
      front_color(kolm::colorf(0.0f, 0.0f, 0.0f)),
      border_color(kolm::colorf(0.0f, 0.0f, 0.0f)),
      arm_color(kolm::sg::button_arm_grey()),
      text_width_factor(0.9f),
      text_height_factor(0.9f),
      numeric_width(1.0f),
      numeric_height(1.0f),
      list_width(1.0f),
      list_height(1.0f),
      list_visible_items(5),
      names_label("xyz..."),
      mode(calc),
      show_mode(true),
      list_arrow_width(0.2f),
      root(new valop(valop::number_leaf, 0.0)),
      curop(root),
      on_operand(0),
      minus_func("-", kolm_minus, kolm::in_domain_all),
      rows(5),
      cols(5) {
  add_fields();
  fill_funcs();
  panel_switch.which = 0;
}

edvalop::edvalop(const edvalop& from)
    : kolm::sg::node(from),
      width(from.width),
      height(from.height),
      back_color(from.back_color),
      front_color(from.front_color),
      border_color(from.border_color),
      arm_color(from.arm_color),
      text_width_factor(from.text_width_factor),
      text_height_factor(from.text_height_factor),
      numeric_width(from.numeric_width),
      numeric_height(from.numeric_height),
      list_width(from.list_width),
      list_height(from.list_height),
      list_visible_items(from.list_visible_items),
      names(from.names),
      names_label(from.names_label),
      mode(from.mode),
      show_mode(from.show_mode),
      list_arrow_width(from.list_arrow_width),
      cbks(from.cbks),
      root(new valop(*from.root)),
      curop(root),
      on_operand(from.on_operand),
      minus_func(from.minus_func),
      rows(from.rows),
      cols(from.cols) {
  add_fields();
  funcs.clear();
  for (const kolm::ival_func* f : from.funcs.funcs()) funcs.add(f->copy());
  panel_switch.which = from.panel_switch.which.value();
}

edvalop::~edvalop() {
  panel_switch.clear();
  delete root;
  for (valop* v : undo_stack) delete v;
  undo_stack.clear();
}

void edvalop::add_fields() {
  add_field(&width);
  add_field(&height);
  add_field(&back_color);
  add_field(&front_color);
  add_field(&border_color);
  add_field(&arm_color);
  add_field(&text_width_factor);
  add_field(&text_height_factor);
  add_field(&numeric_width);
  add_field(&numeric_height);
  add_field(&list_width);
  add_field(&list_height);
  add_field(&list_visible_items);
  add_field(&names);
  add_field(&names_label);
  add_field(&mode);
  add_field(&show_mode);
}

void edvalop::fill_funcs() {
  static const char* const names_of[] = {"",     "sqrt", "exp",  "log",  "log10", "cos",  "sin", "tan",
                                         "acos", "asin", "atan", "cosh", "sinh",  "tanh", "fabs"};
  std::vector<kolm::ival_func*> own;
  for (const char* n : names_of) {
    if (const kolm::ival_func* f = funcs.find(n)) own.push_back(f->copy());
  }
  funcs.clear();
  for (kolm::ival_func* f : own) funcs.add(f);
}

// traversals ////////////////////////////////////////////////////////////////

void edvalop::render(kolm::sg::render_action& action) {
  update_if_touched(action.out());
  panel_switch.render(action);
}

void edvalop::pick(kolm::sg::pick_action& action) {
  update_if_touched(action.out());
  panel_switch.pick(action);
}

void edvalop::event(kolm::sg::event_action& action) {
  update_if_touched(action.out());
  panel_switch.event(action);
}

void edvalop::search(kolm::sg::search_action& action) {
  kolm::sg::node::search(action);
  if (action.done()) return;
  update_if_touched(action.out());
  panel_switch.search(action);
}

// rebuild ///////////////////////////////////////////////////////////////////

void edvalop::add_button(kolm::sg::separator& a_panel, std::ostream& a_out, const std::string& a_label, int a_code,
                         unsigned int a_row, unsigned int a_col) {
  const float bw = width.value() / static_cast<float>(cols);
  const float bh = height.value() / static_cast<float>(rows);
  const float x = bw / 2.0f - width.value() / 2.0f + static_cast<float>(a_col) * bw;
  const float y = height.value() / 2.0f - 1.5f * bh - static_cast<float>(a_row) * bh;
  const panel_look look = look_of(*this);
  text_button& b = add_key(a_panel, look, x, y, bw, bh, a_label);
  if (a_code == 0) {
    kolm::sg::append_copies(cbks, b.cbks);
  } else {
    // the button refers to the editor only: the editor's next rebuild
    // deletes the button while copies of its callback may wait as works
    b.cbks.add(new _cbk(*this, a_out, a_code));
  }
}

kolm::sg::separator* edvalop::create_result(std::ostream& a_out) {
  kolm::sg::separator* sep = new kolm::sg::separator;
  kolm::sg::color* c = new kolm::sg::color;
  c->rgb = kolm::colorf(0.0f, 0.0f, 0.0f);
  c->transparency = 0.0f;
  sep->add(c);
  kolm::sg::normal* n = new kolm::sg::normal;
  n->vec = kolm::vec3f(0.0f, 0.0f, 1.0f);
  sep->add(n);
  kolm::sg::matrix* m = new kolm::sg::matrix;
  sep->add(m);
  kolm::sg::separator* t = new kolm::sg::separator;
  sep->add(t);

  const float bh = height.value() / static_cast<float>(rows);
  bool ok = false;
  if (root) {
    valop2sg v(a_out, *t);
    ok = v.visit(*root);
  }
  if (!ok) {
    t->clear();
    text_freetype* q = new text_freetype;
    q->font = kolm::sg::font_arialbd_ttf();
    q->front_face = kolm::sg::cw;
    q->modeling = kolm::sg::font_filled;
    q->strings.add("???");
    t->add(q);
  }
  kolm::vec3f mn, mx;
  kolm::mnmx(a_out, *t, mn, mx);
  const float w = mx.x() - mn.x();
  const float h = mx.y() - mn.y();
  float s = h != 0.0f ? bh / h : 1.0f;
  if (s * w > width.value()) s = s * width.value() / (s * w);
  // a box that is not finite must not make the whole panel's matrix so
  if (!std::isfinite(s)) s = 1.0f;
  float cx = -(mn.x() + mx.x()) / 2.0f, cy = -(mn.y() + mx.y()) / 2.0f;
  if (!std::isfinite(cx) || !std::isfinite(cy)) cx = cy = 0.0f;
  kolm::mat4f mtx;
  mtx.set_translate(0.0f, height.value() / 2.0f - bh / 2.0f, 0.0f);
  mtx.mul_scale(s, s, 1.0f);
  mtx.mul_translate(cx, cy, 0.0f);
  m->mtx = mtx;
  return sep;
}

void edvalop::update_sg(std::ostream& a_out) {
  const int which = panel_switch.which.value();
  panel_switch.clear();
  if (!(width.value() > 0.0f) || !(height.value() > 0.0f)) return;
  rows = 5;
  cols = mode.value() == math ? 6 : 5;

  kolm::sg::separator* main = new kolm::sg::separator;
  main->add(create_result(a_out));
  const bool is_math = mode.value() == math;
  const bool names_button = mode.value() == ntuple && !names.values().empty();
  const unsigned int p = is_math ? 2 : (names_button ? 1 : 0);
  if (is_math) {
    add_button(*main, a_out, "symb", 8, 0, 0);
    add_button(*main, a_out, "latin", 10, 0, 1);
  }
  if (names_button) add_button(*main, a_out, names_label.value(), 6, 0, 0);
  add_button(*main, a_out, "12...", 4, 0, p);
  add_button(*main, a_out, "()", 30, 0, p + 1);
  add_button(*main, a_out, "-()", 16, 0, p + 2);
  add_button(*main, a_out, "f()", 14, 0, p + 3);
  add_button(*main, a_out, "+", 26, 1, 0);
  add_button(*main, a_out, "-", 27, 1, 1);
  add_button(*main, a_out, "x", 28, 1, 2);
  add_button(*main, a_out, "/", 29, 1, 3);
  if (is_math) add_button(*main, a_out, "...", 12, 1, 4);
  add_button(*main, a_out, "on A", 19, 2, 0);
  add_button(*main, a_out, "on B", 20, 2, 1);
  add_button(*main, a_out, "on all", 21, 2, 2);
  add_button(*main, a_out, "Up", 22, 2, 3);
  add_button(*main, a_out, "Top", 23, 2, 4);
  add_button(*main, a_out, "Clear", 1, 3, 0);
  add_button(*main, a_out, "Undo", 2, 3, 3);
  add_button(*main, a_out, "Ok", 0, 3, 4);
  if (show_mode.value()) {
    const std::string& label = mode.value() == math ? s_math() : mode.value() == ntuple ? _cbk::s_ntuple() : s_calc();
    add_button(*main, a_out, label, 24, 3, 1);
  }
  enforce_common_text_height(a_out, *main);

  keypad.width = numeric_width.value();
  keypad.height = numeric_height.value();
  set_look(keypad, look_of(*this));
  keypad.cbks.clear();
  keypad.cbks.add(new _cbk(*this, a_out, 5));
  keypad.cancel_cbks.clear();
  keypad.cancel_cbks.add(new _cbk(*this, a_out, 3));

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
  choice_list.cancel_cbks.add(new _cbk(*this, a_out, 3));

  panel_switch.add(main);
  panel_switch.add(new kolm::sg::noderef(keypad));
  panel_switch.add(new kolm::sg::noderef(choice_list));
  panel_switch.which = which;
}

// editing primitives ////////////////////////////////////////////////////////

void edvalop::undo_push() {
  curop->tag = cursor_tag;
  undo_stack.push_back(new valop(*root));
  curop->tag = 0;
  if (undo_stack.size() > max_undo) {
    delete undo_stack.front();
    undo_stack.erase(undo_stack.begin());
  }
}

void edvalop::set_curop(valop* a_node) {
  undo_push();
  valop* parent = curop == root ? nullptr : get_parent(*curop);
  if (parent) {
    for (valop*& slot : parent->children) {
      if (slot == curop) {
        delete curop;
        slot = a_node;
        curop = a_node;
        touch_sg();
        return;
      }
    }
  }
  valop* old = root;
  root = new valop(*a_node);
  curop = root;
  delete old;
  delete a_node;
  touch_sg();
}

valop* edvalop::get_parent(const valop& a_node) const {
  if (&a_node == root || !root) return nullptr;
  kolm::get_path finder(&a_node);
  finder.path().push_back(root);
  if (finder.visit(*root)) return nullptr;  // not found
  const std::vector<valop*>& path = finder.path();
  return path.size() >= 2 ? path[path.size() - 2] : nullptr;
}

valop* edvalop::do_minus(const valop& a_node) const {
  if (is_leaf(a_node.type)) return make_negate(new valop(a_node));
  if (a_node.type == valop::negate) return a_node.children[0] ? new valop(*a_node.children[0]) : nullptr;
  if (a_node.type == valop::function_call) {
    if (!is_one_arg_call(a_node)) return nullptr;
    if (a_node.function->name() == minus_func.name()) return new valop(*a_node.children[0]);
    return make_negate(new valop(a_node));
  }
  if (is_binary(a_node.type)) return make_call(minus_func, new valop(a_node));
  return nullptr;
}

kolm::valop** edvalop::operand_slot() {
  if (on_operand != 1 && on_operand != 2) return nullptr;
  return &curop->children[on_operand - 1];
}

bool edvalop::do_binary_op(std::ostream&, valop::e_type a_kind) {
  if (!is_binary(a_kind)) return false;
  valop& cur = *curop;
  if (is_leaf(cur.type) || cur.type == valop::negate || is_one_arg_call(cur)) {
    set_curop(make_binary(a_kind, new valop(cur), placeholder()));
    return true;
  }
  if (is_binary(cur.type)) {
    if (on_operand == 0) {
      set_curop(make_binary(a_kind, new valop(cur), placeholder()));
    } else if (valop** slot = operand_slot()) {
      undo_push();
      valop* n = make_binary(a_kind, *slot, placeholder());
      *slot = n;
      curop = n;
      touch_sg();
    }
  }
  return true;
}

bool edvalop::do_func(std::ostream& a_out, const kolm::ival_func& a_func) {
  const unsigned int n = a_func.number_of_arguments();
  if (n != 1) {
    if (n >= 2 && n <= 6) unknown_case(a_out, 18 + static_cast<int>(n));
    return false;
  }
  valop& cur = *curop;
  if (is_leaf(cur.type)) {
    set_curop(make_call(a_func, new valop(cur)));
    return true;
  }
  if (cur.type == valop::negate || is_one_arg_call(cur)) {
    switch (on_operand) {
      case 0: set_curop(make_call(a_func, new valop(cur))); return true;
      case 1:
        undo_push();
        cur.children[0] = make_call(a_func, cur.children[0]);
        touch_sg();
        return true;
      case 2: unknown_case(a_out, 7); return false;
      default: return false;
    }
  }
  if (is_binary(cur.type)) {
    if (on_operand == 0) {
      set_curop(make_call(a_func, new valop(cur)));
      return true;
    }
    valop** slot = operand_slot();
    if (!slot) return false;
    undo_push();
    *slot = make_call(a_func, *slot);
    touch_sg();
    return true;
  }
  unknown_case(a_out, 9);
  return false;
}

bool edvalop::insert_leaf(std::ostream& a_out, valop* a_leaf) {
  valop& cur = *curop;
  if (is_leaf(cur.type)) {
    set_curop(a_leaf);
    return true;
  }
  if (is_binary(cur.type)) {
    if (on_operand == 0) {
      set_curop(a_leaf);
      return true;
    }
    valop** slot = operand_slot();
    if (!slot) {
      delete a_leaf;
      return false;
    }
    undo_push();
    delete *slot;
    *slot = a_leaf;
    touch_sg();
    return true;
  }
  if (cur.type == valop::negate || is_one_arg_call(cur)) {
    switch (on_operand) {
      case 0: set_curop(a_leaf); return true;
      case 1:
        undo_push();
        delete cur.children[0];
        cur.children[0] = a_leaf;
        touch_sg();
        return true;
      case 2:
        unknown_case(a_out, 6);
        delete a_leaf;
        return false;
      default: delete a_leaf; return false;
    }
  }
  unknown_case(a_out, 2);
  delete a_leaf;
  return false;
}

// the list /////////////////////////////////////////////////////////////////

int edvalop::fill_list(std::ostream& a_out, const std::vector<std::string>& a_labels, int a_code,
                       const std::vector<valop::e_type>* a_kinds, const std::vector<kolm::ival_func*>* a_funcs) {
  choice_list.clear();
  for (std::size_t i = 0; i < a_labels.size(); ++i) {
    _cbk* c = new _cbk(*this, a_out, a_code);
    if (a_kinds) {
      c->kind = (*a_kinds)[i];
    } else if (a_funcs) {
      c->function = (*a_funcs)[i];
    } else {
      c->text = a_labels[i];
    }
    choice_list.add(a_labels[i], c, false);
  }
  panel_switch.which = 2;
  touch_sg();
  return 1;
}

// the actions //////////////////////////////////////////////////////////////

namespace {

// The newest saved tree back in place, the cursor where it was saved.
void pop_undo(edvalop& e) {
  delete e.root;
  e.root = e.undo_stack.back();
  e.undo_stack.pop_back();
  e.curop = e.root;
  if (e.root->tag != edvalop::cursor_tag) {
    kolm::get_path finder(static_cast<std::int32_t>(edvalop::cursor_tag));
    finder.path().push_back(e.root);
    if (!finder.visit(*e.root) && !finder.path().empty()) e.curop = finder.path().back();
  }
  e.curop->tag = 0;
}

}  // namespace

int edvalop::_cbk::action() {
  edvalop& e = *editor;
  std::ostream& o = *out;
  const std::size_t before = count_nodes(*e.root);
  const valop* newest = e.undo_stack.empty() ? nullptr : e.undo_stack.back();
  int r = 0;
  switch (code()) {
    case 0: return 0;
    case 1:
      e.undo_push();
      delete e.root;
      e.root = new valop(valop::number_leaf, 0.0);
      e.curop = e.root;
      e.touch_sg();
      return 1;
    case 2:
      if (!e.undo_stack.empty()) pop_undo(e);
      e.touch_sg();
      return 1;
    case 3:
      e.panel_switch.which = 0;
      e.touch_sg();
      return 1;
    case 4:
      e.undo_push();
      e.keypad.value = "";
      e.panel_switch.which = 1;
      e.touch_sg();
      return 1;
    case 5: {
      e.panel_switch.which = 0;
      double d = 0.0;
      if (!kolm::to<double>(e.keypad.value.value(), d)) d = 0.0;
      return e.insert_leaf(o, new valop(valop::number_leaf, d)) ? 1 : 0;
    }
    case 6: return e.fill_list(o, e.names.values(), 7, nullptr, nullptr);
    case 7: {
      e.panel_switch.which = 0;
      const std::vector<std::string>& ns = e.names.values();
      valop* leaf = nullptr;
      for (std::size_t i = 0; i < ns.size(); ++i) {
        if (ns[i] == text) {
          leaf = new valop(valop::name_leaf, 0.0);
          leaf->name = text;
          leaf->index = static_cast<std::int32_t>(i);
          break;
        }
      }
      if (!leaf) leaf = new valop(valop::number_leaf, 0.0);
      return e.insert_leaf(o, leaf) ? 1 : 0;
    }
    case 8:
      return e.fill_list(o,
                         {kolm::s_psi(), kolm::s_gamma(), kolm::s_mu(), kolm::s_upper_delta(),
                          kolm::s_partial_derivative(), kolm::s_h_bar()},
                         9, nullptr, nullptr);
    case 9: e.panel_switch.which = 0; return e.insert_leaf(o, new valop(valop::symbol_leaf, text)) ? 1 : 0;
    case 10: return e.fill_list(o, {"i", "m", "t", "V"}, 11, nullptr, nullptr);
    case 11: e.panel_switch.which = 0; return e.insert_leaf(o, new valop(valop::text_leaf, text)) ? 1 : 0;
    case 12: {
      static const std::vector<valop::e_type> kinds = {valop::aside, valop::hidden_times, valop::equal, valop::sups,
                                                       valop::subs};
      return e.fill_list(o, {"aside", "not vis mul", "=", "sups", "subs"}, 13, &kinds, nullptr);
    }
    case 13:
      e.panel_switch.which = 0;
      if (!e.do_binary_op(o, kind)) {
        unknown_case(o, 4);
        return 0;
      }
      r = 1;
      break;
    case 14: {
      std::vector<std::string> labels;
      std::vector<kolm::ival_func*> fs;
      for (kolm::ival_func* f : e.funcs.funcs()) {
        labels.push_back(f->name());
        fs.push_back(f);
      }
      return e.fill_list(o, labels, 15, nullptr, &fs);
    }
    case 15:
      e.panel_switch.which = 0;
      r = function && e.do_func(o, *function) ? 1 : 0;
      break;
    case 16: {
      valop& cur = *e.curop;
      if (is_binary(cur.type) && (e.on_operand == 1 || e.on_operand == 2)) {
        valop*& slot = cur.children[e.on_operand - 1];
        valop* m = slot ? e.do_minus(*slot) : nullptr;
        if (!m) {
          o << s_action() << (e.on_operand == 1 ? " unknown case : 15" : " unknown case : 16") << std::endl;
          return 0;
        }
        e.undo_push();
        delete slot;
        slot = m;
        e.touch_sg();
        r = 1;
        break;
      }
      valop* m = e.do_minus(cur);
      if (!m) {
        unknown_case(o, 5);
        return 0;
      }
      e.set_curop(m);
      r = 1;
      break;
    }
    case 17: {
      valop& cur = *e.curop;
      if ((is_binary(cur.type) || cur.type == valop::negate || is_one_arg_call(cur)) && cur.children[0]) {
        e.set_curop(new valop(*cur.children[0]));
        return 1;
      }
      unknown_case(o, 0);
      return 0;
    }
    case 18: {
      valop& cur = *e.curop;
      if (is_binary(cur.type) && cur.children[1]) {
        e.set_curop(new valop(*cur.children[1]));
        return 1;
      }
      if ((cur.type == valop::negate || is_one_arg_call(cur)) && cur.children[0]) {
        e.set_curop(new valop(*cur.children[0]));
        return 1;
      }
      unknown_case(o, 1);
      return 0;
    }
    case 19: e.on_operand = 1; return 0;
    case 20: e.on_operand = 2; return 0;
    case 21: e.on_operand = 0; return 0;
    case 22: {
      valop* p = e.get_parent(*e.curop);
      e.curop = p ? p : e.root;
      e.touch_sg();
      return 1;
    }
    case 23:
      e.curop = e.root;
      e.touch_sg();
      return 1;
    case 24: return e.fill_list(o, {s_calc(), s_math(), s_ntuple()}, 25, nullptr, nullptr);
    case 25:
      e.panel_switch.which = 0;
      if (text == s_calc()) {
        e.mode = calc;
      } else if (text == s_math()) {
        e.mode = math;
      } else if (text == s_ntuple()) {
        e.mode = ntuple;
      }
      e.touch_sg();
      return 1;
    case 26: r = e.do_binary_op(o, valop::plus) ? 1 : 0; break;
    case 27: r = e.do_binary_op(o, valop::minus) ? 1 : 0; break;
    case 28: r = e.do_binary_op(o, valop::times) ? 1 : 0; break;
    case 29: r = e.do_binary_op(o, valop::divide) ? 1 : 0; break;
    case 30: {
      const kolm::ival_func* f = e.funcs.find("");
      r = f && e.do_func(o, *f) ? 1 : 0;
      break;
    }
    default: o << s_action() << " unknown action" << std::endl; return 0;
  }
  // The edits that add nodes: past the bound, the tree goes back to the
  // state the edit saved, so that typesetting it stays cheap.
  if (r && count_nodes(*e.root) > max_nodes && count_nodes(*e.root) > before && !e.undo_stack.empty() &&
      e.undo_stack.back() != newest) {
    pop_undo(e);
    o << s_action() << " expression too large" << std::endl;
    return 0;
  }
  return r;
}

}  // namespace sg
}  // namespace tarn
