/*
 * Turns the items of a paged list into button nodes, one index at a time. An item without icon
 * pixels becomes a text button that is also referenced from item_refs, the group over which a
 * common text height is enforced; one with pixels becomes an image-and-text button and stays out
 * of that group. The buttons carry copies of the callbacks, so the items keep their own.
 */
#include "widgets/tarn/list.hpp"

#include <memory>

#include "core/strings.hpp"
#include "sg/noderef.hpp"
#include "sg/text_enums.hpp"
#include "widgets/tarn/image_button.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

list::list() : base_list(), text_width_factor(0.9f), text_height_factor(0.9f) { s_fields().add_to(*this); }

// kolm::sg::list is a virtual base, so this class and not base_list constructs it; it starts
// afresh rather than as a copy of from's.
list::list(const list& from) : kolm::sg::list(), base_list(from) { s_fields().add_copies(*this, from); }

unsigned int list::number_of_items() const { return static_cast<unsigned int>(items.values().size()); }

namespace {

void copy_cbks(const kolm::sg::cbks& from, kolm::sg::cbks& to) {
  to.clear();
  for (const kolm::sg::cbk* c : from.callbacks()) to.add(c->copy());
}

}  // namespace

kolm::sg::node* list::create_item(std::ostream&, unsigned int a_index) {
  if (a_index >= items.values().size()) return nullptr;
  const kolm::sg::list_item& item = items.values()[a_index];

  const kolm::img<unsigned char>& icon = item.icon;
  // Widened before multiplying: in 32 bits the product for a 65536 x 65536 icon would wrap to 0
  // and pass for no icon.
  if (std::size_t(icon.width()) * icon.height() * icon.bpp() == 0) {
    text_button* b = new_text_button(item.labels, row_height(), item.cbks);
    if (item.marked) b->back_color = marked_color;
    item_refs.emplace<kolm::sg::noderef>(*b);
    return b;
  }

  image_text_button* b = new image_text_button;
  b->img = icon;  // owned pixels duplicated, shared ones shared
  b->caption.strings = item.labels;
  b->caption.font = kolm::sg::font_arialbd_ttf();
  b->caption.front_face = kolm::sg::cw;
  b->caption.scale_to_fit = true;
  b->caption.hjust = kolm::sg::center;
  b->color = back_color;
  b->back_color = back_color;
  b->border_color = border_color;
  b->arm_color = arm_color;
  b->image_factor = text_height_factor;
  b->width = witem();
  b->height = row_height();
  copy_cbks(item.cbks, b->cbks);
  if (item.marked) b->back_color = marked_color;
  return b;
}

kolm::sg::node* list::create_cancel() {
  // Not entered in item_refs, so this label keeps its own text height when the items are given a
  // common one.
  text_button* b = new_text_button(std::vector<std::string>(1, "cancel"), 0.95f * row_height(), cancel_cbks);
  b->hjust = kolm::sg::center;
  return b;
}

// A text button of the item column in the list's font and colours, running
// copies of the callbacks.
text_button* list::new_text_button(const std::vector<std::string>& a_lines, float a_height,
                                   const kolm::sg::cbks& a_cbks) const {
  text_button* b = new text_button;
  b->strings = a_lines;
  b->font = kolm::sg::font_arialbd_ttf();
  b->front_face = kolm::sg::cw;
  b->color = front_color;
  b->back_color = back_color;
  b->border_color = border_color;
  b->arm_color = arm_color;
  b->width_factor = text_width_factor;
  b->height_factor = text_height_factor;
  b->width = witem();
  b->height = a_height;
  copy_cbks(a_cbks, b->cbks);
  return b;
}

void list::enforce_common_text_height(std::ostream& a_out) { tarn::sg::enforce_common_text_height(a_out, item_refs); }

void list::add(const std::string& a_label, kolm::sg::cbk* a_cbk, bool a_marked) {
  // Owned from the first line, so a_cbk is deleted even if something below throws; a null one
  // gives an item without callbacks.
  const std::unique_ptr<kolm::sg::cbk> taken(a_cbk);
  kolm::sg::list_item item;
  item.labels.push_back(a_label);
  item.marked = a_marked;
  if (taken) item.cbks.add(taken->copy());
  items.add(item);
}

void list::clear() {
  items.clear();
  // A start index kept from a later page could lie beyond the items added next.
  start_item = 0;
}

}  // namespace sg
}  // namespace tarn
