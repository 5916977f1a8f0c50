#ifndef TARN_PANELS_ENTRIES_HPP
#define TARN_PANELS_ENTRIES_HPP

// The entries form: a page of labelled rows, each showing its value on a
// button, and an Ok button under them. Pressing a row's value shows the
// panel that edits that kind of value in place of the rows (the switch
// shows the page or one panel); the panel's Ok writes the text back into
// values, and the form's Ok runs copies of the caller's callbacks, which
// read values.
//
// Every change of a field rebuilds the whole page: rows are short-lived.
// So callbacks name their row by its index and find the row node of the
// current page when they run, never a row node an earlier build made.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/valop.hpp"
#include "panels/entry_row.hpp"
#include "panels/tarn/colors.hpp"
#include "panels/tarn/edvalop.hpp"
#include "panels/tarn/file_chooser.hpp"
#include "panels/tarn/input_panel.hpp"
#include "panels/tarn/keyboard.hpp"
#include "panels/tarn/numeric.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"
#include "widgets/base_list.hpp"
#include "widgets/tarn/list.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

// One row: its label at the left, its value on a white button at the right.
class entry : public input_panel<kolm::sg::node> {
 public:
  KOLM_CLASS("tarn::sg::entry", entry, kolm::sg::node)
  kolm::sg::node* copy() const override { return new entry(*this); }
  // a row adds nothing to a box: the form's box is its Ok button's
  void bbox(kolm::sg::bbox_action&) override {}
  ~entry() override;
  // 0.5 W x 0.1 H, a button row's height
  void fit(float a_width, float a_height) override;

  // before the constructors, which need its type
  static const auto& s_fields() {
    static const kolm::sg::field_table t(&entry::width, &entry::height, &entry::back_color, &entry::front_color,
                                         &entry::border_color, &entry::arm_color, &entry::label, &entry::value,
                                         &entry::text_width_factor, &entry::text_height_factor,
                                         &entry::label_width_factor, &entry::label_back_color);
    return t;
  }

  entry();
  // same field values and copies of the callbacks; new widgets, built at the
  // first traversal
  entry(const entry& from);

  // Rebuilds the label part and the value part from the fields.
  void update_sg();
  // The label part: a separator placing a reference to label_text.
  std::unique_ptr<kolm::sg::separator> create_label();

  // back_color is not drawn; cbks holds the edit callback, at most one
  kolm::sg::sf_string label;
  kolm::sg::sf_string value;
  kolm::sg::sf<float> label_width_factor;
  kolm::sg::sf_vec<kolm::colorf, float> label_back_color;

  text label_text;
  text_button value_button;

  const kolm::sg::separator& parts() const { return keys(); }

 private:
  entry& operator=(const entry&) = delete;
  void rebuild(std::ostream&) override { update_sg(); }
};

class entries : public input_panel<kolm::sg::base_list> {
 public:
  using entry_type = kolm::sg::entry_type;
  static constexpr entry_type entry_uint = kolm::sg::entry_uint;
  static constexpr entry_type entry_int = kolm::sg::entry_int;
  static constexpr entry_type entry_float = kolm::sg::entry_float;
  static constexpr entry_type entry_ip = kolm::sg::entry_ip;
  static constexpr entry_type entry_string = kolm::sg::entry_string;
  static constexpr entry_type entry_bool = kolm::sg::entry_bool;
  static constexpr entry_type entry_color = kolm::sg::entry_color;
  static constexpr entry_type entry_function = kolm::sg::entry_function;
  static constexpr entry_type entry_file = kolm::sg::entry_file;
  static constexpr entry_type entry_opts = kolm::sg::entry_opts;

