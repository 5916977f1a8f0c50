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

#include <ostream>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/valop.hpp"
#include "panels/tarn/colors.hpp"
#include "panels/tarn/edvalop.hpp"
#include "panels/tarn/file_chooser.hpp"
#include "panels/tarn/keyboard.hpp"
#include "panels/tarn/numeric.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"
#include "widgets/base_list.hpp"
#include "widgets/tarn/list.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

// One row: its label at the left, its value on a white button at the right.
class entry : public kolm::sg::node {
 public:
  KOLM_CLASS("tarn::sg::entry", entry, kolm::sg::node)
  kolm::sg::node* copy() const override { return new entry(*this); }
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  void search(kolm::sg::search_action& action) override;
  ~entry() override;

  entry();
  // same field values and copies of the callbacks; new widgets, built at the
  // first traversal
  entry(const entry& from);

  // Rebuilds the label part and the value part from the fields; not virtual.
  void update_sg();
  // The label part: a separator placing a reference to label_text.
  kolm::sg::separator* create_label();

  kolm::sg::sf<float> width;
  kolm::sg::sf<float> height;
  kolm::sg::sf_vec<kolm::colorf, float> back_color;  // not drawn
  kolm::sg::sf_vec<kolm::colorf, float> front_color;
  kolm::sg::sf_vec<kolm::colorf, float> border_color;
  kolm::sg::sf_vec<kolm::colorf, float> arm_color;
  kolm::sg::sf_string label;
  kolm::sg::sf_string value;
  kolm::sg::sf<float> text_width_factor;
  kolm::sg::sf<float> text_height_factor;
  kolm::sg::sf<float> label_width_factor;
  kolm::sg::sf_vec<kolm::colorf, float> label_back_color;

  text label_text;
  text_button value_button;
  kolm::sg::cbks cbks;  // the edit callback, at most one

  const kolm::sg::separator& parts() const { return m_sep; }

 private:
  entry& operator=(const entry&) = delete;
  void add_fields();

  kolm::sg::separator m_sep;
};

class entries : public kolm::sg::base_list {
 public:
  enum entry_type {
    entry_uint = 0,
    entry_int = 1,
    entry_float = 2,
    entry_ip = 3,
    entry_string = 4,
    entry_bool = 5,
    entry_color = 6,
    entry_function = 7,
    entry_file = 8,
    entry_opts = 9
  };

  KOLM_CLASS_NAME("tarn::sg::entries")
  KOLM_CLASS_CAST(entries, kolm::sg::base_list)
  kolm::sg::node* copy() const override { return new entries(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  // rebuilds first, as render and pick do: the page it measures is current
  void bbox(kolm::sg::bbox_action& action) override;
  void search(kolm::sg::search_action& action) override;
  ~entries() override;

  unsigned int number_of_items() const override;
  kolm::sg::node* create_item(std::ostream& a_out, unsigned int a_index) override;
  kolm::sg::node* create_cancel() override;
  void enforce_common_text_height(std::ostream& a_out) override;
  bool show_cancel() const override { return true; }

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
  static std::string float_text(float a_value);

  // Rebuilds the page and the switch; hides the base list's.
  void update_sg(std::ostream& a_out);
  // A separator holding a new row node for the row, which row then names.
  kolm::sg::separator* create_entry(std::ostream& a_out, unsigned int a_index, entry*& a_row);
  // A separator holding the Ok button.
  kolm::sg::separator* create_ok();

  // The row node of the page now laid out for the row index, or null when
  // that row is not on it.
  entry* page_row(unsigned int a_index) const;

  // Opens panels (codes 0, 2, 4, 6, 8), writes their result back (1, 3, 5,
  // 7, 9), offers choices (10) and writes the one chosen back (11).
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
    std::vector<std::string> choices;  // to offer (10) or the one chosen (11)

   private:
    _cbk& operator=(const _cbk&) = delete;
    void open(int a_child);
    // the panel of the child is open for this callback's row
    bool open_for_me(int a_child) const;
    void write_back(int a_child, const std::string& a_text);
  };

  kolm::sg::sf<float> text_width_factor;
  kolm::sg::sf<float> text_height_factor;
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
  kolm::sg::cbks cbks;  // the caller's; the Ok button carries copies

  // the choice list offered in child 6, or null
  tarn::sg::list* choice_list() const;

 private:
  entries& operator=(const entries&) = delete;
  void add_fields();
  void add_row(const std::string& a_label, entry_type a_type, const std::string& a_value,
               const std::vector<std::string>& a_choices);
  unsigned int m_page_start;  // the first row of page_rows

  void rebuild_if_touched(std::ostream& a_out) {
    if (!touched()) return;
    update_sg(a_out);
    reset_touched();
  }
  void configure_panels();
  void offer_choices(std::ostream& a_out, unsigned int a_index, const std::vector<std::string>& a_choices);
  // the choices a row of the type offers
  std::vector<std::string> choices_of(unsigned int a_index) const;
  kolm::sg::number_type number_type_of(unsigned int a_index) const;
  // the editor's tree made a copy of the expression, the cursor on its root
  void reset_editor(const kolm::valop& a_tree);
};

}  // namespace sg
}  // namespace tarn

#endif
