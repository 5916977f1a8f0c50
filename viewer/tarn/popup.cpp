/*
 * Builds the popup list for a picked scene object and carries out the entry chosen from it.
 * action() splits on the code: popup_show goes to show(), which needs a mouse event and a picked
 * node, and the rest go to run_item(). show() gives each entry it adds itself a popup of its own,
 * which holds the picked node except for the title. Both halves share the viewer's popup_switch:
 * show() sets it to 0, and run_item() sets it to 1 before it touches the node.
 */
#include "viewer/tarn/popup.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "core/strings.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/search_action.hpp"
#include "viewer/popup.hpp"
#include "widgets/cube_manip.hpp"
#include "widgets/move_manip.hpp"

namespace tarn {
namespace cbk {

namespace {

// Used both by the test below and by show(), so the label looked for is the label added.
const std::string& s_delete() {
  static const std::string s_v("delete");
  return s_v;
}

// Only an entry with exactly one label counts.
bool has_delete_item(const sg::list& a_list) {
  for (const kolm::sg::list_item& item : a_list.items.values()) {
    if (item.labels.size() == 1 && item.labels.front() == s_delete()) return true;
  }
  return false;
}

}  // namespace

popup::popup(int a_kind, sg::gui_viewer& a_viewer, kolm::sg::node* a_node) : kolm::sg::ecbk(a_kind), viewer(&a_viewer) {
  set_cur_node(a_node);
  set_single_shot(false);
  set_active(true);
}

int popup::action() {
  if (code() == popup_show) return show();
  return run_item();
}

int popup::show() {
  const kolm::sg::event* e = cur_event();
  kolm::sg::node* picked = cur_node();
  if (!e || !picked) return 0;
  int x = 0, y = 0;
  if (const kolm::sg::down_event* d =
          static_cast<const kolm::sg::down_event*>(e->cast(kolm::sg::down_event::s_class()))) {
    x = d->x();
    y = d->y();
  } else if (const kolm::sg::up_event* u =
                 static_cast<const kolm::sg::up_event*>(e->cast(kolm::sg::up_event::s_class()))) {
    x = u->x();
    y = u->y();
  } else {
    return 0;
  }

  sg::gui_viewer& v = *viewer;
  sg::list& l = v.popup_list;
  l.clear();

  // The title carries no node; run_item() returns for it before cur_node() is read.
  l.add(picked->s_cls(), new popup(popup_title, v), false);
  l.add("move", new popup(popup_move, v, picked), false);
  l.add("reset", new popup(popup_reset, v, picked), false);
  l.add("up", new popup(popup_up, v, picked), false);
  l.add("top", new popup(popup_top, v, picked), false);
  // The first provider whose class_name matches adds its items and ends the loop; its node is set
  // beforehand, replacing one left from an earlier popup.
  for (kolm::sg::cbk* c : v.popups.callbacks()) {
    kolm::cbk::popup* p = static_cast<kolm::cbk::popup*>(c->cast(kolm::cbk::popup::s_class()));
    if (!p || !kolm::rcmp(p->class_name, picked->s_cls())) continue;
    p->node = picked;
    p->add_items(l);
    break;
  }
  // Comes after the provider's items, so that a provider's own "delete" suppresses this one.
  if (!has_delete_item(l)) l.add(s_delete(), new popup(popup_delete, v, picked), false);

  float W, H, ox, oy, aspect;
  v.get_gui_wcw_wch(W, H, ox, oy, aspect);
  float AW, AH;
  v.get_gui_all_wcw_wch(AW, AH);
  float gx, gy;
  v.screen_to_gui(x, y, gx, gy);
  const float item_height = 0.05f * H;

  l.back_color = v.back_color;
  l.front_color = v.front_color;
  l.marked_color = v.dir_color;
  l.arm_color = v.arm_color;
  l.border_color = v.border_color;
  l.text_height_factor = 0.5f;
  l.visible_items = 5u;
  l.common_text_height = true;
  l.width = 0.5f * W;
  l.arrow_width = 0.1f * W;
  l.height = 5.0f * item_height;

  // the top left corner at the pointer, pushed back inside the interface
  const float w = l.width.value(), h = l.height.value();
  // Only the right and bottom edges are clamped. With AW 4, w 1 and gx 1.8, the right edge 2.8 is
  // cut to 2, which puts the centre at 1.5 before ox is taken off.
  const float tx = std::min(AW / 2.0f, gx + w) - w / 2.0f - ox;
  const float ty = std::max(gy - h, -AH / 2.0f) + h / 2.0f - oy;
  kolm::mat4f m;
  m.set_translate(tx, ty, 0.0f);
  v.popup_matrix.mtx = m;

  v.popup_switch.which = 0;
  if (cur_action()) cur_action()->set_done(true);
  return 0;
}

int popup::run_item() {
  const int kind = code();
  // Turns away popup_show, 2 and out-of-range codes while the switch is still untouched.
  if (kind != popup_title && (kind < popup_move || kind > popup_delete)) return 0;
  sg::gui_viewer& v = *viewer;
  v.popup_switch.which = 1;
  if (kind == popup_title) return 1;

  kolm::sg::node* n = cur_node();
  // The node may have been freed since the pick, so n is dereferenced only once it is found again;
  // the 1 still requests the redraw.
  if (!kolm::cbk::popup::find_again(v.out(), v.scene_selection, n)) return 1;
  switch (kind) {
    case popup_move: kolm::cbk::move_manip::toggle_manip(v, v.out(), v.scene_selection, *n, v.verbose); break;
    case popup_reset: {
      kolm::sg::search_action search(v.out());
      const std::vector<kolm::sg::node*>& path = kolm::sg::find_path(search, v.scene_selection, n, v.verbose);
      kolm::sg::cube_manip* m = kolm::cbk::move_manip::is_maniped(v.out(), path, *n, v.verbose);
      if (m) {
        m->mtx = m->initial_matrix;
      } else {
        kolm::sg::alert& a = v;
        a.warn("not under a manip", true);
      }
      break;
    }
    case popup_up: kolm::cbk::move_manip::manip_up(v, v.out(), v.scene_selection, *n, v.verbose); break;
    case popup_top: kolm::cbk::move_manip::manip_top(v, v.out(), v.scene_selection, *n, v.verbose); break;
    default: kolm::cbk::move_manip::delete_maniped(v, v.out(), v.scene_selection, *n, v.verbose); break;
  }
  return 1;
}

}  // namespace cbk
}  // namespace tarn
