/*
 * Fills a paged list in two stages. initialize offers the patterns as items; running one calls
 * list_files, which replaces them with file items whose first callback stores the path in value
 * and whose later ones are copies of the owner's. When nothing matches, a single "empty" item
 * leads back to initialize. renew_owner_copies relies on that callback order to tell file items
 * from the others.
 */
#include "panels/tarn/file_chooser.hpp"

#include <vector>

#include "panels/file_list.hpp"
#include "panels/input_panel.hpp"
#include "widgets/list_item.hpp"

namespace tarn {
namespace sg {

file_chooser::file_chooser() : list() { s_fields().add_to(*this); }

file_chooser::file_chooser(const file_chooser& from) : kolm::sg::list(), list(from), cbks(from.cbks) {
  s_fields().add_copies(*this, from);
}

void file_chooser::restart_items() {
  items.clear();  // touched only when there were items
  start_item = 0;
}

void file_chooser::initialize(std::ostream& a_out) {
  restart_items();
  const std::vector<std::string>& patterns = exts.values();
  if (patterns.empty()) return;
  if (patterns.size() == 1) {
    list_files(a_out, patterns[0]);
    return;
  }
  for (const std::string& p : patterns) {
    kolm::sg::list_item item;
    item.labels.push_back(p);
    item.cbks.add(new _cbk(0, *this, a_out, p));
    items.add(item);
  }
}

namespace {

// the part after the last "/" or "\", whichever comes later
std::string file_label(const std::string& a_path) {
  // "a/b\c.txt" gives "c.txt"; a path that ends in a separator gives an empty label.
  const std::string::size_type p = a_path.find_last_of("/\\");
  return p == std::string::npos ? a_path : a_path.substr(p + 1);
}

}  // namespace

void file_chooser::list_files(std::ostream& a_out, const std::string& a_pattern) {
  std::vector<std::string> files;
  // The search comes before restart_items because a_pattern may refer to the text of a callback
  // held by an item about to be cleared.
  kolm::list_files(a_out, dirs.values(), a_pattern, files);
  restart_items();
  if (files.empty()) {
    kolm::sg::list_item item;
    item.labels.push_back("empty");
    item.cbks.add(new _cbk(2, *this, a_out, std::string()));
    items.add(item);
    return;
  }
  std::vector<kolm::sg::list_item> listed(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    kolm::sg::list_item& item = listed[i];
    item.labels.push_back(file_label(files[i]));
    // The path callback goes in first, so that value is set by the time the owner's copies run.
    item.cbks.add(new _cbk(1, *this, a_out, files[i]));
    kolm::sg::append_copies(cbks, item.cbks);
  }
  items = listed;
}

void file_chooser::renew_owner_copies() {
  std::vector<kolm::sg::list_item> renewed = items.values();
  bool any = false;
  for (kolm::sg::list_item& item : renewed) {
    std::vector<kolm::sg::cbk*>& list = item.cbks.callbacks();
    if (list.empty()) continue;
    const _cbk* path = dynamic_cast<const _cbk*>(list[0]);
    if (!path || path->code() != 1) continue;
    // The path callback is copied before clear and goes back in as list[0], so a later call still
    // recognises the item.
    kolm::sg::cbk* kept = list[0]->copy();
    item.cbks.clear();
    item.cbks.add(kept);
    kolm::sg::append_copies(cbks, item.cbks);
    any = true;
  }
  if (any) items = renewed;
}

int file_chooser::_cbk::action() {
  if (!chooser || !out) return 0;
  switch (code()) {
    case 0: chooser->list_files(*out, text); return 1;
    case 1: chooser->value = text; return 0;
    case 2: chooser->initialize(*out); return 1;
    default:
      *out << "tarn::sg::file_chooser::_cbk::action :"
           << " unknown action" << std::endl;
      return 0;
  }
}

}  // namespace sg
}  // namespace tarn