  // The codes of the form's callbacks: a row's value button opens its
  // panel, the panel's Ok writes the result back.
  enum cbk_code {
    code_open_numeric = 0,
    code_numeric_done = 1,
    code_open_keyboard = 2,
    code_keyboard_done = 3,
    code_open_colors = 4,
    code_colors_done = 5,
    code_open_edvalop = 6,
    code_edvalop_done = 7,
    code_open_file = 8,
    code_file_done = 9,
    code_offer_choices = 10,
    code_choice_done = 11
  };
  // The switch's children after a rebuild.
  enum panel_child {
    child_page = 0,
    child_numeric = 1,
    child_keyboard = 2,
    child_colors = 3,
    child_edvalop = 4,
    child_file_chooser = 5,
    child_choices = 6  // a separator holding the choice list
  };

  KOLM_CLASS_NAME("tarn::sg::entries")
  KOLM_CLASS_CAST(entries, kolm::sg::base_list)
  kolm::sg::node* copy() const override { return new entries(*this); }
  KOLM_CLASS_CLS()
  // render, pick, bbox and search rebuild first, then go to the switch: the
  // page a box measures is current
  ~entries() override;
  // the panels' shares of the window; the viewer lays the page out as a list
  void fit(float a_width, float a_height) override;

  unsigned int number_of_items() const override;
  kolm::sg::node* create_item(std::ostream& a_out, unsigned int a_index) override;
  kolm::sg::node* create_cancel() override;
  void enforce_common_text_height(std::ostream& a_out) override;
  bool show_cancel() const override { return true; }

  // before the constructors, which need its type
  static const auto& s_fields() {
    static const kolm::sg::field_table t(
        &entries::text_width_factor, &entries::text_height_factor, &entries::title, &entries::labels, &entries::types,
        &entries::opts, &entries::values, &entries::numeric_width, &entries::numeric_height, &entries::keyboard_width,
        &entries::keyboard_height, &entries::colors_width, &entries::colors_height, &entries::edvalop_width,
        &entries::edvalop_height, &entries::file_chooser_width, &entries::file_chooser_height, &entries::list_width,
        &entries::list_height, &entries::list_visible_items, &entries::label_width_factor, &entries::label_back_color);
    return t;
  }

  entries();
  // the base list part, the fields, copies of the callbacks, the edited row
  // and the expressions; new default panels; the switch shows the same child
  entries(const entries& from);

  void add_uint(const std::string& a_label, unsigned int a_value);
  void add_float(const std::string& a_label, float a_value);
  void add_bool(const std::string& a_label, bool a_value);
  void add_color(const std::string& a_label, const kolm::colorf& a_value);
  void add_opts(const std::string& a_label, const std::string& a_value, const std::vector<std::string>& a_choices);

  // The float as a default output stream writes the double: "0.1", "1e+06".
  static std::string float_text(float a_value) { return kolm::sg::entry_float_text(a_value); }

  // One more row, its expression included, at the end of every list.
  void add_row(const kolm::sg::entry_row& a_row);
  // The row of the index as one whole, read from the lists (what a list
  // lacks reads as empty, an unknown type, a "0" expression).
  kolm::sg::entry_row row(unsigned int a_index) const;

  // Rebuilds the page and the switch; hides the base list's.
  void update_sg(std::ostream& a_out);
  // A separator holding a new row node for the row, which row then names.
  kolm::sg::separator* create_entry(std::ostream& a_out, unsigned int a_index, entry*& a_row);
  // A separator holding the Ok button.
  kolm::sg::separator* create_ok();

  // The row node of the page now laid out for the row index, or null when
  // that row is not on it.
  entry* page_row(unsigned int a_index) const;

  // Opens panels (the open codes), writes their result back (the done
  // codes), offers choices and writes the one chosen back.
  class _cbk : public kolm::sg::acbk {
   public:
    // 1: redraw
    int action() override;
    kolm::sg::cbk* copy() const override { return new _cbk(*this); }
    ~_cbk() override {}

    _cbk(int a_code, entries& a_form, std::ostream& a_out, tarn::sg::entry* a_entry, unsigned int a_index,
         const std::vector<std::string>& a_choices)
        : acbk(a_code), form(&a_form), out(&a_out), entry(a_entry), index(a_index), choices(a_choices) {}
    _cbk(const _cbk&) = default;

