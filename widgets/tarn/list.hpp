#ifndef TARN_WIDGETS_LIST_HPP
#define TARN_WIDGETS_LIST_HPP

// The paged list of the interface, with its items: the main menu, the panels
// and the home menu. An item is shown as a text button, or as an
// image-and-text button when it carries an icon; the cancel row is a text
// button too.

#include <ostream>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "widgets/base_list.hpp"
#include "widgets/list_item.hpp"

namespace tarn {
namespace sg {

class text_button;

class list : public kolm::sg::base_list, public virtual kolm::sg::list {
 public:
  // The items; they cannot be written or read.
  class mf_list_item : public kolm::sg::bmf<kolm::sg::list_item> {
   public:
    mf_list_item() {}
    // each item copied with copies of its callbacks
    mf_list_item(const mf_list_item& from) : kolm::sg::bmf<kolm::sg::list_item>(from) {}
    ~mf_list_item() override {}
    bool write(kolm::io::iwbuf&) override { return false; }
    bool read(kolm::io::irbuf&) override { return false; }
    bool dump(std::ostream&) override { return true; }
    mf_list_item& operator=(const mf_list_item& from) {
      kolm::sg::bmf<kolm::sg::list_item>::operator=(from);
      return *this;
    }
    mf_list_item& operator=(const std::vector<kolm::sg::list_item>& list) {
      kolm::sg::bmf<kolm::sg::list_item>::operator=(list);
      return *this;
    }
  };

  KOLM_CLASS_NAME("tarn::sg::list")
  // the node for its own name and "kolm::sg::base_list", else the node's
  // test; "kolm::sg::list" is not answered
  KOLM_CLASS_CAST(list, kolm::sg::base_list)
  kolm::sg::node* copy() const override { return new list(*this); }
  KOLM_CLASS_CLS()
  ~list() override {}
  unsigned int number_of_items() const override;
  kolm::sg::node* create_item(std::ostream& a_out, unsigned int a_index) override;
  kolm::sg::node* create_cancel() override;
  // the plain text items of the page only
  void enforce_common_text_height(std::ostream& a_out) override;
  // Appends an item with the one label and a copy of the callback, which is
  // deleted before add returns: the list takes it over.
  void add(const std::string& a_label, kolm::sg::cbk* a_cbk, bool a_marked) override;

  static const auto& s_fields() {
    static const kolm::sg::field_table t(&list::items, &list::text_width_factor, &list::text_height_factor);
    return t;
  }
  list();
  list(const list& from);

  // Every item deleted; the first page is shown next.
  void clear();

  mf_list_item items;  // in display order
  kolm::sg::sf<float> text_width_factor;
  kolm::sg::sf<float> text_height_factor;  // also the image factor of icon items

 private:
  list& operator=(const list&) = delete;
  text_button* new_text_button(const std::vector<std::string>& a_lines, float a_height,
                               const kolm::sg::cbks& a_cbks) const;
};

}  // namespace sg
}  // namespace tarn

#endif
