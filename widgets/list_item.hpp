#ifndef KOLM_WIDGETS_LIST_ITEM_HPP
#define KOLM_WIDGETS_LIST_ITEM_HPP

// One item of a paged list, and the interface through which menus are filled.
// An item owns its callbacks; the buttons of a page run copies of them, so
// laying out a new page leaves the items intact.

#include <string>
#include <utility>
#include <vector>

#include "core/img.hpp"
#include "sg/cbk.hpp"

namespace kolm {
namespace sg {

class list_item {
 public:
  list_item() : marked(false) {}
  virtual ~list_item() {}
  // same labels and mark, a copy of each callback, the icon's owned pixels
  // duplicated and shared ones shared
  list_item(const list_item& from) = default;
  list_item& operator=(const list_item& from) = default;
  // the callbacks and the icon handed over, the source left empty
  list_item(list_item&& from) noexcept
      : labels(std::move(from.labels)), marked(from.marked), icon(std::move(from.icon)) {
    cbks.callbacks().swap(from.cbks.callbacks());
  }
  list_item& operator=(list_item&& from) noexcept {
    if (&from == this) return *this;
    labels = std::move(from.labels);
    cbks.clear();
    cbks.callbacks().swap(from.cbks.callbacks());
    marked = from.marked;
    icon = std::move(from.icon);
    return *this;
  }

  // Items are equal when they show the same and hold the very same
  // callbacks: a copy, whose callbacks are new objects, differs.
  bool operator==(const list_item& o) const {
    return labels == o.labels && marked == o.marked && icon.equal(o.icon) && cbks.callbacks() == o.cbks.callbacks();
  }
  bool operator!=(const list_item& o) const { return !operator==(o); }

  std::vector<std::string> labels;  // the lines of its button
  kolm::sg::cbks cbks;
  bool marked;
  img<unsigned char> icon;  // not empty: shown as an image-and-text button
};

// What a menu is filled through.
class list {
 public:
  // The list takes the callback over (it must not be null).
  virtual void add(const std::string& a_label, cbk* a_cbk, bool a_marked) = 0;
  virtual ~list() {}
};

}  // namespace sg
}  // namespace kolm

#endif