    entries* form;      // not owned
    std::ostream* out;  // not owned
    // the row node it was made for (not owned); only valid until the form's
    // next rebuild, so the actions find the row by index
    tarn::sg::entry* entry;
    unsigned int index;
    std::vector<std::string> choices;  // to offer or the one chosen

   private:
    _cbk& operator=(const _cbk&) = delete;
    // the panel armed with a callback of the done code, emptied, shown
    template <class Panel>
    void open_panel(Panel& a_panel, int a_done_code, int a_child);
    void open(int a_child);
    // the panel of the child is open for this callback's row
    bool open_for_me(int a_child) const;
    void write_back(int a_child, const std::string& a_text);
  };

  kolm::sg::sf_string title;
  kolm::sg::mf_string labels;
  kolm::sg::mf_enum<entry_type> types;
  kolm::sg::mf_vec<std::vector<std::string>, std::string> opts;
  kolm::sg::mf_string values;
  kolm::sg::sf<float> numeric_width;
  kolm::sg::sf<float> numeric_height;
  kolm::sg::sf<float> keyboard_width;
  kolm::sg::sf<float> keyboard_height;
  kolm::sg::sf<float> colors_width;
  kolm::sg::sf<float> colors_height;
  kolm::sg::sf<float> edvalop_width;
  kolm::sg::sf<float> edvalop_height;
  kolm::sg::sf<float> file_chooser_width;
  kolm::sg::sf<float> file_chooser_height;
  kolm::sg::sf<float> list_width;
  kolm::sg::sf<float> list_height;
  kolm::sg::sf<unsigned int> list_visible_items;
  kolm::sg::sf<float> label_width_factor;
  kolm::sg::sf_vec<kolm::colorf, float> label_back_color;

  std::vector<kolm::valop> valops;  // one expression per row
  std::vector<entry*> page_rows;    // the rows of the page shown, not owned
  int edit_index;                   // the row whose panel is open, -1 when none

  // The switch's children after a rebuild: 0 the page, 1 the keypad, 2 the
  // keyboard, 3 the colour chooser, 4 the expression editor, 5 the file
  // chooser, 6 the choice list's separator.
  kolm::sg::_switch panel_switch;
  tarn::sg::numeric numeric;
  tarn::sg::keyboard keyboard;
  tarn::sg::colors colors;
  tarn::sg::edvalop edvalop;
  tarn::sg::file_chooser file_chooser;
  // cbks, the caller's: the Ok button carries copies

  // the choice list offered in child 6, or null
  tarn::sg::list* choice_list() const;

 private:
  entries& operator=(const entries&) = delete;
  unsigned int m_page_start;  // the first row of page_rows

  void rebuild(std::ostream& a_out) override { update_sg(a_out); }
  kolm::sg::node& graph() override { return panel_switch; }
  void configure_panels();
  // the page's switch: the page and every panel, the choices' holder empty
  void fill_switch();
  // the panel open before the rebuild armed again for its row, or closed
  // when the row is not on this page
  // the text typed in the panel of the child, empty for other children
  std::string typed_in(int a_child) const;
  void reopen_panel(std::ostream& a_out, int a_child, const std::string& a_typed, const kolm::valop& a_tree);
  void offer_choices(std::ostream& a_out, unsigned int a_index, const std::vector<std::string>& a_choices);
  // the choices the row offers
  std::vector<std::string> choices_of(unsigned int a_index) const { return kolm::sg::choices_of(row(a_index)); }
  kolm::sg::number_type number_type_of(unsigned int a_index) const {
    return kolm::sg::number_type_of(row(a_index).type);
  }
  // the editor's tree made a copy of the expression, the cursor on its root
  void reset_editor(const kolm::valop& a_tree);
};

}  // namespace sg
}  // namespace tarn

#endif
