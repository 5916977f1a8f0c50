#ifndef KOLM_WIDGETS_BASE_LIST_HPP
#define KOLM_WIDGETS_BASE_LIST_HPP

// The paged list: a column of item buttons shown one page at a time, an arrow
// column at the right when the items do not fit one page, and an optional
// cancel row below the items. This part lays out a page, owns the paging
// state and the cancel callbacks and builds the arrow buttons; a derived list
// holds the items and makes their buttons.
//
// The list handles no events: its buttons are ordinary buttons, and the
// arrows' callbacks move the first shown item and touch the list, which lays
// out the new page at its next traversal.

#include <ostream>
#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class base_list : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::base_list")
  KOLM_CLASS_CAST(base_list, node)
  node* copy() const override = 0;
  const std::string& s_cls() const override = 0;
  void render(render_action& action) override;
  // every button is picked as itself
  void pick(pick_action& action) override;
  void bbox(bbox_action& action) override;
  void search(search_action& action) override;
  ~base_list() override {}

  virtual unsigned int number_of_items() const = 0;
  // a new node for the item, owned by the caller
  virtual node* create_item(std::ostream& a_out, unsigned int a_index) = 0;
  // a new node for the cancel row, owned by the caller
  virtual node* create_cancel() = 0;
  virtual void enforce_common_text_height(std::ostream& a_out) = 0;
  virtual bool show_cancel() const { return !cancel_cbks.empty(); }

  // Lays out the current page in list_sep; not virtual.
  void update_sg(std::ostream& a_out);
  // the width of the item column
  float witem() const;
  // the height of one row: items and the cancel row share the height
  float row_height() const;
  // the items do not fit on one page
  bool paging() const { return visible_items.value() < number_of_items(); }

  // Pages the list it points to; 0 previous, 1 next, 2 first, 3 last page.
  class arrow_cbk : public acbk {
   public:
    arrow_cbk(int a_code, base_list& a_list) : acbk(a_code), list(&a_list) {}
    ~arrow_cbk() override {}
    arrow_cbk(const arrow_cbk&) = default;
    // 1: the window is to be redrawn
    int action() override;
    cbk* copy() const override { return new arrow_cbk(*this); }

    base_list* list;  // not owned

   private:
    arrow_cbk& operator=(const arrow_cbk&) = delete;
  };

  sf<float> width;
  sf<float> height;
  sf<unsigned int> visible_items;  // item rows per page
  sf<float> arrow_width;           // used only when paging
  sf_vec<colorf, float> back_color;
  sf_vec<colorf, float> front_color;  // texts and arrows
  sf_vec<colorf, float> marked_color;
  sf_vec<colorf, float> arm_color;
  sf_vec<colorf, float> border_color;
  sf<bool> common_text_height;

  static const auto& s_fields() {
    static const field_table t(&base_list::width, &base_list::height, &base_list::visible_items,
                               &base_list::arrow_width, &base_list::back_color, &base_list::front_color,
                               &base_list::marked_color, &base_list::arm_color, &base_list::border_color,
                               &base_list::common_text_height);
    return t;
  }

  separator list_sep;          // the page
  unsigned int start_item;     // the first item shown
  kolm::sg::cbks cancel_cbks;  // not empty: a cancel row with copies of them
  // references to the plain text item buttons of the page, for the common
  // text height
  group item_refs;

 protected:
  base_list();
  // the field values (touched), start_item and copies of the cancel
  // callbacks; no page yet
  base_list(const base_list& from);

  void update_if_touched(std::ostream& a_out) {
    if (!touched()) return;
    update_sg(a_out);
    reset_touched();
  }

 private:
  base_list& operator=(const base_list&) = delete;
  // the four arrow buttons of a paging list, in the column at x_a of width a
  // beside the K high item column
  void add_arrows(float x_a, float a, float K);
  // a frame around the item column of width w
  void add_column_frame(float w);
};

}  // namespace sg
}  // namespace kolm

#endif
