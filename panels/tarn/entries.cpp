#include "panels/tarn/entries.hpp"

#include <sstream>

#include "core/mat4.hpp"
#include "panels/input_panel.hpp"
#include "panels/tarn/panel_keys.hpp"
#include "sg/bbox_action.hpp"
#include "sg/matrix.hpp"
#include "sg/noderef.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"
#include "sg/text_enums.hpp"
#include "widgets/base_button.hpp"

namespace tarn {
namespace sg {

namespace {

const kolm::colorf white(1.0f, 1.0f, 1.0f);
const kolm::colorf black(0.0f, 0.0f, 0.0f);

kolm::sg::separator* placed(float a_x) {
  kolm::sg::separator* sep = new kolm::sg::separator;
  kolm::sg::matrix* m = new kolm::sg::matrix;
  kolm::mat4f t;
  t.set_translate(a_x, 0.0f, 0.0f);
  m->mtx = t;
  sep->add(m);
  return sep;
}

// a fitted line of arialbd text, clockwise fronts
void one_line(text& a_text, const std::string& a_line) {
  std::vector<std::string> lines(1, a_line);
  a_text.strings = lines;
  a_text.font = kolm::sg::font_arialbd_ttf();
  a_text.front_face = kolm::sg::cw;
}

}  // namespace

// ---------------------------------------------------------------- the row

entry::entry()
    : width(1.0f),
      height(1.0f),
      back_color(white),
      front_color(black),
      border_color(black),
      arm_color(kolm::sg::button_arm_grey()),
      label(std::string()),
      value(std::string()),
      text_width_factor(0.9f),
      text_height_factor(0.9f),
      label_width_factor(0.6f),
      label_back_color(white) {
  add_fields();
}

entry::entry(const entry& from)
    : kolm::sg::node(from),
      width(from.width),
      height(from.height),
      back_color(from.back_color),
      front_color(from.front_color),
      border_color(from.border_color),
      arm_color(from.arm_color),
      label(from.label),
      value(from.value),
      text_width_factor(from.text_width_factor),
      text_height_factor(from.text_height_factor),
      label_width_factor(from.label_width_factor),
      label_back_color(from.label_back_color),
      cbks(from.cbks) {
  add_fields();
}

// the references in the separator go before the widgets they refer to
entry::~entry() { m_sep.clear(); }

void entry::add_fields() {
  add_field(&width);
  add_field(&height);
  add_field(&back_color);
  add_field(&front_color);
  add_field(&border_color);
  add_field(&arm_color);
  add_field(&label);
  add_field(&value);
  add_field(&text_width_factor);
  add_field(&text_height_factor);
  add_field(&label_width_factor);
  add_field(&label_back_color);
}

kolm::sg::separator* entry::create_label() {
  const float w = width.value();
  const float f = label_width_factor.value();
  kolm::sg::separator* sep = placed(w * f / 2.0f - w / 2.0f);
  label_text.width = w * f;
  label_text.height = height.value();
  label_text.back_color = label_back_color.value();
  label_text.border_color = border_color.value();
  label_text.color = front_color.value();
  one_line(label_text, label.value());
  label_text.width_factor = text_width_factor.value();
  label_text.height_factor = text_height_factor.value();
  label_text.scale_to_fit = true;
  sep->add(new kolm::sg::noderef(label_text));
  return sep;
}

void entry::update_sg() {
  m_sep.clear();
  const float w = width.value();
  const float h = height.value();
  if (!(w > 0.0f) || !(h > 0.0f)) return;

  kolm::sg::separator* label_part = create_label();

  const float v = w * (1.0f - label_width_factor.value());
  kolm::sg::separator* value_part = placed(w / 2.0f - v / 2.0f);
  value_button.width = v;
  value_button.height = h;
  value_button.back_color = white;
  value_button.border_color = black;
  value_button.color = black;
  one_line(value_button, value.value());
  value_button.width_factor = text_width_factor.value();
  value_button.height_factor = text_height_factor.value();
  value_button.scale_to_fit = true;
  value_button.cbks.clear();
  kolm::sg::append_copies(cbks, value_button.cbks);
  value_button.arm_color = arm_color.value();
  value_part->add(new kolm::sg::noderef(value_button));

  m_sep.add(label_part);
  m_sep.add(value_part);
}

void entry::render(kolm::sg::render_action& action) {
  if (touched()) {
    update_sg();
    reset_touched();
  }
  m_sep.render(action);
}

void entry::pick(kolm::sg::pick_action& action) {
  if (touched()) {
    update_sg();
    reset_touched();
  }
  m_sep.pick(action);
}

void entry::search(kolm::sg::search_action& action) {
  kolm::sg::node::search(action);
  if (action.done()) return;
  if (touched()) {
    update_sg();
    reset_touched();
  }
  m_sep.group::search(action);
}

// ---------------------------------------------------------------- the form

entries::entries()
    : base_list(),
      text_width_factor(0.9f),
      text_height_factor(0.9f),
      title(std::string()),
      numeric_width(1.0f),
      numeric_height(1.0f),
      keyboard_width(1.0f),
      keyboard_height(1.0f),
      colors_width(1.0f),
      colors_height(1.0f),
      edvalop_width(1.0f),
      edvalop_height(1.0f),
      file_chooser_width(1.0f),
      file_chooser_height(1.0f),
      list_width(1.0f),
      list_height(1.0f),
      list_visible_items(5),
      label_width_factor(0.6f),
      label_back_color(white),
      edit_index(-1),
      m_page_start(0) {
  add_fields();
  panel_switch.which = 0;
}

entries::entries(const entries& from)
    : base_list(from),
      text_width_factor(from.text_width_factor),
      text_height_factor(from.text_height_factor),
      title(from.title),
      labels(from.labels),
      types(from.types),
      opts(from.opts),
      values(from.values),
      numeric_width(from.numeric_width),
      numeric_height(from.numeric_height),
      keyboard_width(from.keyboard_width),
      keyboard_height(from.keyboard_height),
      colors_width(from.colors_width),
      colors_height(from.colors_height),
      edvalop_width(from.edvalop_width),
      edvalop_height(from.edvalop_height),
      file_chooser_width(from.file_chooser_width),
      file_chooser_height(from.file_chooser_height),
      list_width(from.list_width),
      list_height(from.list_height),
      list_visible_items(from.list_visible_items),
      label_width_factor(from.label_width_factor),
      label_back_color(from.label_back_color),
      valops(from.valops),
      edit_index(from.edit_index),
      cbks(from.cbks),
      m_page_start(0) {
  add_fields();
  panel_switch.which = from.panel_switch.which.value();
}

// The switch's references and the page's rows go before the panels and
// the callbacks they refer to.
entries::~entries() {
  panel_switch.clear();
  page_rows.clear();
  list_sep.clear();
  item_refs.clear();
}

void entries::add_fields() {
  add_field(&text_width_factor);
  add_field(&text_height_factor);
  add_field(&title);
  add_field(&labels);
  add_field(&types);
  add_field(&opts);
  add_field(&values);
  add_field(&numeric_width);
  add_field(&numeric_height);
  add_field(&keyboard_width);
  add_field(&keyboard_height);
  add_field(&colors_width);
  add_field(&colors_height);
  add_field(&edvalop_width);
  add_field(&edvalop_height);
  add_field(&file_chooser_width);
  add_field(&file_chooser_height);
  add_field(&list_width);
  add_field(&list_height);
  add_field(&list_visible_items);
  add_field(&label_width_factor);
  add_field(&label_back_color);
}

std::string entries::float_text(float a_value) {
  std::ostringstream s;
  s << double(a_value);
  return s.str();
}

void entries::add_row(const std::string& a_label, entry_type a_type, const std::string& a_value,
                      const std::vector<std::string>& a_choices) {
  labels.add(a_label);
  types.add(a_type);
  values.add(a_value);
  opts.add(a_choices);
  valops.push_back(kolm::valop(kolm::valop::number_leaf, 0.0));
}

void entries::add_uint(const std::string& a_label, unsigned int a_value) {
  add_row(a_label, entry_uint, std::to_string(a_value), std::vector<std::string>());
}

void entries::add_float(const std::string& a_label, float a_value) {
  add_row(a_label, entry_float, float_text(a_value), std::vector<std::string>());
}

void entries::add_bool(const std::string& a_label, bool a_value) {
  add_row(a_label, entry_bool, a_value ? "true" : "false", std::vector<std::string>());
}

void entries::add_color(const std::string& a_label, const kolm::colorf& a_value) {
  add_row(a_label, entry_color, float_text(a_value.r()) + " " + float_text(a_value.g()) + " " + float_text(a_value.b()),
          std::vector<std::string>());
}

void entries::add_opts(const std::string& a_label, const std::string& a_value,
                       const std::vector<std::string>& a_choices) {
  add_row(a_label, entry_opts, a_value, a_choices);
}

unsigned int entries::number_of_items() const { return static_cast<unsigned int>(labels.values().size()); }

kolm::sg::node* entries::create_item(std::ostream& a_out, unsigned int a_index) {
  entry* row = nullptr;
  kolm::sg::separator* sep = create_entry(a_out, a_index, row);
  page_rows.push_back(row);
  row->update_sg();  // its texts exist now, for the common text height
  row->reset_touched();
  item_refs.add(new kolm::sg::noderef(row->label_text));
  const entry_type t = a_index < types.values().size() ? types.values()[a_index] : entry_type(-1);
  if (t == entry_uint || t == entry_int || t == entry_bool) item_refs.add(new kolm::sg::noderef(row->value_button));
  return sep;
}

std::vector<std::string> entries::choices_of(unsigned int a_index) const {
  if (a_index >= types.values().size()) return std::vector<std::string>();
  if (types.values()[a_index] == entry_bool) return std::vector<std::string>{"true", "false"};
  if (types.values()[a_index] == entry_opts && a_index < opts.values().size()) return opts.values()[a_index];
  return std::vector<std::string>();
}

kolm::sg::separator* entries::create_entry(std::ostream& a_out, unsigned int a_index, entry*& a_row) {
  entry* row = new entry;
  row->front_color = front_color.value();
  row->back_color = back_color.value();
  row->border_color = border_color.value();
  row->arm_color = arm_color.value();
  row->text_width_factor = text_width_factor.value();
  row->text_height_factor = text_height_factor.value();
  row->label_width_factor = label_width_factor.value();
  row->label_back_color = label_back_color.value();
  // the base list's column and row: a visible-rows count that wraps gives
  // rows of no height, never a division by zero
  row->width = witem();
  row->height = row_height();
  row->label = a_index < labels.values().size() ? labels.values()[a_index] : std::string();
  row->value = a_index < values.values().size() ? values.values()[a_index] : std::string();

  int code = -1;
  if (a_index < types.values().size()) {
    switch (types.values()[a_index]) {
      case entry_uint:
      case entry_int:
      case entry_float:
      case entry_ip: code = 0; break;
      case entry_string: code = 2; break;
      case entry_color: code = 4; break;
      case entry_function: code = 6; break;
      case entry_file: code = 8; break;
      case entry_bool:
      case entry_opts: code = 10; break;
      default: break;
    }
  }
  if (code >= 0) row->cbks.add(new _cbk(code, *this, a_out, row, a_index, choices_of(a_index)));

  kolm::sg::separator* sep = new kolm::sg::separator;
  sep->add(row);
  a_row = row;
  return sep;
}

kolm::sg::separator* entries::create_ok() {
  kolm::sg::separator* sep = new kolm::sg::separator;
  text_button* b = new text_button;
  b->width = witem();
  b->height = row_height();
  b->back_color = back_color.value();
  b->border_color = border_color.value();
  b->color = front_color.value();
  b->arm_color = arm_color.value();
  one_line(*b, "Ok");
  b->width_factor = text_width_factor.value();
  b->height_factor = text_height_factor.value();
  b->hjust = kolm::sg::center;
  b->scale_to_fit = false;
  b->cbks.clear();
  kolm::sg::append_copies(cbks, b->cbks);
  sep->add(b);
  return sep;
}

kolm::sg::node* entries::create_cancel() { return create_ok(); }

void entries::enforce_common_text_height(std::ostream& a_out) {
  tarn::sg::enforce_common_text_height(a_out, item_refs);
}

entry* entries::page_row(unsigned int a_index) const {
  if (a_index < m_page_start) return nullptr;
  const std::size_t i = a_index - m_page_start;
  return i < page_rows.size() ? page_rows[i] : nullptr;
}

tarn::sg::list* entries::choice_list() const {
  if (panel_switch.children().size() < 7) return nullptr;
  const kolm::sg::group* g = static_cast<const kolm::sg::group*>(panel_switch.children()[6]);
  if (g->children().empty()) return nullptr;
  return static_cast<tarn::sg::list*>(g->children()[0]->cast(tarn::sg::list::s_class()));
}

kolm::sg::number_type entries::number_type_of(unsigned int a_index) const {
  if (a_index >= types.values().size()) return kolm::sg::number_real;
  switch (types.values()[a_index]) {
    case entry_uint: return kolm::sg::number_uint;
    case entry_int: return kolm::sg::number_int;
    case entry_ip: return kolm::sg::number_ip;
    default: return kolm::sg::number_real;
  }
}

void entries::reset_editor(const kolm::valop& a_tree) {
  kolm::valop* tree = new kolm::valop(a_tree);
  delete edvalop.root;
  edvalop.root = tree;
  edvalop.curop = tree;
  edvalop.width.touch();
}

void entries::configure_panels() {
  const panel_look look = look_of(*this);
  set_look(numeric, look);
  numeric.width = numeric_width.value();
  numeric.height = numeric_height.value();
  numeric.value = std::string();
  numeric.cbks.clear();

  set_look(keyboard, look);
  keyboard.width = keyboard_width.value();
  keyboard.height = keyboard_height.value();
  keyboard.value = std::string();
  keyboard.cbks.clear();

  set_look(colors, look);
  colors.width = colors_width.value();
  colors.height = colors_height.value();
  colors.value = std::string();
  colors.cbks.clear();

  set_look(edvalop, look);
  edvalop.width = edvalop_width.value();
  edvalop.height = edvalop_height.value();
  edvalop.numeric_width = numeric_width.value();
  edvalop.numeric_height = numeric_height.value();
  edvalop.list_width = list_width.value();
  edvalop.list_height = list_height.value();
  edvalop.list_visible_items = list_visible_items.value();
  reset_editor(kolm::valop(kolm::valop::number_leaf, 0.0));
  edvalop.cbks.clear();

  set_look(file_chooser, look);
  file_chooser.width = file_chooser_width.value();
  file_chooser.height = file_chooser_height.value();
  file_chooser.value = std::string();
  file_chooser.cbks.clear();
}

void entries::offer_choices(std::ostream& a_out, unsigned int a_index, const std::vector<std::string>& a_choices) {
  panel_switch.which = 6;
  edit_index = static_cast<int>(a_index);
  if (panel_switch.children().size() < 7) return;
  kolm::sg::group* holder = static_cast<kolm::sg::group*>(panel_switch.children()[6]);
  holder->clear();
  if (a_choices.empty()) return;
  tarn::sg::list* l = new tarn::sg::list;
  l->width = list_width.value();
  l->height = list_height.value();
  l->arrow_width = list_width.value() * 0.1f;
  l->common_text_height = true;
  l->visible_items = list_visible_items.value();
  l->back_color = back_color.value();
  l->border_color = border_color.value();
  l->front_color = front_color.value();
  l->arm_color = arm_color.value();
  l->text_height_factor = 0.5f;
  for (const std::string& c : a_choices) {
    l->add(c, new _cbk(11, *this, a_out, page_row(a_index), a_index, std::vector<std::string>(1, c)), false);
  }
  holder->add(l);
}

void entries::update_sg(std::ostream& a_out) {
  page_rows.clear();
  {
    std::vector<std::string> v = values.values();
    v.resize(labels.values().size());
    values = v;
  }
  const bool shown = width.value() > 0.0f && height.value() > 0.0f && labels.values().size() == types.values().size();
  if (shown) {
    base_list::update_sg(a_out);
    m_page_start = start_item;
  } else {
    list_sep.clear();
    item_refs.clear();
  }

  // the panel part: what is open stays open, with what was typed
  const int shown_child = panel_switch.which.value();
  const std::string numeric_value = numeric.value.value();
  const std::string keyboard_value = keyboard.value.value();
  const std::string colors_value = colors.value.value();
  const std::string file_value = file_chooser.value.value();
  const kolm::valop edvalop_root =
      edvalop.root ? kolm::valop(*edvalop.root) : kolm::valop(kolm::valop::number_leaf, 0.0);

  panel_switch.clear();
  if (!shown) return;

  configure_panels();

  panel_switch.add(new kolm::sg::noderef(list_sep));
  panel_switch.add(new kolm::sg::noderef(numeric));
  panel_switch.add(new kolm::sg::noderef(keyboard));
  panel_switch.add(new kolm::sg::noderef(colors));
  panel_switch.add(new kolm::sg::noderef(edvalop));
  panel_switch.add(new kolm::sg::noderef(file_chooser));
  panel_switch.add(new kolm::sg::separator);
  panel_switch.which = shown_child;

  if (shown_child < 1 || shown_child > 6) return;
  // A panel open for a row that is not on this page (the rows changed, or
  // a resize moved the page) has nothing to write into: it is closed.
  entry* row = edit_index >= 0 ? page_row(static_cast<unsigned int>(edit_index)) : nullptr;
  if (!row) {
    panel_switch.which = 0;
    edit_index = -1;
    return;
  }
  const unsigned int index = static_cast<unsigned int>(edit_index);
  const std::vector<std::string> none;
  switch (shown_child) {
    case 1:
      numeric.type = number_type_of(index);
      numeric.value = numeric_value;
      numeric.cbks.add(new _cbk(1, *this, a_out, row, index, none));
      numeric.value.touch();
      break;
    case 2:
      keyboard.value = keyboard_value;
      keyboard.cbks.add(new _cbk(3, *this, a_out, row, index, none));
      keyboard.value.touch();
      break;
    case 3:
      colors.value = colors_value;
      colors.cbks.add(new _cbk(5, *this, a_out, row, index, none));
      colors.value.touch();
      break;
    case 4:
      reset_editor(edvalop_root);
      edvalop.cbks.add(new _cbk(7, *this, a_out, row, index, none));
      break;
    case 5:
      file_chooser.value = file_value;
      file_chooser.cbks.add(new _cbk(9, *this, a_out, row, index, none));
      file_chooser.renew_owner_copies();
      break;
    case 6: offer_choices(a_out, index, choices_of(index)); break;
    default: break;
  }
}

void entries::render(kolm::sg::render_action& action) {
  rebuild_if_touched(action.out());
  panel_switch.render(action);
}

void entries::pick(kolm::sg::pick_action& action) {
  rebuild_if_touched(action.out());
  panel_switch.pick(action);
}

void entries::bbox(kolm::sg::bbox_action& action) {
  rebuild_if_touched(action.out());
  panel_switch.bbox(action);
}

void entries::search(kolm::sg::search_action& action) {
  kolm::sg::node::search(action);
  if (action.done()) return;
  rebuild_if_touched(action.out());
  panel_switch.search(action);
}

// ---------------------------------------------------------------- row editing

void entries::_cbk::open(int a_child) {
  entries& f = *form;
  f.panel_switch.which = a_child;
  f.edit_index = static_cast<int>(index);
}

// Only the panel that is open writes, for the row it is open for: a copy
// queued before a rebuild closed it, or made for another row, does nothing.
bool entries::_cbk::open_for_me(int a_child) const {
  return form->panel_switch.which.value() == a_child && form->edit_index == static_cast<int>(index);
}

void entries::_cbk::write_back(int a_child, const std::string& a_text) {
  entries& f = *form;
  if (!open_for_me(a_child)) return;
  if (tarn::sg::entry* row = f.page_row(index)) row->value = a_text;
  if (index < f.values.values().size()) f.values.set_value(index, a_text);
  f.panel_switch.which = 0;
  f.edit_index = -1;
}

int entries::_cbk::action() {
  if (!form || !out) return 1;
  entries& f = *form;
  tarn::sg::entry* row = f.page_row(index);
  switch (code()) {
    case 0:
      f.numeric.type = f.number_type_of(index);
      f.numeric.cbks.clear();
      f.numeric.value = std::string();
      f.numeric.cbks.add(new _cbk(1, f, *out, row, index, choices));
      f.numeric.value.touch();
      open(1);
      break;
    case 2:
      f.keyboard.cbks.clear();
      f.keyboard.value = std::string();
      f.keyboard.cbks.add(new _cbk(3, f, *out, row, index, choices));
      f.keyboard.value.touch();
      open(2);
      break;
    case 4:
      f.colors.cbks.clear();
      f.colors.value = std::string();
      f.colors.cbks.add(new _cbk(5, f, *out, row, index, choices));
      f.colors.value.touch();
      open(3);
      break;
    case 6:
      f.edvalop.cbks.clear();
      f.reset_editor(kolm::valop(kolm::valop::number_leaf, 0.0));
      f.edvalop.cbks.add(new _cbk(7, f, *out, row, index, choices));
      open(4);
      break;
    case 8:
      f.file_chooser.cbks.clear();
      f.file_chooser.value = std::string();
      f.file_chooser.cbks.add(new _cbk(9, f, *out, row, index, choices));
      f.file_chooser.initialize(*out);
      f.file_chooser.value.touch();
      open(5);
      break;
    case 1: write_back(1, f.numeric.value.value()); break;
    case 3: write_back(2, f.keyboard.value.value()); break;
    case 5: write_back(3, f.colors.value.value()); break;
    case 7:
      if (open_for_me(4) && f.edvalop.root) {
        if (index < f.valops.size()) f.valops[index] = *f.edvalop.root;
        kolm::valop2s writer;
        write_back(4, writer.visit(*f.edvalop.root) ? writer.out() : std::string("?"));
      }
      break;
    case 9: write_back(5, f.file_chooser.value.value()); break;
    case 10: f.offer_choices(*out, index, choices); break;
    case 11: write_back(6, choices.empty() ? std::string() : choices[0]); break;
    default: break;
  }
  return 1;
}

}  // namespace sg
}  // namespace tarn
