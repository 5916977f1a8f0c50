/*
 * Builds the form's scene graph and moves edited text between its panels and its row lists. A
 * rebuild in entries::update_sg has the base list call create_item for each row it lays out, then
 * refills the switch and arms again the panel that was open. A press on a row's value runs
 * _cbk::action, which arms a panel and shows it; that panel's done callback goes through
 * write_back into values. The switch's which and edit_index together say which panel is open and
 * for which row, so they change as a pair. Typed text has to be saved before configure_panels
 * empties the panels.
 */
#include "panels/tarn/entries.hpp"

#include <memory>
#include <utility>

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

// a separator whose matrix moves its next children to x
std::unique_ptr<kolm::sg::separator> placed(float a_x) {
  auto sep = std::make_unique<kolm::sg::separator>();
  kolm::mat4f t;
  t.set_translate(a_x, 0.0f, 0.0f);
  sep->emplace<kolm::sg::matrix>().mtx = t;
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

entry::entry() : label(std::string()), value(std::string()), label_width_factor(0.6f), label_back_color(white) {
  s_fields().add_to(*this);
}

entry::entry(const entry& from) : input_panel(from) { s_fields().add_copies(*this, from); }

void entry::fit(float a_width, float a_height) { take_share(a_width, a_height, 0.5f, 0.1f); }

// the references in the separator go before the widgets they refer to
entry::~entry() { m_sep.clear(); }

std::unique_ptr<kolm::sg::separator> entry::create_label() {
  const float w = width.value();
  const float f = label_width_factor.value();
  // The label takes the left share of the row, and x is the centre of that share, with the row
  // centred on 0. For w = 2 and f = 0.6 the label is 1.2 wide at x = 0.6 - 1 = -0.4, so it spans
  // -1 to 0.2.
  std::unique_ptr<kolm::sg::separator> sep = placed(w * f / 2.0f - w / 2.0f);
  label_text.width = w * f;
  label_text.height = height.value();
  label_text.back_color = label_back_color.value();
  label_text.border_color = border_color.value();
  label_text.color = front_color.value();
  one_line(label_text, label.value());
  label_text.width_factor = text_width_factor.value();
  label_text.height_factor = text_height_factor.value();
  label_text.scale_to_fit = true;
  // The graph gets a reference to the member, not a widget of its own, so label_text has to
  // outlive whatever m_sep holds.
  sep->emplace<kolm::sg::noderef>(label_text);
  return sep;
}

void entry::update_sg() {
  m_sep.clear();
  const float w = width.value();
  const float h = height.value();
  // Written as negated comparisons so that a NaN size is refused too. The parts were cleared
  // above, so a row without a size draws nothing rather than its old parts.
  if (!(w > 0.0f) || !(h > 0.0f)) return;

  std::unique_ptr<kolm::sg::separator> label_part = create_label();

  // The value gets the width the label leaves and is placed against the right edge. For w = 2 and
  // a factor of 0.6, v = 0.8 and its centre is 1 - 0.4 = 0.6, so it spans 0.2 to 1 and meets the
  // label without a gap.
  const float v = w * (1.0f - label_width_factor.value());
  std::unique_ptr<kolm::sg::separator> value_part = placed(w / 2.0f - v / 2.0f);
  value_button.width = v;
  value_button.height = h;
  value_button.back_color = white;
  value_button.border_color = black;
  value_button.color = black;
  one_line(value_button, value.value());
  value_button.width_factor = text_width_factor.value();
  value_button.height_factor = text_height_factor.value();
  value_button.scale_to_fit = true;
  // The button outlives a rebuild, so its callbacks are emptied before the row's are copied in;
  // otherwise each rebuild would add one more copy and a press would run the edit callback several
  // times.
  value_button.cbks.clear();
  kolm::sg::append_copies(cbks, value_button.cbks);
  value_button.arm_color = arm_color.value();
  value_part->emplace<kolm::sg::noderef>(value_button);

  m_sep.add(std::move(label_part));
  m_sep.add(std::move(value_part));
}

// ---------------------------------------------------------------- the form

entries::entries()
    : title(std::string()),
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
  s_fields().add_to(*this);
  panel_switch.which = child_page;
}

// page_rows starts empty and m_page_start at 0, since the row nodes of the source belong to its
// own graph. page_row therefore answers null for every index until the copy is rebuilt. Text half
// typed in a panel of the source is not carried over, because the copy's panels are new.
entries::entries(const entries& from)
    : input_panel(from), valops(from.valops), edit_index(from.edit_index), m_page_start(0) {
  s_fields().add_copies(*this, from);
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

// The five lists are parallel and a row is the same index in each, so a row has to be added to all
// of them. valops is a plain vector outside s_fields, which is why the copy constructor copies it
// by itself.
void entries::add_row(const kolm::sg::entry_row& a_row) {
  labels.add(a_row.label);
  types.add(a_row.type);
  values.add(a_row.value);
  opts.add(a_row.opts);
  valops.push_back(a_row.expression);
}

// Lists of unequal length are tolerated: each is tested against its own size. With 3 labels and 1
// set of choices, row(2) has its label and an empty choice list. The lambda returns by value, so
// the temporaries passed as defaults are not referred to afterwards.
kolm::sg::entry_row entries::row(unsigned int a_index) const {
  const auto at = [a_index](const auto& a_list, const auto& a_none) {
    return a_index < a_list.size() ? a_list[a_index] : a_none;
  };
  kolm::sg::entry_row r(at(labels.values(), std::string()), at(types.values(), entry_type(-1)),
                        at(values.values(), std::string()), at(opts.values(), std::vector<std::string>()));
  if (a_index < valops.size()) r.expression = valops[a_index];
  return r;
}

void entries::add_uint(const std::string& a_label, unsigned int a_value) {
  add_row(kolm::sg::entry_row(a_label, entry_uint, std::to_string(a_value)));
}

void entries::add_float(const std::string& a_label, float a_value) {
  add_row(kolm::sg::entry_row(a_label, entry_float, float_text(a_value)));
}

void entries::add_bool(const std::string& a_label, bool a_value) {
  add_row(kolm::sg::entry_row(a_label, entry_bool, a_value ? "true" : "false"));
}

void entries::add_color(const std::string& a_label, const kolm::colorf& a_value) {
  add_row(kolm::sg::entry_row(a_label, entry_color, kolm::sg::entry_color_text(a_value)));
}

void entries::add_opts(const std::string& a_label, const std::string& a_value,
                       const std::vector<std::string>& a_choices) {
  add_row(kolm::sg::entry_row(a_label, entry_opts, a_value, a_choices));
}

// The labels alone decide how many rows there are; update_sg brings values to the same count and
// shows no page when types differs from it.
unsigned int entries::number_of_items() const { return static_cast<unsigned int>(labels.values().size()); }

// The caller receives the separator, and page_rows keeps a plain pointer to the row inside it.
// Rows have to arrive in ascending index order from the first one of the page, because page_row
// finds a node by its offset from m_page_start.
kolm::sg::node* entries::create_item(std::ostream& a_out, unsigned int a_index) {
  entry* node = nullptr;
  kolm::sg::separator* sep = create_entry(a_out, a_index, node);
  page_rows.push_back(node);
  node->update_sg();  // its texts exist now, for the common text height
  node->reset_touched();
  // item_refs gathers the widgets that enforce_common_text_height works on. The label always takes
  // part, the value only when its type shares the height; both are references, so the row keeps
  // its widgets.
  item_refs.emplace<kolm::sg::noderef>(node->label_text);
  if (kolm::sg::shares_text_height(row(a_index).type)) item_refs.emplace<kolm::sg::noderef>(node->value_button);
  return sep;
}

namespace {

// the code that opens the editor of the row's value, or -1
int open_code_of(kolm::sg::entry_type a_type) {
  // The kind of editor, not the entry type itself, picks the code, so types that share an editor
  // share a panel. A type without an editor gives -1, and create_entry then leaves the row without
  // a callback.
  switch (kolm::sg::editor_of(a_type)) {
    case kolm::sg::editor_number: return entries::code_open_numeric;
    case kolm::sg::editor_text: return entries::code_open_keyboard;
    case kolm::sg::editor_color: return entries::code_open_colors;
    case kolm::sg::editor_expression: return entries::code_open_edvalop;
    case kolm::sg::editor_file: return entries::code_open_file;
    case kolm::sg::editor_choice: return entries::code_offer_choices;
    default: return -1;
  }
}

}  // namespace

// a_row points into the separator that is returned, so it is valid only as long as the caller
// keeps that separator. The unique_ptr owns everything until release, so an exception on the way
// leaks nothing.
kolm::sg::separator* entries::create_entry(std::ostream& a_out, unsigned int a_index, entry*& a_row) {
  const kolm::sg::entry_row r = row(a_index);
  auto sep = std::make_unique<kolm::sg::separator>();
  entry& node = sep->emplace<entry>();
  set_look(node, look());
  node.label_width_factor = label_width_factor.value();
  node.label_back_color = label_back_color.value();
  // the base list's column and row: a visible-rows count that wraps gives
  // rows of no height, never a division by zero
  node.width = witem();
  node.height = row_height();
  node.label = r.label;
  node.value = r.value;
  const int code = open_code_of(r.type);
  // The test is >= 0 because code_open_numeric is 0. The callback takes its own copy of the row's
  // choices, so it does not read opts again when it runs.
  if (code >= 0) node.cbks.add(new _cbk(code, *this, a_out, &node, a_index, kolm::sg::choices_of(r)));
  a_row = &node;
  return sep.release();
}

kolm::sg::separator* entries::create_ok() {
  auto sep = std::make_unique<kolm::sg::separator>();
  text_button& b = sep->emplace<text_button>();
  b.width = witem();
  b.height = row_height();
  b.back_color = back_color.value();
  b.border_color = border_color.value();
  b.color = front_color.value();
  b.arm_color = arm_color.value();
  one_line(b, "Ok");
  b.width_factor = text_width_factor.value();
  b.height_factor = text_height_factor.value();
  b.hjust = kolm::sg::center;
  b.scale_to_fit = false;
  b.cbks.clear();
  // The button runs copies of the caller's callbacks, made when the page is built. A callback
  // added to cbks reaches the button only at a later build.
  kolm::sg::append_copies(cbks, b.cbks);
  return sep.release();
}

// The base list's cancel slot carries the Ok button, which is why show_cancel answers true.
kolm::sg::node* entries::create_cancel() { return create_ok(); }

void entries::enforce_common_text_height(std::ostream& a_out) {
  // The qualified name is needed: inside the class the bare name finds this member, which hides
  // the free function of the same name.
  tarn::sg::enforce_common_text_height(a_out, item_refs);
}

entry* entries::page_row(unsigned int a_index) const {
  // Tested before the subtraction, which is unsigned and would wrap for a row above the page. With
  // m_page_start = 5 and 5 rows on the page, index 7 gives slot 2, while 4 and 10 both give null.
  if (a_index < m_page_start) return nullptr;
  const std::size_t i = a_index - m_page_start;
  return i < page_rows.size() ? page_rows[i] : nullptr;
}

tarn::sg::list* entries::choice_list() const {
  if (panel_switch.children().size() <= child_choices) return nullptr;
  // The cast relies on fill_switch putting a separator, not a reference, at child_choices. The
  // group is empty until offer_choices puts a list in it.
  const kolm::sg::group* g = static_cast<const kolm::sg::group*>(panel_switch.children()[child_choices]);
  if (g->children().empty()) return nullptr;
  return static_cast<tarn::sg::list*>(g->children()[0]->cast(tarn::sg::list::s_class()));
}

void entries::reset_editor(const kolm::valop& a_tree) {
  edvalop.edit.reset(a_tree);
  // The tree is not one of the panel's fields, so replacing it is followed by touching width,
  // which marks the panel as changed.
  edvalop.width.touch();
}

// Every panel returns to its sizes, the form's look, an empty value and no callbacks. Dropping the
// callbacks matters because those armed earlier carry pointers to rows of the previous page;
// reopen_panel then arms the one panel that stays open.
void entries::configure_panels() {
  const panel_look look = this->look();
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
  // The expression editor holds a tree instead of a text, so its empty state is a single number
  // leaf of 0.
  reset_editor(kolm::valop(kolm::valop::number_leaf, 0.0));
  edvalop.cbks.clear();

  set_look(file_chooser, look);
  file_chooser.width = file_chooser_width.value();
  file_chooser.height = file_chooser_height.value();
  file_chooser.value = std::string();
  file_chooser.cbks.clear();
}

void entries::offer_choices(std::ostream& a_out, unsigned int a_index, const std::vector<std::string>& a_choices) {
  panel_switch.which = child_choices;
  edit_index = static_cast<int>(a_index);
  // The switch has this child only after fill_switch has run; before that there is nowhere to put
  // a list.
  if (panel_switch.children().size() <= child_choices) return;
  kolm::sg::group* holder = static_cast<kolm::sg::group*>(panel_switch.children()[child_choices]);
  holder->clear();
  if (a_choices.empty()) return;
  tarn::sg::list& l = holder->emplace<tarn::sg::list>();
  l.width = list_width.value();
  l.height = list_height.value();
  l.arrow_width = list_width.value() * 0.1f;
  l.common_text_height = true;
  l.visible_items = list_visible_items.value();
  l.back_color = back_color.value();
  l.border_color = border_color.value();
  l.front_color = front_color.value();
  l.arm_color = arm_color.value();
  l.text_height_factor = 0.5f;
  for (const std::string& c : a_choices) {
    // Each item's callback carries its own text as a vector of one, which code_choice_done reads
    // back as choices[0]. The row node passed along may be null, since write_back looks the row up
    // by index.
    l.add(c, new _cbk(code_choice_done, *this, a_out, page_row(a_index), a_index, std::vector<std::string>(1, c)),
          false);
  }
}

// The order here has to match panel_child, since the switch selects by position. The first six
// children are references to members, so clearing the switch drops no panel and nothing typed in
// one; only the choices' separator belongs to the switch.
void entries::fill_switch() {
  panel_switch.emplace<kolm::sg::noderef>(list_sep);
  panel_switch.emplace<kolm::sg::noderef>(numeric);
  panel_switch.emplace<kolm::sg::noderef>(keyboard);
  panel_switch.emplace<kolm::sg::noderef>(colors);
  panel_switch.emplace<kolm::sg::noderef>(edvalop);
  panel_switch.emplace<kolm::sg::noderef>(file_chooser);
  panel_switch.emplace<kolm::sg::separator>();
}

// The expression editor is absent because update_sg saves its tree separately, and the choice list
// has no text to save.
std::string entries::typed_in(int a_child) const {
  switch (a_child) {
    case child_numeric: return numeric.value.value();
    case child_keyboard: return keyboard.value.value();
    case child_colors: return colors.value.value();
    case child_file_chooser: return file_chooser.value.value();
    default: return std::string();
  }
}

void entries::reopen_panel(std::ostream& a_out, int a_child, const std::string& a_typed, const kolm::valop& a_tree) {
  // The page itself needs no arming, and a value outside the panel children is left as it is.
  if (a_child < child_numeric || a_child > child_choices) return;
  // A panel open for a row that is not on this page (the rows changed, or
  // a resize moved the page) has nothing to write into: it is closed.
  entry* node = edit_index >= 0 ? page_row(static_cast<unsigned int>(edit_index)) : nullptr;
  if (!node) {
    panel_switch.which = child_page;
    edit_index = -1;
    return;
  }
  const unsigned int index = static_cast<unsigned int>(edit_index);
  const std::vector<std::string> none;
  switch (a_child) {
    case child_numeric:
      // The type is read again from the row, as types may have changed since the panel was opened.
      numeric.type = number_type_of(index);
      numeric.value = a_typed;
      numeric.cbks.add(new _cbk(code_numeric_done, *this, a_out, node, index, none));
      numeric.value.touch();
      break;
    case child_keyboard:
      keyboard.value = a_typed;
      keyboard.cbks.add(new _cbk(code_keyboard_done, *this, a_out, node, index, none));
      keyboard.value.touch();
      break;
    case child_colors:
      colors.value = a_typed;
      colors.cbks.add(new _cbk(code_colors_done, *this, a_out, node, index, none));
      colors.value.touch();
      break;
    case child_edvalop:
      reset_editor(a_tree);
      edvalop.cbks.add(new _cbk(code_edvalop_done, *this, a_out, node, index, none));
      break;
    case child_file_chooser:
      file_chooser.value = a_typed;
      file_chooser.cbks.add(new _cbk(code_file_done, *this, a_out, node, index, none));
      file_chooser.renew_owner_copies();
      break;
    // After the range test only child_choices gets here. The list is made anew from the row's
    // present choices, so a change of opts shows in it.
    default: offer_choices(a_out, index, choices_of(index)); break;
  }
}

void entries::update_sg(std::ostream& a_out) {
  // The base list's rebuild replaces the row nodes, so the pointers to them go first.
  page_rows.clear();
  {
    std::vector<std::string> v = values.values();
    // Brings values to one per label: with 3 labels and 1 value two empty texts are added, with 5
    // values the last two are dropped. write_back can then store into any row of the page.
    v.resize(labels.values().size());
    values = v;
  }
  const bool shown = width.value() > 0.0f && height.value() > 0.0f && labels.values().size() == types.values().size();
  if (shown) {
    base_list::update_sg(a_out);
    // Read after the base list's update, so that it matches the page create_item was just called
    // for. page_row is not reliable between the clearing of page_rows and this line.
    m_page_start = start_item;
  } else {
    list_sep.clear();
    item_refs.clear();
  }

  // the panel part: what is open stays open, with what was typed
  const int shown_child = panel_switch.which.value();
  // The text and the tree are copied out here because configure_panels resets both; reading them
  // any later would lose what the user had entered.
  const std::string typed = typed_in(shown_child);
  const kolm::valop tree(*edvalop.root());

  panel_switch.clear();
  if (!shown) return;

  configure_panels();
  fill_switch();
  // Set before reopen_panel, which may still turn it back to the page when the edited row is no
  // longer laid out.
  panel_switch.which = shown_child;
  reopen_panel(a_out, shown_child, typed, tree);
}

// For a window of 2 x 1 the keypad gets 1 x 0.5, the keyboard 1.96 x 0.5 and the colour chooser
// 1.6 x 0.5.
void entries::fit(float a_width, float a_height) {
  numeric_width = a_width / 2;
  numeric_height = a_height / 2;
  keyboard_width = 0.98f * a_width;
  keyboard_height = a_height / 2;
  colors_width = 0.8f * a_width;
  colors_height = a_height / 2;
  edvalop_width = 0.8f * a_width;
  edvalop_height = a_height / 2;
  file_chooser_width = 0.8f * a_width;
  file_chooser_height = a_height / 2;
  list_width = a_width / 2;
  list_height = a_height / 2;
}

// ---------------------------------------------------------------- row editing

void entries::_cbk::open(int a_child) {
  entries& f = *form;
  // Both are set together because open_for_me requires both to match before a result is written.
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
  // The node is looked up now, since the stored one may be gone after a rebuild; a row off the
  // page is skipped and only values changes. The type is qualified because inside _cbk the name
  // entry means the member.
  if (tarn::sg::entry* row = f.page_row(index)) row->value = a_text;
  if (index < f.values.values().size()) f.values.set_value(index, a_text);
  // Child 0 is the page. With the panel closed and no row edited, a second done callback from the
  // same panel fails open_for_me and writes nothing.
  f.panel_switch.which = 0;
  f.edit_index = -1;
}

template <class Panel>
void entries::_cbk::open_panel(Panel& a_panel, int a_done_code, int a_child) {
  // The panel is shared by all rows it can edit, so the callback left from the row edited before
  // has to go before this row's is added.
  a_panel.cbks.clear();
  a_panel.value = std::string();
  a_panel.cbks.add(new _cbk(a_done_code, *form, *out, form->page_row(index), index, choices));
  a_panel.value.touch();
  open(a_child);
}

int entries::_cbk::action() {
  if (!form || !out) return 1;
  entries& f = *form;
  switch (code()) {
    case code_open_numeric:
      // Set before the keypad is shown, since one keypad serves the different number types.
      f.numeric.type = f.number_type_of(index);
      open_panel(f.numeric, code_numeric_done, child_numeric);
      break;
    case code_open_keyboard: open_panel(f.keyboard, code_keyboard_done, child_keyboard); break;
    case code_open_colors: open_panel(f.colors, code_colors_done, child_colors); break;
    case code_open_edvalop:
      // The expression editor is armed by hand, as open_panel needs a panel with a value text.
      f.edvalop.cbks.clear();
      f.reset_editor(kolm::valop(kolm::valop::number_leaf, 0.0));
      f.edvalop.cbks.add(new _cbk(code_edvalop_done, f, *out, f.page_row(index), index, choices));
      open(child_edvalop);
      break;
    case code_open_file:
      f.file_chooser.cbks.clear();
      f.file_chooser.value = std::string();
      f.file_chooser.cbks.add(new _cbk(code_file_done, f, *out, f.page_row(index), index, choices));
      f.file_chooser.initialize(*out);
      f.file_chooser.value.touch();
      open(child_file_chooser);
      break;
    case code_numeric_done: write_back(child_numeric, f.numeric.value.value()); break;
    case code_keyboard_done: write_back(child_keyboard, f.keyboard.value.value()); break;
    case code_colors_done: write_back(child_colors, f.colors.value.value()); break;
    case code_edvalop_done:
      // Tested here as well as in write_back, because the tree is stored in valops first and a
      // stale callback must not overwrite another row's expression.
      if (open_for_me(child_edvalop)) {
        if (index < f.valops.size()) f.valops[index] = *f.edvalop.root();
        kolm::valop2s writer;
        // values receives the expression as text, or "?" when the writer fails; the tree itself is
        // kept in valops either way.
        write_back(child_edvalop, writer.visit(*f.edvalop.root()) ? writer.out() : std::string("?"));
      }
      break;
    case code_file_done: write_back(child_file_chooser, f.file_chooser.value.value()); break;
    case code_offer_choices: f.offer_choices(*out, index, choices); break;
    case code_choice_done: write_back(child_choices, choices.empty() ? std::string() : choices[0]); break;
    default: break;
  }
  // A redraw is asked for in every case, even when a stale callback changed nothing.
  return 1;
}

}  // namespace sg
}  // namespace tarn
